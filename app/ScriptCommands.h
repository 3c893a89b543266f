// The runs for scripts, --show and --set-clock: like --help they are done
// before the toolkit starts, so they open no window and need no display.
#pragma once

#include "app/CommandLine.h"
#include "app/DriveChoice.h"

#include <functional>
#include <optional>

namespace kivora
{

// The program's choice of drive at start-up: it reports a DRIVE that cannot
// be used and then gives nothing.
using StartDriveChooser = std::function<std::optional<DriveChoice>(const StartOptions& options)>;

// Whether the options ask for one of these runs.
bool IsScriptCommand(const StartOptions& options);

// Prints the camera's settings (--show) or writes CONFIG.BIN as OK in an
// unchanged dialog would (--set-clock), in the drive `chooseDrive` gives,
// which must need no question. The result goes to standard output, every
// failure to wxMessageOutput. Gives the exit status: 0 when done, 1 when
// the drive, its VER.BIN or the write fails, 2 when both options are given.
int RunScriptCommand(const StartOptions& options, const StartDriveChooser& chooseDrive);

}  // namespace kivora
