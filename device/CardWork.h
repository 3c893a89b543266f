// The reads and the write of the camera's files as a CardTask does them,
// each noting in a CardFile which file it is at, so that a card that stops
// answering can be named by the file it holds.
#pragma once

#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/DriveLock.h"
#include "device/DrivePresence.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace kivora
{

// What the dialog and the script commands start from.
struct CameraState
{
    DrivePresence presence;
    std::optional<VersionRecord> record;
    // When the camera last wrote VER.BIN.
    std::chrono::system_clock::time_point versionWritten;
    // Read only with a record.
    std::optional<WaitingSettings> waiting;
    // Read only with a record and when nothing waits.
    std::optional<SettingsAfterStart> afterStart;
    // Read only when asked for; nothing when it cannot be read.
    std::optional<std::vector<uint8_t>> markFile;
};

// Looks at the drive, then reads WM.BIN when `withMarkFile`, VER.BIN and
// the settings that wait for the camera.
CameraState ReadCameraState(const std::filesystem::path& drive, bool withMarkFile, CardFile& file);

// How long a write may take: it may first wait for another writer's turn.
inline constexpr std::chrono::milliseconds kCardWriteLimit = kDriveTurnLimit + kCardAnswerLimit;

// WriteCameraSettings in the writer's `turn`, noting CONFIG.BIN while the
// drive is opened and looked at and each file while it is written and
// synced.
SettingsWrite WriteCameraSettings(const DriveLock& turn, const DrivePresence& atLoad, const ConfigRecord& config,
                                  const std::vector<uint8_t>* markFile, CardFile& file);

}  // namespace kivora
