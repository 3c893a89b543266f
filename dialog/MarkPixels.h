// The description mark in the camera's own pixels, whatever the display's
// scaling: the font it is drawn in, and its preview made fit for the screen.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/image.h>

// The mark's sans-serif font: the largest whose character cell is at most
// 14 pixels high in a memory DC, where the mark is drawn.
wxFont MarkFont();

// The preview's picture as the screen shows it: every pixel made a block of
// `scale` by `scale` screen pixels, with no smoothing, in a bitmap of that
// scale factor, so that the control shows it whole at its size in DIPs.
wxBitmap PictureForDisplay(const wxImage& picture, double scale);
