// What a screen reader and the keyboard meet where the toolkit's own
// guesses are wrong: which label names which control, the order of radio
// items and the arrow keys among them, and what a picture shows. Each
// platform has its twin.
#pragma once

class wxRadioBox;
class wxString;
class wxWindow;

namespace kivora
{

// `label` names `control` and nothing else, from now on whatever the
// toolkit guesses; a null control: nothing. Once per label. The label's
// access key moves to the control; for a radio box, to its chosen item,
// and a screen reader hears the label with the box and with each item.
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

// The window's scroll bars show, in room of their own, whenever it can
// scroll, rather than over its contents and only while the pointer moves
// there: with a large font, the reader sees that more lies below.
void ShowScrollBars(wxWindow* window);

}  // namespace kivora
