// The mark for `kivora --set mark-text=TEXT`: drawn as the
// dialog draws it, which needs the toolkit, started for it alone.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <wx/string.h>

namespace kivora
{

// WM.BIN's bytes for `text` in the run's `language`, as OK writes them: the
// text cut to the preview's width, said so on standard error when cut.
// Starts the toolkit for the drawing and ends it after; nothing, said why,
// when it cannot start, as without a display. `program` is argv[0].
std::optional<std::vector<uint8_t>> DrawMarkForScript(const char* program, const wxString& text, int language);

}  // namespace kivora
