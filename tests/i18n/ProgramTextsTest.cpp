// Every text the program hands to Translate has its row in the catalog, and
// every row is a text the program uses. The texts are read from the
// program's sources: the literal argument of Translate and of the dialog's
// Translated, and literals marked wxTRANSLATE, which reach Translate later (the
// dialog's labels, the radio boxes' items, the drive's own reasons).
#include "i18n/TranslationCatalog.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;

// Looked up on purpose but shown in English in every language.
const wchar_t* const englishEverywhere[] = {L"VGA(640*480)", L"QVGA(320*240)", L"Failed to write config"};

bool IsNamePart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The string literal at `at`, adjacent ones joined, with or without L, read
// past; nothing when `at` (after blanks) holds none.
std::optional<std::string> ReadLiteral(const std::string& source, size_t& at)
{
    std::optional<std::string> text;
    while (true)
    {
        size_t p = source.find_first_not_of(" \t\r\n", at);
        if (p != std::string::npos && source[p] == 'L')
            ++p;
        if (p >= source.size() || source[p] != '"')
            return text;
        text.emplace(text.value_or(""));
        for (++p; p < source.size() && source[p] != '"'; ++p)
        {
            if (source[p] != '\\')
            {
                *text += source[p];
                continue;
            }
            const char escaped = source[++p];
            if (escaped == 'n')
                *text += '\n';
            else if (escaped == '\\' || escaped == '"' || escaped == '\'')
                *text += escaped;
            else
                ADD_FAILURE() << "an escape this test cannot read: \\" << escaped << " in " << *text;
        }
        at = p + 1;
    }
}

// The texts a source asks Translate for; Translate(context, text) as the
// catalog keys it, the context, EOT, the text.
void CollectTexts(const std::string& source, std::set<std::wstring>& texts)
{
    for (const std::string name : {"Translate", "Translated", "wxTRANSLATE"})
    {
        const std::string call = name + "(";
        for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1))
        {
            if (at > 0 && IsNamePart(source[at - 1]))
                continue;
            size_t next = at + call.size();
            std::optional<std::string> text = ReadLiteral(source, next);
            if (!text)
                continue;
            const size_t comma = source.find_first_not_of(" \t\r\n", next);
            if (name == "Translate" && comma != std::string::npos && source[comma] == ',')
            {
                next = comma + 1;
                if (const std::optional<std::string> inContext = ReadLiteral(source, next))
                    text = *text + '\x04' + *inContext;
            }
            texts.insert(wxString::FromUTF8(*text).ToStdWstring());
        }
    }
}

std::set<std::wstring> ProgramTexts()
{
    std::set<std::wstring> texts;
    for (const char* folder : {"app", "dialog", "device", "i18n"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(KIVORA_SOURCE_DIR) / folder))
        {
            const fs::path extension = entry.path().extension();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            CollectTexts(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), texts);
        }
    return texts;
}

std::wstring Listed(const std::set<std::wstring>& texts)
{
    std::wstring list;
    for (const std::wstring& text : texts)
        list += L"\n  \"" + text + L"\"";
    return list;
}

TEST(ProgramTextsTest, EveryTextTheProgramTranslatesHasItsRowAndEveryRowIsUsed)
{
    std::set<std::wstring> expected(std::begin(englishEverywhere), std::end(englishEverywhere));
    for (const CatalogRow& row : catalogRows)
        expected.insert(row.english);
    const std::set<std::wstring> used = ProgramTexts();

    std::set<std::wstring> withoutRow, unused;
    for (const std::wstring& text : used)
        if (!expected.count(text))
            withoutRow.insert(text);
    for (const std::wstring& text : expected)
        if (!used.count(text))
            unused.insert(text);
    EXPECT_TRUE(withoutRow.empty()) << "translated but not in the catalog:" << wxString(Listed(withoutRow));
    EXPECT_TRUE(unused.empty()) << "in the catalog but never translated:" << wxString(Listed(unused));
}

// The reader of the sources itself: what it takes, and what it leaves.
TEST(ProgramTextsTest, TextsAreReadAsTheCompilerReadsThem)
{
    std::set<std::wstring> texts;
    CollectTexts("Translated(L\"Two \"\n   L\"lines\\n\"); Translate(L\"question\", L\"OK\"); Translate(key.c_str());\n"
                 "AddLabel(p, s, 1, \"ID\", wxTRANSLATE(L\"Date Time\")); wxTRANSLATE(\"not a \\\"file\\\"\");\n"
                 "MyTranslated(L\"other\");\n"
                 "const wchar_t* Translate(const wchar_t* text);",
                 texts);
    EXPECT_EQ(texts, (std::set<std::wstring>{L"Two lines\n", L"question\x04OK", L"Date Time", L"not a \"file\""}));
}

}  // namespace

}  // namespace kivora
