#include "dialog/MarkPixels.h"

#include <wx/dcmemory.h>

#include <algorithm>

namespace kivora
{

namespace
{

constexpr int markCellHeight = 14;
constexpr int previewRows = 16;
// wxMSW's memory DC turns a font's points into pixels at 96 PPI (its
// bitmap's scale of 1) whatever the screen's DPI: a font made from a pixel
// height, kept as points at the screen's DPI, came out smaller there from
// 120 DPI on. Sizes are tried in those pixels and measured in such a DC.
constexpr double pointsPerPixel = 72.0 / 96.0;

}  // namespace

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

int PreviewMagnification(int lineHeight)
{
    return std::max(1, wxRound(double(lineHeight) / previewRows));
}

wxBitmap PictureForDisplay(const wxImage& picture, double scale, int magnification)
{
    const double blocks = scale * magnification;
    if (blocks <= 1.0)
        return wxBitmap(picture);
    // wxImage's own nearest-neighbour scaling rounds its step down, which
    // makes the first block of a 3x picture 2 pixels wide: each pixel here
    // takes the source pixel it lies over, exactly.
    const int width = picture.GetWidth(), height = picture.GetHeight();
    wxImage scaled(wxRound(width * blocks), wxRound(height * blocks), false);
    for (int y = 0; y < scaled.GetHeight(); ++y)
        for (int x = 0; x < scaled.GetWidth(); ++x)
        {
            const int fromX = x * width / scaled.GetWidth(), fromY = y * height / scaled.GetHeight();
            scaled.SetRGB(x, y, picture.GetRed(fromX, fromY), picture.GetGreen(fromX, fromY),
                          picture.GetBlue(fromX, fromY));
        }
    wxBitmap bitmap(scaled);
    bitmap.SetScaleFactor(std::max(scale, 1.0));
    return bitmap;
}

}  // namespace kivora
