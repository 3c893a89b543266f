// The program's own icon, for the title bars, task lists and window
// switchers that show its windows. Each platform finds it its own way.
#pragma once

#include <wx/iconbndl.h>

namespace kivora
{

wxIconBundle ProgramIcon();

} // namespace kivora
