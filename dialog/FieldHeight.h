// How tall the platform's own text field is for its font. wxWidgets' best
// size of a field is a fixed guess on GTK before the field is on screen,
// and a larger one afterwards, neither of which GTK itself wants.
#pragma once

class wxTextCtrl;

namespace kivora
{

int FieldHeight(const wxTextCtrl* field);

}  // namespace kivora
