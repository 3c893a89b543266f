// A drive's name on POSIX is bytes: how it reads in messages and the title
// whatever its encoding or the control characters in it.
#include "device/CameraFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kivora
{
namespace
{

TEST(PathTextTest, ShowsUtf8AsTextAndEscapesEveryOtherByteAndControl)
{
    const struct
    {
        const char* what;
        const char* bytes;
        const char* text;  // UTF-8
    } cases[] = {
        {"ASCII", "/media/me/CAM", "/media/me/CAM"},
        {"UTF-8 of two, three and four bytes", "/media/K\xc3\xa4mera \xe7\x9b\xb8\xe6\x9c\xba \xf0\x9f\x93\xb7",
         "/media/K\xc3\xa4mera \xe7\x9b\xb8\xe6\x9c\xba \xf0\x9f\x93\xb7"},
        {"a last byte 0xFF", "/media/me/CAM\xff", "/media/me/CAM\\xFF"},
        {"Latin-1", "K\xe4mera", "K\\xE4mera"},
        {"EUC-JP", "\xa5\xab\xa5\xe1\xa5\xe9", "\\xA5\\xAB\\xA5\\xE1\\xA5\\xE9"},
        {"a sequence cut short, then ASCII",
         "\xe2\x82"
         "A",
         "\\xE2\\x82A"},
        {"a sequence cut short by the end", "CAM\xf0\x9f\x93", "CAM\\xF0\\x9F\\x93"},
        {"a bad byte before a good sequence", "\xff\xc3\xa4", "\\xFF\xc3\xa4"},
        {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
        {"an overlong three-byte form", "\xe0\x80\xaf", "\\xE0\\x80\\xAF"},
        {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"the last code point", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        // A line break would split "Using the camera's drive ..." and add a
        // line to the one-line result of --set-clock.
        {"a line break", "/media/me/CAM\nsettings: written", "/media/me/CAM?settings: written"},
        {"a tab, an escape sequence and DEL", "\t\x1b[2J\x7f", "??[2J?"},
        {"a C1 control in UTF-8", "CAM\xc2\x85", "CAM?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PathText(std::filesystem::path(c.bytes)).utf8_string(), c.text);
    }
}

}  // namespace
}  // namespace kivora
