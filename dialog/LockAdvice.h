// Why QVGA leaves the timestamp and the mark off, and how to
// allow them from where this system starts kivora.
#pragma once

namespace kivora
{

// Two short lines in English, the catalog's key (the dialog translates
// them): the lock, then the menu entry's action or the Start menu's
// shortcut that starts kivora with -n.
const wchar_t* QvgaLockAdvice();

}  // namespace kivora
