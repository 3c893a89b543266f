// GTK: a realized control has its final style, so it measures as it is
// drawn.
#include "dialog/NativeWindow.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace kivora
{

void PrepareForMeasuring(wxWindow* control)
{
    gtk_widget_realize(control->GetHandle());
}

}  // namespace kivora
