// The desktop entry carries an action that starts kivora with -n; menus and
// docks show it on the entry's context menu, under the name given here in
// each language (packaging/io.github.kivora.kivora.desktop).
#include "dialog/LockAdvice.h"

#include <wx/translation.h>

const wchar_t* kivora::QvgaLockAdvice()
{
    return wxTRANSLATE(L"QVGA records without the timestamp and the description mark.\n"
                       L"To allow them, start kivora with -n, as the action\n"
                       L"\"QVGA with timestamp and mark\" of its menu entry does.");
}
