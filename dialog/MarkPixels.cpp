#include "dialog/MarkPixels.h"

#include <wx/dcmemory.h>

namespace
{

constexpr int markCellHeight = 14;
// Memory DCs draw fonts at 96 pixels per inch, also where the screen has
// more: wxMSW turns a font's points into pixels at the bitmap's 96 PPI, so a
// font made from a pixel height at the screen's DPI would come out smaller.
constexpr double pointsPerPixel = 72.0 / 96.0;

} // namespace

wxFont MarkFont()
{
    wxFont font(wxFontInfo(markCellHeight * pointsPerPixel).Family(wxFONTFAMILY_SWISS));
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    for (int pixels = markCellHeight; pixels > 1; --pixels)
    {
        font.SetFractionalPointSize(pixels * pointsPerPixel);
        dc.SetFont(font);
        if (dc.GetCharHeight() <= markCellHeight)
            break;
    }
    return font;
}

wxBitmap PictureForDisplay(const wxImage& picture, double scale)
{
    if (scale <= 1.0)
        return wxBitmap(picture);
    const wxImage scaled = picture.Scale(wxRound(picture.GetWidth() * scale), wxRound(picture.GetHeight() * scale),
                                         wxIMAGE_QUALITY_NEAREST);
    wxBitmap bitmap(scaled);
    bitmap.SetScaleFactor(scale);
    return bitmap;
}
