// Windows hands the toolkit its default font by name, with no list of
// fonts to sort: it is taken as it is. Switching the C runtime's collation
// and back would look the locale's name up in each direction for nothing.
#include "dialog/DefaultFont.h"

#include <wx/settings.h>

void kivora::SettleDefaultFont()
{
    wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}
