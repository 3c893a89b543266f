// What a screen reader and the keyboard meet where the toolkit's own
// guesses are wrong: which label names which control, the order of radio
// items and the arrow keys among them, and what a picture shows. Each
// platform has its twin.
#pragma once

class wxRadioBox;
class wxString;
class wxWindow;

namespace kivora {

// `label` names `control` and nothing else; a null control: nothing.
// The toolkit makes its own guesses once, when the window first idles;
// this is meant for after that.
void RelateLabel(wxWindow* label, wxWindow* control);

// A radio box's items are read in the order they are seen.
void PutRadioItemsInOrder(wxRadioBox* box);

// The arrow keys in a radio box choose the item they move to, as in the
// platform's own radio groups.
void ChooseRadioItemsWithArrows(wxRadioBox* box);

// The name and description read out for a control that shows a picture.
void DescribePicture(wxWindow* picture, const wxString& name, const wxString& description);

// The description read out for a control after its name; empty: none.
void DescribeControl(wxWindow* control, const wxString& description);

}  // namespace kivora
