// Windows: a control measures as it is drawn from its creation on.
#include "dialog/NativeWindow.h"

namespace kivora
{

void PrepareForMeasuring(wxWindow*) {}

}  // namespace kivora
