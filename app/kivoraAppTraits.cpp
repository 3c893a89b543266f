/*
 * Hands the toolkit a new log target on standard error, which it then owns.
 */
#include "app/kivoraAppTraits.h"

#include <wx/log.h>

namespace kivora
{

wxLog* kivoraAppTraits::CreateLogTarget()
{
    return new wxLogStderr;
}

}  // namespace kivora
