// The program's own icon, for the title bars, task lists and window
// switchers that show its windows. Each platform finds it its own way.
#pragma once

#include <wx/iconbndl.h>

class wxTopLevelWindow;
class wxWindow;

namespace kivora
{

// Its sizes for `window`'s screen, or the main screen's for none; a window
// moved to a screen of other scaling asks again.
wxIconBundle ProgramIcon(const wxWindow* window = nullptr);

// Gives a window that is about to be shown its icon: at once where the
// task bar shows the window's icon from its first moment (Windows), right
// after the window is on screen where the window manager takes the icon as
// well then and drawing it would hold the window up.
void GiveProgramIcon(wxTopLevelWindow* window);

}  // namespace kivora
