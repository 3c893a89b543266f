// The platform's own side of the dialog's controls before its window is
// shown.
#pragma once

class wxRadioBox;
class wxWindow;

namespace kivora
{

// Gives the control the platform's resources now, as showing it would: GTK
// styles a field's margins only then, so a field measured before the window
// is on screen comes out narrower than GTK then draws it.
void PrepareForMeasuring(wxWindow* control);

// A row of choices without a title takes no room for one: GTK keeps a
// line's height above the items for an empty title, so that the row's
// label, centred on the row, stood above its first item.
void LeaveOutEmptyTitle(wxRadioBox* box);

}  // namespace kivora
