/*
 * Turns a drive name and a report's text lines into JSON made only of ASCII. ReportJson and
 * ReportsJson supply the brackets and the indent, and Members splits the lines into keys and
 * values. Every string goes through JsonString, which walks the UTF-8 bytes one sequence at a time
 * and escapes the decoded code point.
 */
#include "device/ReportJson.h"

#include "device/Utf8.h"

#include <wx/tokenzr.h>

#include <cstdio>

namespace kivora
{

namespace
{

std::string Escaped(char32_t unit)
{
    char escape[16];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
    return escape;
}

// The code point of one well-formed UTF-8 sequence.
char32_t CodePoint(std::string_view sequence)
{
    // Indexed by sequence length: the mask strips the length marker from the lead byte. For C3 A9,
    // 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
    static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = static_cast<unsigned char>(sequence[0]) & kLeadBits[sequence.size()];
    for (size_t n = 1; n < sequence.size(); ++n)
        point = (point << 6) | (static_cast<unsigned char>(sequence[n]) & 0x3F);
    return point;
}

std::string EscapedPoint(char32_t point)
{
    switch (point)
    {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    }
    if (point >= 0x20 && point < 0x7F)
        return std::string(1, static_cast<char>(point));
    if (point <= 0xFFFF)
        return Escaped(point);
    const char32_t above = point - 0x10000;
    return Escaped(0xD800 + (above >> 10)) + Escaped(0xDC00 + (above & 0x3FF));
}

// The members of one report, at `indent`.
std::string Members(const wxString& drive, const wxString& report, const std::string& indent)
{
    std::string members = indent + JsonString("drive") + ": " + JsonString(drive);
    // wxTOKEN_STRTOK skips empty lines, so a blank line or a trailing newline adds no member with
    // an empty key.
    wxStringTokenizer lines(report, "\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens())
    {
        wxString value;
        // Splits at the first colon only: "a: 1:2" gives "a" and "1:2". A line without a colon
        // becomes a key with an empty value.
        const wxString key = lines.GetNextToken().BeforeFirst(':', &value);
        members += ",\n" + indent + JsonString(key) + ": " + JsonString(value.StartsWith(" ") ? value.Mid(1) : value);
    }
    return members;
}

}  // namespace

std::string JsonString(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const std::string_view bytes(utf8.data(), utf8.length());
    std::string json = "\"";
    for (size_t at = 0; at < bytes.size();)
    {
        // A wxString converts to well-formed UTF-8; a byte that is not,
        // should one come, stands as U+FFFD.
        const size_t length = Utf8SequenceLength(bytes.substr(at));
        json += length ? EscapedPoint(CodePoint(bytes.substr(at, length))) : Escaped(0xFFFD);
        at += length ? length : 1;
    }
    return json + "\"";
}

std::string ReportJson(const wxString& drive, const wxString& report)
{
    return "{\n" + Members(drive, report, "  ") + "\n}\n";
}

std::string ReportsJson(const std::vector<std::pair<wxString, wxString>>& reports)
{
    std::string json = "[";
    // A size above 1 means that an object already follows the "[", so the comma goes before every
    // object but the first.
    for (const auto& [drive, report] : reports)
        json += std::string(json.size() > 1 ? "," : "") + "\n  {\n" + Members(drive, report, "    ") + "\n  }";
    return json + (reports.empty() ? "]\n" : "\n]\n");
}

}  // namespace kivora
