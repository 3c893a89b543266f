// Windows: an edit control's height for its font, as wxWidgets works it
// out from the font and the control's borders.
#include "dialog/FieldHeight.h"

#include <wx/textctrl.h>

namespace kivora
{

int FieldHeight(const wxTextCtrl* field)
{
    return field->GetSizeFromTextSize(0).y;
}

}  // namespace kivora
