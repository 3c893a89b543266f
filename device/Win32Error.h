// The reasons of the Windows side: a Win32 code in the system's own words.
#pragma once

#include <system_error>

namespace kivora
{

// `code`, a GetLastError value, with the system's text in the user's
// language, as UTF-8 and without the closing full stop (see ReasonText).
// The common codes count as their generic conditions, so that checks such
// as "file exists" or "card full" hold as on other systems.
std::error_code Win32Error(unsigned long code);

}  // namespace kivora
