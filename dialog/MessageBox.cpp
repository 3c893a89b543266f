#include "dialog/MessageBox.h"

#include "i18n/Translation.h"

#include <wx/msgdlg.h>

namespace kivora
{

int ShowWordedMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    // As wxMessageBox: a box given no icon shows the information icon.
    if (!(style & (wxICON_MASK | wxICON_NONE)))
        style |= wxICON_INFORMATION;
    wxMessageDialog box(parent, message, caption, style);
    box.SetOKLabel(wxString(Translate(L"question", L"OK")));
    return box.ShowModal() == wxID_OK ? wxOK : wxCANCEL;
}

}  // namespace kivora
