// The platform's own side of a control before its window is shown.
#pragma once

class wxWindow;

namespace kivora
{

// Gives the control the platform's resources now, as showing it would: GTK
// styles a field's margins only then, so a field measured before the window
// is on screen comes out narrower than GTK then draws it.
void PrepareForMeasuring(wxWindow* control);

}  // namespace kivora
