// GTK: a realized control has its final style, so it measures as it is
// drawn; a row of choices is a frame whose title is a label of its own.
#include "dialog/NativeWindow.h"

#include <gtk/gtk.h>
#include <wx/radiobox.h>

namespace kivora
{

void PrepareForMeasuring(wxWindow* control)
{
    gtk_widget_realize(control->GetHandle());
}

void LeaveOutEmptyTitle(wxRadioBox* box)
{
    // Hidden, not removed: wxWidgets styles and relabels the title later.
    if (GtkWidget* title = gtk_frame_get_label_widget(GTK_FRAME(box->GetHandle())); title && box->GetLabel().empty())
        gtk_widget_hide(title);
}

}  // namespace kivora
