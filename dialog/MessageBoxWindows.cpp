// Windows: a message box's caption is its title whatever the caption.
#include "dialog/MessageBox.h"

#include <wx/msgdlg.h>

namespace kivora
{

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    return ShowWordedMessageBox(message, caption, style, parent);
}

}  // namespace kivora
