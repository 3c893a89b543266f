#include "dialog/ProgramIcon.h"

#include <wx/toplevel.h>

// Drawing the picture on Linux, and loading the icons under Wine, would
// hold the window back from the screen. The toolkit runs a call queued
// with CallAfter only once its event loop turns, after the window is on
// screen; a window destroyed before that takes its queued calls with it.
void kivora::GiveProgramIcon(wxTopLevelWindow* window)
{
    window->CallAfter([window] { window->SetIcons(ProgramIcon(window)); });
}
