// The camera's settings records, VER.BIN and CONFIG.BIN; no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <wx/datetime.h>
#include <wx/string.h>

namespace kivora {

// Radio indices as the dialog's radio boxes number their items:
// resolution 0 VGA, 1 QVGA; frame rate 0/1/2 = 10/15/30 fps;
// record time 0/1/2 = 30/60/180 s.
struct CameraSettings {
    unsigned resolution = 0;
    unsigned frameRate = 0;
    unsigned recordTime = 0;
    bool timestamp = false;
    bool descriptionMark = false;
    bool indicatorLight = false;
};

inline constexpr size_t kVersionRecordSize = 32;
inline constexpr size_t kConfigRecordSize = 12;

inline constexpr unsigned kResolutionItems = 2;
inline constexpr unsigned kFrameRateItems = 3;
inline constexpr unsigned kRecordTimeItems = 3;

// What the dialog selects when VER.BIN names an item that does not exist.
inline constexpr unsigned kResolutionFallback = 0;  // VGA
inline constexpr unsigned kFrameRateFallback = 1;   // 15 fps
inline constexpr unsigned kRecordTimeFallback = 0;  // 30 s

// The camera's VER.BIN: current settings and firmware version.
// The index bytes are kept as the camera wrote them; RadioItemFromIndex
// turns them into a valid selection.
struct VersionRecord {
    uint8_t resolutionIndex = 0;
    uint8_t frameRateIndex = 0;
    uint8_t recordTimeIndex = 0;
    bool timestamp = false;
    bool descriptionMark = false;
    bool indicatorLight = false;
    wxString firmware;  // empty when the camera's text is not valid UTF-8
};

// Parses the first 32 bytes; fewer than 32 bytes give no record.
std::optional<VersionRecord> ParseVersionRecord(const uint8_t* data, size_t size);

// The radio item for a raw index byte: the index itself when the radio box
// has that many items, otherwise the fallback item.
unsigned RadioItemFromIndex(uint8_t rawIndex, unsigned itemCount, unsigned fallback);

// CONFIG.BIN as the camera reads it on its next start.
using ConfigRecord = std::array<uint8_t, kConfigRecordSize>;

// The stamp is the local wall-clock time 20 s before `now`: back, not ahead.
ConfigRecord BuildConfigRecord(const wxDateTime& now, const CameraSettings& settings);

}  // namespace kivora
