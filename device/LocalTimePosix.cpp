/*
 * Lets wxDateTime break the moment down in its Local zone.
 */
#include "device/LocalTime.h"

namespace kivora
{

wxDateTime::Tm LocalTime(const wxDateTime& moment)
{
    return moment.GetTm(wxDateTime::Local);
}

}  // namespace kivora
