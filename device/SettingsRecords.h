// The camera's settings records, VER.BIN and CONFIG.BIN; no window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/translation.h>

namespace kivora
{

// Radio indices as the dialog's radio boxes number their items:
// resolution 0 VGA, 1 QVGA; frame rate 0/1/2 = 10/15/30 fps;
// record time 0/1/2 = 30/60/180 s. VER.BIN's may name no item.
struct CameraSettings
{
    unsigned resolution = 0;
    unsigned frameRate = 0;
    unsigned recordTime = 0;
    bool timestamp = false;
    bool mark = false;
    bool indicatorLight = false;
};

inline constexpr size_t kVersionRecordSize = 32;
inline constexpr size_t kConfigRecordSize = 12;

// The items of the dialog's radio boxes in English, in index order; the
// dialog shows them translated (wxTRANSLATE marks them for the catalog's
// tests), `kivora --show` as they are.
inline constexpr std::array<const wchar_t*, 2> kResolutionTexts = {wxTRANSLATE(L"VGA(640*480)"),
                                                                   wxTRANSLATE(L"QVGA(320*240)")};
inline constexpr std::array<const wchar_t*, 3> kFrameRateTexts = {wxTRANSLATE(L"10 fps"), wxTRANSLATE(L"15 fps"),
                                                                  wxTRANSLATE(L"30 fps")};
inline constexpr std::array<const wchar_t*, 3> kRecordTimeTexts = {wxTRANSLATE(L"30s"), wxTRANSLATE(L"60s"),
                                                                   wxTRANSLATE(L"180s")};

inline constexpr unsigned kResolutionItems = kResolutionTexts.size();
inline constexpr unsigned kFrameRateItems = kFrameRateTexts.size();
inline constexpr unsigned kRecordTimeItems = kRecordTimeTexts.size();

// What the dialog selects when VER.BIN names an item that does not exist.
inline constexpr unsigned kResolutionFallback = 0;  // VGA
inline constexpr unsigned kFrameRateFallback = 1;   // 15 fps
inline constexpr unsigned kRecordTimeFallback = 0;  // 30 s

// The camera's VER.BIN: current settings and firmware version.
// The index bytes are kept as the camera wrote them; RadioItemFromIndex
// turns them into a valid selection.
struct VersionRecord
{
    CameraSettings settings;
    wxString firmware;  // empty when the camera's text is not valid UTF-8
};

// Parses the first 32 bytes; fewer than 32 bytes give no record.
std::optional<VersionRecord> ParseVersionRecord(const uint8_t* data, size_t size);

// The radio item for a raw index byte: the index itself when the radio box
// has that many items, otherwise the fallback item.
unsigned RadioItemFromIndex(unsigned rawIndex, unsigned itemCount, unsigned fallback);

// The QVGA rule: unless -n lifted the check, any resolution but VGA holds
// the timestamp and the mark off.
bool QvgaLocksMark(unsigned resolution, bool qvgaCheck);

// The settings the dialog shows for `record`: each index through its
// fallback, then the QVGA rule. OK in an unchanged dialog writes these.
CameraSettings SettingsFromVersion(const VersionRecord& record, bool qvgaCheck);

// CONFIG.BIN as the camera reads it on its next start.
using ConfigRecord = std::array<uint8_t, kConfigRecordSize>;

// The stamp is the local wall-clock time 20 s before `now`: back, not ahead,
// in the system's time zone (device/LocalTime.h).
ConfigRecord BuildConfigRecord(const wxDateTime& now, const CameraSettings& settings);

// What a CONFIG.BIN that the camera would take holds: the local time it
// sets the clock to, and the settings.
struct ConfigContents
{
    unsigned year = 2000;
    unsigned month = 1;
    unsigned day = 1;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    CameraSettings settings;
};

// A CONFIG.BIN as OK writes it: exactly 12 bytes that add up to a multiple
// of 256, a date and time that can be (a day the month has, 29 February
// only in a leap year, hours below 24, minutes and seconds below 60), radio
// items that exist, flag bits the camera knows and a light of 0 or 1.
// Anything else gives nothing.
std::optional<ConfigContents> ParseConfigRecord(const uint8_t* data, size_t size);

// A clock's date and time without a zone, counted in seconds from its
// 1970-01-01 00:00:00: readings of one clock compare as these numbers do.
std::int64_t WallClockSeconds(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                              unsigned second);

// Whether the settings of `config` still wait for the camera, whose VER.BIN
// carries the stamp `versionStamp` (WallClockSeconds, on the camera's clock),
// CONFIG.BIN having been written when the local clock read `configWritten`:
// true when the record's clock is 2 s or more past the stamp, and when the
// stamp is more than 4 s past the record's clock but before `configWritten`
// (the camera started shortly before OK, and not from this record).
bool SettingsWaitForCamera(const ConfigContents& config, std::int64_t versionStamp, std::int64_t configWritten);

}  // namespace kivora
