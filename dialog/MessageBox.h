// The dialog's message boxes, titled with their caption on every system.
#pragma once

class wxString;
class wxWindow;

namespace kivora
{

// wxMessageBox, except that a box captioned "Message" carries that title
// too: wxWidgets leaves such a box untitled on GTK, "Message" being its
// default caption.
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

}  // namespace kivora
