// Windows: screen readers name a control by the static text before it in
// the tab order and read radio items in their order of creation, which is
// already the order they are seen; the arrow keys choose among them by
// themselves. A picture gets no name of its own, a control no description;
// scroll bars always take room of their own.
#include "dialog/Accessibility.h"

#include <wx/control.h>
#include <wx/toplevel.h>

namespace kivora
{

// The key is taken before the dialog manager's own handling of a static
// text's access key, which moves to whatever control comes next, and the
// focus given to the control: a radio box passes it to its chosen item.
void RelateLabel(wxWindow* label, wxWindow* control)
{
    wxString text;
    const int at = wxControl::FindAccelIndex(label->GetLabel(), &text);
    if (!control || at == wxNOT_FOUND)
        return;
    const int key = wxToupper(text[at]);
    wxGetTopLevelParent(label)->Bind(wxEVT_CHAR_HOOK, [key, control](wxKeyEvent& event) {
        if (event.GetModifiers() == wxMOD_ALT && event.GetKeyCode() == key && control->IsEnabled())
            control->SetFocus();
        else
            event.Skip();
    });
}

void PutRadioItemsInOrder(wxRadioBox*) {}

void ChooseRadioItemsWithArrows(wxRadioBox*) {}

void DescribePicture(wxWindow*, const wxString&, const wxString&) {}

void DescribeControl(wxWindow*, const wxString&) {}

void ShowScrollBars(wxWindow*) {}

}  // namespace kivora
