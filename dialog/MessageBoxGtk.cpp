// GTK: wxWidgets leaves a message box untitled when its caption is the
// toolkit's default one, "Message". The caption is put on such a box as
// GTK shows it, from a hook on the "show" signal that lives only while the
// box does.
#include "dialog/MessageBox.h"

#include <wx/msgdlg.h>

#include <gtk/gtk.h>

namespace
{

// Called for every widget shown while the box is up; the first value is
// the widget. GTK gives a message box an empty title of its own.
gboolean TitleUntitledBox(GSignalInvocationHint*, guint, const GValue* values, gpointer caption)
{
    gpointer widget = g_value_get_object(values);
    if (GTK_IS_MESSAGE_DIALOG(widget))
    {
        const char* title = gtk_window_get_title(GTK_WINDOW(widget));
        if (!title || !*title)
            gtk_window_set_title(GTK_WINDOW(widget), static_cast<const char*>(caption));
    }
    // The hook stays until the box is gone.
    return TRUE;
}

}  // namespace

namespace kivora
{

int ShowMessageBox(const wxString& message, const wxString& caption, long style, wxWindow* parent)
{
    const wxScopedCharBuffer title = caption.utf8_str();
    const guint show = g_signal_lookup("show", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(show, 0, &TitleUntitledBox, const_cast<char*>(title.data()),
                                                   nullptr);
    const int answer = ShowWordedMessageBox(message, caption, style, parent);
    g_signal_remove_emission_hook(show, hook);
    return answer;
}

}  // namespace kivora
