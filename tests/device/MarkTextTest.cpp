#include "device/MarkText.h"

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

TEST(MarkTextTest, OnlySpacesAreNoText)
{
    const struct
    {
        const wchar_t* text;
        bool blank;
    } cases[] = {
        {L"", true},           {L" ", true},
        {L"     ", true},      {L"\u3000\u3000", true},  // as a Japanese or Chinese input method types it
        {L" \u00A0\t ", true}, {L" A ", false},
        {L"  .", false},       {L"\u6587", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsBlankMarkText(c.text), c.blank) << wxString(c.text).utf8_string();
}

}  // namespace
}  // namespace kivora
