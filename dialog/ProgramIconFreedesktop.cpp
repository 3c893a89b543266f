// Where desktops of the freedesktop.org kind keep an application's icon: in
// the hicolor theme of the installation, as a scalable picture.
#include "dialog/ProgramIcon.h"

#include "ProgramIconData.h"

#include <wx/bmpbndl.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

namespace kivora
{

namespace
{

// From a 16-pixel title bar to a 64-pixel window switcher; a window
// manager scales the nearest. Docks take the menu entry's icon.
constexpr int iconSizes[] = {16, 24, 32, 48, 64};
const wxSize largest(64, 64);

wxString InstalledIcon()
{
    return wxPathOnly(wxStandardPaths::Get().GetExecutablePath()) + wxFILE_SEP_PATH + installedIconPath;
}

}  // namespace

wxIconBundle ProgramIcon(const wxWindow*)
{
    const wxString installed = InstalledIcon();
    // Run from its build tree, the program has nothing installed beside it.
    const wxBitmapBundle svg = wxFileExists(installed) ? wxBitmapBundle::FromSVGFile(installed, largest)
                                                       : wxBitmapBundle::FromSVG(builtInIconSvg, largest);
    // Drawn once, then scaled to each size: drawing the picture is far more
    // work than scaling it.
    const wxImage picture = svg.GetBitmap(largest).ConvertToImage();
    wxIconBundle icons;
    for (const int size : iconSizes)
    {
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(picture.Scale(size, size, wxIMAGE_QUALITY_HIGH)));
        icons.AddIcon(icon);
    }
    return icons;
}

}  // namespace kivora
