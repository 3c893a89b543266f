#include "app/kivoraAppTraits.h"

#include <wx/log.h>

wxLog* kivoraAppTraits::CreateLogTarget()
{
    return new wxLogStderr;
}
