// The toolkit's services as this program wants them.
#pragma once

#include <wx/apptrait.h>

namespace kivora
{

class kivoraAppTraits : public wxGUIAppTraits
{
public:
    // Standard error, not message boxes: the toolkit drops any log target
    // installed before its start-up and makes a new one here, on the first
    // report after it. A box from then on would come before, or over, the
    // program's own, and a pending one would keep the process alive after
    // the dialog has closed.
    wxLog* CreateLogTarget() override;
};

}  // namespace kivora
