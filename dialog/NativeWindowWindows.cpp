// Windows: a control measures as it is drawn from its creation on, and a
// group box without a title keeps only its frame's room.
#include "dialog/NativeWindow.h"

namespace kivora
{

void PrepareForMeasuring(wxWindow*) {}

void LeaveOutEmptyTitle(wxRadioBox*) {}

}  // namespace kivora
