#include "dialog/MarkDrawing.h"

#include "device/MarkCodec.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace kivora
{

namespace
{

const wxColour kMarkColour(200, 191, 48);
const wxColour kMarkOutline(43, 43, 43);

}  // namespace

void PrepareMarkCanvas(wxDC& dc)
{
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

wxString FitMarkText(wxDC& dc, const wxString& typed)
{
    wxString text = typed;
    while (dc.GetTextExtent(text).x >= kMarkPreviewWidth)
        text.RemoveLast();
    return text;
}

void DrawMarkText(wxDC& dc, const wxString& text, int top)
{
    dc.SetTextForeground(kMarkOutline);
    for (const wxPoint& offset : {wxPoint(0, 1), wxPoint(1, 0), wxPoint(2, 1), wxPoint(1, 2)})
        dc.DrawText(text, offset.x, top + offset.y);
    dc.SetTextForeground(kMarkColour);
    dc.DrawText(text, 1, top + 1);
}

wxImage RenderMarkPicture(const wxString& text, const wxFont& font)
{
    wxBitmap canvas(kMarkPictureWidth, kMarkPictureHeight, -1);
    {
        wxMemoryDC dc(canvas);
        PrepareMarkCanvas(dc);
        dc.SetFont(font);
        // The preview draws the same text at row 0, and shows only its 16
        // rows: a font that reaches lower (Wine's does) must not put in
        // the camera's picture what the preview never showed.
        dc.SetClippingRegion(0, kMarkTextTop, kMarkPictureWidth, kMarkTextRows);
        DrawMarkText(dc, text, kMarkTextTop);
    }
    return canvas.ConvertToImage();
}

FittedMark MarkAsPreviewed(const wxString& typed, const wxFont& font)
{
    // The preview's own canvas, in which the dialog measures.
    wxBitmap preview(kMarkPreviewWidth, kMarkPreviewHeight, -1);
    wxString text;
    {
        wxMemoryDC dc(preview);
        dc.SetFont(font);
        text = FitMarkText(dc, typed);
    }
    return {text, RenderMarkPicture(text, font)};
}

}  // namespace kivora
