// The wall-clock time of the system's time zone, as the camera's clock
// should show it; no window.
#pragma once

#include <wx/datetime.h>

namespace kivora
{

// The local date and time at `moment`. On Windows this is the zone set in
// Windows, whatever TZ says: the C runtime reads TZ, and a Unix-style value
// such as Asia/Kolkata, which it does not know, would make it UTC.
wxDateTime::Tm LocalTime(const wxDateTime& moment);

}  // namespace kivora
