// The dialog's message boxes, titled with their caption on every system and
// worded in the run's language.
#pragma once

class wxString;
class wxWindow;

namespace kivora
{

// wxMessageBox for the program's boxes, which have the one button OK,
// except that a box captioned "Message" carries that title too: wxWidgets
// leaves such a box untitled on GTK, "Message" being its default caption.
int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent = nullptr);

// The box as wxMessageBox makes and answers it, its OK in the program's own
// words for the run's language: the toolkit words it from catalogs of its
// own, GTK's "OK(O)" in Japanese, and kivora.exe carries none. Each
// system's ShowMessageBox shows its box through this.
int ShowWordedMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent);

}  // namespace kivora
