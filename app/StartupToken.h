// The desktop's startup token of a later start, for the window that start
// brings forward. Only the GTK side has such tokens: a later start on
// Windows hands the foreground over instead.
#pragma once

#include <string>

class wxTopLevelWindow;

namespace kivora
{

// The window takes the token as its own, so that the desktop lets it take
// the focus and ends that start's busy cursor; an empty token: nothing.
void TakeStartupToken(wxTopLevelWindow* window, const std::string& token);

}  // namespace kivora
