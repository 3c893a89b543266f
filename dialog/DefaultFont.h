// The toolkit's default font, settled once for the run, right after the
// locale is set.
#pragma once

namespace kivora
{

// wxGTK checks the name of the desktop's font against every font family of
// the system before it takes it, and sorts them by name in the locale's
// collation first: under a real language that sort alone reads the C
// library's whole collation tables. The check's answer does not depend
// on the order, so there the sort runs in the C collation; the locale keeps
// its own for everything else. Windows has no such check.
void SettleDefaultFont();

}  // namespace kivora
