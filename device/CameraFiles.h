// The camera's files on its drive, named by the drive's folder each time
// they are read or written: nothing holds the drive open, so a camera
// pulled and plugged back in at the same place is found again.
#pragma once

#include "device/SettingsRecords.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace kivora {

inline constexpr char kVersionFileName[] = "VER.BIN";
inline constexpr char kConfigFileName[] = "CONFIG.BIN";
inline constexpr char kWatermarkFileName[] = "WM.BIN";

std::filesystem::path CameraFile(const std::filesystem::path& drive, const char* name);

// A drive's path as text for messages and the title, whatever the locale:
// UTF-8 as text, any other byte escaped as \xFF, never an empty name.
wxString PathText(const std::filesystem::path& path);

// The camera's VER.BIN; nothing when it is missing, unreadable or short.
std::optional<VersionRecord> ReadVersionFile(const std::filesystem::path& drive);

// Settings that OK or --set-clock wrote and the camera has not taken over
// yet: a valid CONFIG.BIN whose clock is past the time the camera last
// wrote VER.BIN, on the camera's own clock (SettingsWaitForCamera).
struct WaitingSettings {
    ConfigContents contents;
    // When CONFIG.BIN was written.
    std::chrono::system_clock::time_point written;
};

// The waiting settings; nothing when CONFIG.BIN is missing or not valid,
// when VER.BIN cannot be read, or when the camera has taken them over.
std::optional<WaitingSettings> ReadWaitingSettings(const std::filesystem::path& drive);

// The bytes of WM.BIN, at most a whole file; false when it cannot be read.
bool ReadWatermarkFile(const std::filesystem::path& drive, std::vector<uint8_t>& bytes);

// Replaces one of the camera's files safely; false with the system's reason.
bool WriteCameraFile(const std::filesystem::path& drive, const char* name, const uint8_t* data, size_t size,
                     std::error_code& error);

}  // namespace kivora
