// The camera's files on its drive, named by the drive's folder each time
// they are read or written: nothing holds the drive open beyond one write,
// so a camera pulled and plugged back in at the same place is found again.
#pragma once

#include "device/DrivePresence.h"
#include "device/SettingsRecords.h"
#include "device/SettingsTaken.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace kivora
{

class DriveLock;
class FileWriteSteps;

inline constexpr char kVersionFileName[] = "VER.BIN";
inline constexpr char kConfigFileName[] = "CONFIG.BIN";
inline constexpr char kMarkFileName[] = "WM.BIN";

std::filesystem::path CameraFile(const std::filesystem::path& drive, const char* name);

// A drive's path as text for messages and the title, whatever the locale:
// UTF-8 as text, any other byte escaped as \xFF, never an empty name, and a
// control character such as a line break as "?" (OneLine), so that a
// path never splits a message or adds a line to a script's output.
wxString PathText(const std::filesystem::path& path);

// The camera's VER.BIN; nothing when it is missing, unreadable or short.
// With `written`, also when the camera last wrote it.
std::optional<VersionRecord> ReadVersionFile(const std::filesystem::path& drive,
                                             std::chrono::system_clock::time_point* written = nullptr);

// Settings that OK or --set-clock wrote and the camera has not taken over
// yet: a valid CONFIG.BIN whose clock is past the time the camera last
// wrote VER.BIN, on the camera's own clock (SettingsWaitForCamera).
struct WaitingSettings
{
    ConfigContents contents;
    // When CONFIG.BIN was written.
    std::chrono::system_clock::time_point written;
};

// The waiting settings of a drive whose VER.BIN the camera wrote at
// `versionWritten` (ReadVersionFile gives it); nothing when CONFIG.BIN is
// missing or not valid, or when the camera has taken them over.
std::optional<WaitingSettings> ReadWaitingSettings(const std::filesystem::path& drive,
                                                   std::chrono::system_clock::time_point versionWritten);

// The last settings written to a camera that has started since: a valid
// CONFIG.BIN that no longer waits (SettingsWaitForCamera), and what the
// camera's VER.BIN shows otherwise than it set (SettingsNotTaken).
struct SettingsAfterStart
{
    WaitingSettings last;
    std::vector<SettingDifference> notTaken;

    bool Taken() const { return notTaken.empty(); }
};

// What a valid CONFIG.BIN holds for the camera, from one read: its
// settings while they wait, or once the camera has started since, whether
// it took them; neither when CONFIG.BIN is missing or not valid.
struct LastSettings
{
    std::optional<WaitingSettings> waiting;
    std::optional<SettingsAfterStart> afterStart;
};

// Those of a drive whose VER.BIN holds `record` and was written at
// `versionWritten`.
LastSettings ReadLastSettings(const std::filesystem::path& drive, const VersionRecord& record,
                              std::chrono::system_clock::time_point versionWritten);

// The bytes of WM.BIN, at most a whole file; false when it cannot be read.
bool ReadMarkFile(const std::filesystem::path& drive, std::vector<uint8_t>& bytes);

// What a write of the camera's settings came to.
struct SettingsWrite
{
    // The drive's folder was no longer the camera's when the write began
    // (see StillMarkedAsAtLoad): nothing was written.
    bool driveLeft = false;
    // The camera file that could not be written, or none.
    const char* failedFile = nullptr;
    std::error_code error;
    // CONFIG.BIN is on the card, also when WM.BIN then failed.
    bool settingsWritten = false;

    bool Done() const { return !driveLeft && !failedFile; }
};

// Writes CONFIG.BIN and, when given, WM.BIN to the drive of `turn`, as OK
// and --set-clock do, in the turn that the caller took before it read what
// the write builds on; a turn that another writer kept (DriveError::Busy)
// writes nothing and fails for CONFIG.BIN. The drive's folder is opened
// once, must still be the camera's as `atLoad` saw it, and takes both files,
// each replaced safely (WriteFileAtomically). WM.BIN is tried only once
// CONFIG.BIN is written.
SettingsWrite WriteCameraSettings(const DriveLock& turn, const DrivePresence& atLoad, const ConfigRecord& config,
                                  const std::vector<uint8_t>* markFile);
SettingsWrite WriteCameraSettings(const DriveLock& turn, const DrivePresence& atLoad, const ConfigRecord& config,
                                  const std::vector<uint8_t>* markFile, FileWriteSteps& steps);

}  // namespace kivora
