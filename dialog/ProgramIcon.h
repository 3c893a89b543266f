// The program's own icon, for the title bars, task lists and window
// switchers that show its windows. Each platform finds it its own way.
#pragma once

#include <wx/iconbndl.h>

class wxWindow;

namespace kivora
{

// Its sizes for `window`'s screen, or the main screen's for none; a window
// moved to a screen of other scaling asks again.
wxIconBundle ProgramIcon(const wxWindow* window = nullptr);

}  // namespace kivora
