// GTK: the field's natural height, as GTK's own layouts give it.
#include "dialog/FieldHeight.h"

#include <wx/textctrl.h>

#include <gtk/gtk.h>

namespace kivora
{

int FieldHeight(const wxTextCtrl* field)
{
    int minimum = 0;
    int natural = 0;
    gtk_widget_get_preferred_height(field->GetHandle(), &minimum, &natural);
    return natural;
}

}  // namespace kivora
