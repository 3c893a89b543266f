// On Windows the icon is the one in kivora.exe's resources, which Explorer
// shows too. Programs without it (the test suites) get none.
#include "dialog/ProgramIcon.h"

#include <wx/msw/private.h>

#include <windows.h>

namespace kivora
{

namespace
{

// The name kivora.rc gives the icon.
const wchar_t iconName[] = L"aaaa";

// The icon group's entry nearest `size`, as Windows picks it.
wxIcon ResourceIcon(int size)
{
    wxIcon icon;
    const auto loaded = static_cast<HICON>(
        ::LoadImageW(::GetModuleHandleW(nullptr), iconName, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (loaded)
        icon.InitFromHICON(loaded, size, size);
    return icon;
}

}  // namespace

// Only the title bar's and the task bar's sizes: every entry of the group,
// the 256-pixel PNG among them, would be loaded and kept under Wine for
// sizes that no window shows.
wxIconBundle ProgramIcon(const wxWindow* window)
{
    if (!::FindResourceW(nullptr, iconName, RT_GROUP_ICON))
        return {};
    wxIconBundle icons;
    for (const int metric : {SM_CXSMICON, SM_CXICON})
    {
        const wxIcon icon = ResourceIcon(wxGetSystemMetrics(metric, window));
        if (icon.IsOk())
            icons.AddIcon(icon);
    }
    return icons;
}

}  // namespace kivora
