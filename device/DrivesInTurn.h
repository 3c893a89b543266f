// One OK for several cameras: the same settings written to one drive after
// the other, each on a card thread of its own and within the card's limit,
// so that a card that stops answering holds up none of the others.
#pragma once

#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/DrivePresence.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <vector>

namespace kivora
{

// A drive as it was when its files were loaded; a write goes to it only
// while it is still so (StillMarkedAsAtLoad).
struct DriveAtLoad
{
    std::filesystem::path drive;
    DrivePresence presence;
};

// Looks at each drive now, noting VER.BIN in `file` as LookAtDrive finds it.
std::vector<DriveAtLoad> LookAtDrives(const std::vector<std::filesystem::path>& drives, CardFile& file);

// The write of one drive, as WriteCameraSettings does it. It runs on a
// thread that may outlive the caller, so it must own all it uses.
using DriveWriter = std::function<SettingsWrite(const DriveAtLoad&, CardFile&)>;

// Writes each drive in turn with `write`, noting in `file` the file the
// drive at work is at; the results come in the order of `drives`. A drive
// whose write has not ended within `limit` is left to its thread and
// counts as failed at the file it held, with DriveError::NoAnswer.
std::vector<SettingsWrite> WriteDrivesInTurn(const std::vector<DriveAtLoad>& drives, const DriveWriter& write,
                                             CardFile& file, std::chrono::milliseconds limit = kCardAnswerLimit);

}  // namespace kivora
