// Windows: screen readers name a control by the static text before it in
// the tab order and read radio items in their order of creation, which is
// already the order they are seen; the arrow keys choose among them by
// themselves. A picture gets no name of its own, a control no description.
#include "dialog/Accessibility.h"

namespace kivora {

void RelateLabel(wxWindow*, wxWindow*)
{
}

void PutRadioItemsInOrder(wxRadioBox*)
{
}

void ChooseRadioItemsWithArrows(wxRadioBox*)
{
}

void DescribePicture(wxWindow*, const wxString&, const wxString&)
{
}

void DescribeControl(wxWindow*, const wxString&)
{
}

}  // namespace kivora
