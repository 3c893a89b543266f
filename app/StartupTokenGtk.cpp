/*
 * Hands the token to GTK's own window.
 */
#include "app/StartupToken.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>

void kivora::TakeStartupToken(wxTopLevelWindow* window, const std::string& token)
{
    // Needs a created window: GetHandle() is null before.
    if (!token.empty())
        gtk_window_set_startup_id(GTK_WINDOW(window->GetHandle()), token.c_str());
}
