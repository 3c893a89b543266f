// What counts as a mark's text; no window.
#pragma once

#include <wx/string.h>

namespace kivora
{

// Whether a mark's text draws nothing: empty, or only spaces of any kind
// (the space, the no-break and the ideographic space, tabs and the like).
// A field that looks empty is empty to its user, so such a text is no
// text: the preview shows the stored mark, and OK leaves WM.BIN as it is.
bool IsBlankMarkText(const wxString& text);

}  // namespace kivora
