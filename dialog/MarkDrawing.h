// The mark as the camera burns it in, drawn the one way for the
// dialog's preview, for its OK and for `kivora --set mark-text=TEXT`: the
// text cut to the preview's width, outlined, on black. Needs the toolkit
// started, as drawing text does, but no window.
#pragma once

#include <wx/dc.h>
#include <wx/font.h>
#include <wx/image.h>
#include <wx/string.h>

namespace kivora
{

// The preview, and the widest text the camera burns in.
inline constexpr int kMarkPreviewWidth = 96;
inline constexpr int kMarkPreviewHeight = 16;

// Black ground; text paints only its glyph pixels.
void PrepareMarkCanvas(wxDC& dc);

// The longest start of `typed` that is narrower than the preview in the
// font of `dc`.
wxString FitMarkText(wxDC& dc, const wxString& typed);

// `text` in the mark's colour, outlined, its cell's top-left corner at
// (1, top + 1), in the font of `dc`.
void DrawMarkText(wxDC& dc, const wxString& text, int top);

// The 96x64 picture WM.BIN takes: `text` drawn in `font` in rows 28 to 43,
// and nothing below them that the preview would not show.
wxImage RenderMarkPicture(const wxString& text, const wxFont& font);

// What the dialog's OK writes for `typed`: the text fitted in a preview's
// canvas as the dialog fits it, and its picture.
struct FittedMark
{
    wxString text;
    wxImage picture;
};
FittedMark MarkAsPreviewed(const wxString& typed, const wxFont& font);

}  // namespace kivora
