/*
 * Judges text blank by testing its characters against a fixed set of code points.
 */
#include "device/MarkText.h"

#include <algorithm>

namespace kivora
{

namespace
{

// Unicode's White_Space characters.
bool IsSpace(wxUniChar c)
{
    const wxUniChar::value_type v = c.GetValue();
    return (v >= 0x09 && v <= 0x0D) || v == 0x20 || v == 0x85 || v == 0xA0 || v == 0x1680 ||
           (v >= 0x2000 && v <= 0x200A) || v == 0x2028 || v == 0x2029 || v == 0x202F || v == 0x205F || v == 0x3000;
}

}  // namespace

bool IsBlankMarkText(const wxString& text)
{
    // An empty text has no character to fail the test, so it is blank.
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return IsSpace(c); });
}

}  // namespace kivora
