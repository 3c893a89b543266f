// The installer puts a second shortcut into the Start menu that starts
// kivora with -n; its name is English in every language (packaging/kivora.wxs).
#include "dialog/LockAdvice.h"

#include <wx/translation.h>

const wchar_t* kivora::QvgaLockAdvice()
{
    return wxTRANSLATE(L"QVGA records without the timestamp and the description mark.\n"
                       L"To allow them, start kivora with -n, as the Start menu's\n"
                       L"shortcut \"kivora (QVGA with timestamp and mark)\" does.");
}
