// What the system hands the program at its start, and where the program's
// own text goes: the usage, the reports and the results for scripts.
#pragma once

#include "app/CommandLine.h"

#include <wx/intl.h>

#include <optional>
#include <vector>

namespace kivora
{

// The usage's lines on the DRIVE: how this system's camera drives are
// named, and where kivora looks without one.
std::vector<const char*> DriveUsageLines();

// The program's options, read from the command line as the system keeps
// it: on Windows the wide one, as a narrow argv loses any character the
// code page lacks, such as those of a drive folder named "Kämera 相机".
StartOptions ReadProgramCommandLine(int argc, char** argv);

// Connects the reports (wxMessageOutput) and PrintResult to the user: the
// terminal or console the program was started from. A Windows program with
// a window started without one (from Explorer, a shortcut, Win+R) shows
// them in boxes.
void ConnectOutput();

// The usage and what --show and --set-clock print: standard output. False,
// said on standard error, when it did not all get there (a full disk, a
// closed pipe): a script must not take a result it never got for one.
[[nodiscard]] bool PrintResult(const wxString& text);

// A note that is no failure: standard error, and nowhere without a console.
void PrintNote(const wxString& text);

// Whether a bad option, which the command line reports and skips, ends the
// run with status 1 instead: in kivora.com, which scripts run and which
// would otherwise hand the run to kivora.exe and report success. A program
// with a window goes on without it.
bool EndsAtBadOption();

// kivora.com, the console twin of kivora.exe on Windows, starts kivora.exe
// for a run with the dialog and gives the status to end with at once.
// Nothing for the program that shows the dialog itself.
std::optional<int> HandOverToWindowProgram();

// Sets the run's locale, with its language for the texts, to `language`
// (never wxLANGUAGE_UNKNOWN).
void SetRunLocale(wxLocale& locale, int language);

}  // namespace kivora
