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

// Gives a window that is about to be shown its icon right after it is on
// screen, where the window manager and the task bar take it as well then,
// and where making it would hold the window up.
void GiveProgramIcon(wxTopLevelWindow* window);

}  // namespace kivora
