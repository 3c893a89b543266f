// The runs for scripts, --show and --set-clock: like --help they are done
// before the toolkit starts, so they open no window and need no display.
#pragma once

#include "app/CommandLine.h"
#include "app/DriveChoice.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kivora
{

// The program's choice of drive at start-up: it reports a DRIVE that cannot
// be used and then gives nothing.
using StartDriveChooser = std::function<std::optional<DriveChoice>(const StartOptions& options)>;

// The mark's picture for --set mark-text=TEXT, as WM.BIN's
// bytes, drawn as the dialog draws it; nothing, said why, when it cannot
// be drawn, as without a display.
using MarkDrawer = std::function<std::optional<std::vector<uint8_t>>(const wxString& text)>;

// Whether the options ask for one of these runs, or name --all or --json,
// which only go with them.
bool IsScriptCommand(const StartOptions& options);

// Prints the camera's settings (--show, as JSON with --json), writes
// CONFIG.BIN as OK in an unchanged dialog would (--set-clock), or as OK
// would with the choices of --set made in it, in the drive `chooseDrive`
// gives, which must need no question, or with --all in every camera drive
// it found (DriveChoice::cameras). The result goes to standard output, every
// failure to wxMessageOutput. Gives the exit status: 0 when done on every
// drive, 1 when a --set is not valid, when none is found, or when a drive,
// its VER.BIN or a write fails, 2 when the options do not go together.
int RunScriptCommand(const StartOptions& options, const StartDriveChooser& chooseDrive,
                     const MarkDrawer& drawMark = {});

}  // namespace kivora
