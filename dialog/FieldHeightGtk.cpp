// GTK: the field's natural height, as GTK's own layouts give it. GTK's
// headers are not among the build's dependencies, so the function is
// looked up in the GTK that the toolkit has already loaded.
#include "dialog/FieldHeight.h"

#include <wx/textctrl.h>

#include <dlfcn.h>

namespace kivora
{

int FieldHeight(const wxTextCtrl* field)
{
    using PreferredHeight = void(void*, int*, int*);
    static auto* const preferredHeight = reinterpret_cast<PreferredHeight*>(
        dlsym(RTLD_DEFAULT, "gtk_widget_get_preferred_height"));
    if (!preferredHeight)
        return field->GetSizeFromTextSize(0).y;
    int minimum = 0;
    int natural = 0;
    preferredHeight(field->GetHandle(), &minimum, &natural);
    return natural;
}

}  // namespace kivora
