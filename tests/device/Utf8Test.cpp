#include "device/Utf8.h"

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

// The firmware text and folder names are judged by this one rule: what it
// lets through, the toolkit shows without asserting.
TEST(Utf8Test, OnlyShortestFormsOfRealCodePoints)
{
    const struct
    {
        const char* what;
        std::string bytes;
        bool wellFormed;
        const char* escaped;
    } cases[] = {
        {"ASCII", "V1.2", true, "V1.2"},
        {"two, three and four bytes", "\xC3\xA9\xE5\x9B\xBA\xF0\x9F\x93\xB7", true,
         "\xC3\xA9\xE5\x9B\xBA\xF0\x9F\x93\xB7"},
        {"overlong slash", "\xC0\xAF", false, "\\xC0\\xAF"},
        {"overlong three bytes", "\xE0\x80\xAF", false, "\\xE0\\x80\\xAF"},
        {"UTF-16 surrogate", "\xED\xA0\x80", false, "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, "\\xF4\\x90\\x80\\x80"},
        {"cut short", "A\xE5\x9B", false, "A\\xE5\\x9B"},
        {"Latin-1 byte between text", "caf\xE9!", false, "caf\\xE9!"},
        {"empty", "", true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsWellFormedUtf8(c.bytes), c.wellFormed);
        EXPECT_EQ(EscapedUtf8(c.bytes), c.escaped);
    }
}

}  // namespace
}  // namespace kivora
