#include "dialog/DefaultFont.h"

#include <wx/settings.h>

#include <clocale>
#include <string>

void kivora::SettleDefaultFont()
{
    const std::string collation = std::setlocale(LC_COLLATE, nullptr);
    std::setlocale(LC_COLLATE, "C");
    wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    std::setlocale(LC_COLLATE, collation.c_str());
}
