#include "dialog/ProgramIcon.h"

#include <wx/toplevel.h>

// Drawing the picture is a hundredth of the work of kivora's start-up on
// Linux, and loading the icons milliseconds under Wine. The toolkit runs a
// call queued with CallAfter only once its event loop turns, after the
// window is on screen; a window destroyed before that takes its queued
// calls with it.
void kivora::GiveProgramIcon(wxTopLevelWindow* window)
{
    window->CallAfter([window] { window->SetIcons(ProgramIcon(window)); });
}
