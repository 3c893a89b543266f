// On Windows the icon is the one in kivora.exe's resources, which Explorer
// shows too. Programs without it (the test suites) get none.
#include "dialog/ProgramIcon.h"

#include <windows.h>

namespace kivora
{

namespace
{

// The name kivora.rc gives the icon.
const wchar_t iconName[] = L"aaaa";

} // namespace

wxIconBundle ProgramIcon()
{
    if (!::FindResourceW(nullptr, iconName, RT_GROUP_ICON))
        return {};
    return wxIconBundle(iconName, nullptr);
}

} // namespace kivora
