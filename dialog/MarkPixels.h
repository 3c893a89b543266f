// The mark in the camera's own pixels, whatever the display's
// scaling: the font it is drawn in, and its preview made fit for the screen.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/image.h>

namespace kivora
{

// The mark's sans-serif font: the largest whose character cell is at most
// 14 pixels high in a memory DC, where the mark is drawn.
wxFont MarkFont();

// How many times the preview magnifies the camera's pixels beside text
// whose lines are `lineHeight` DIPs high: the whole number that brings its
// 16 rows nearest to a line, at least 1 (2 from about 16 points on).
int PreviewMagnification(int lineHeight);

// The preview's picture as the screen shows it: every pixel made a block of
// `scale` x `magnification` screen pixels square, with no smoothing, in a
// bitmap of scale factor `scale`, so that the control shows it whole at its
// size in DIPs, `magnification` times the picture's.
wxBitmap PictureForDisplay(const wxImage& picture, double scale, int magnification = 1);

}  // namespace kivora
