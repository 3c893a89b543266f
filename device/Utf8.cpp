/*
 * Measures one UTF-8 sequence at a time; the two loops over whole strings cut off what was
 * measured and differ only in what a length of 0 does: end the check, or escape one byte.
 */
#include "device/Utf8.h"

namespace kivora
{

size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&](size_t n) { return static_cast<unsigned char>(text[n]); };
    // Reads without a size check, so `text` must not be empty; both loops test that first.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    // Bounds for the second byte alone, narrowed for some leads: ED A0 80 would be the surrogate
    // U+D800 and fails because A0 is above 9F.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    }
    else
    {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t n = 2; n < length; ++n)
    {
        if (byte(n) < 0x80 || byte(n) > 0xBF)
            return 0;
    }
    return length;
}

std::string EscapedUtf8(std::string_view bytes)
{
    std::string text;
    while (!bytes.empty())
    {
        const size_t length = Utf8SequenceLength(bytes);
        if (length > 0)
        {
            text.append(bytes.substr(0, length));
        }
        else
        {
            static constexpr char kDigits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(bytes.front());
            text += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
        }
        // Dropping one byte after a failure retries at the next: C3 41 gives \xC3, then A.
        bytes.remove_prefix(length > 0 ? length : 1);
    }
    return text;
}

bool IsWellFormedUtf8(std::string_view text)
{
    while (!text.empty())
    {
        const size_t length = Utf8SequenceLength(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace kivora
