#include "device/SettingsRecords.h"

#include "device/LocalTime.h"
#include "device/Utf8.h"

#include <algorithm>
#include <iterator>

#include <wx/strconv.h>

namespace kivora
{

namespace
{

constexpr size_t kFirmwareOffset = 5;
// Where the five settings bytes start in each record.
constexpr size_t kVersionSettingsOffset = 0;
constexpr size_t kConfigSettingsOffset = 6;
constexpr uint8_t kTimestampBit = 0x01;
constexpr uint8_t kMarkBit = 0x02;
constexpr wxLongLong_t kStampLeadMs = 20000;

// Why 2 s: a camera that took a record over set its clock to the record's
// time and only then wrote VER.BIN, so the stamp is at least that time, or
// one second less, as FAT keeps even seconds and drops the odd one.
constexpr std::int64_t kWaitingMarginSeconds = 2;
// How long after setting its clock from a record the camera may take to
// stamp VER.BIN: a stamp in that short span counts as the record taken over.
constexpr std::int64_t kTakeOverSeconds = 4;

wxString DecodeFirmware(const uint8_t* begin, const uint8_t* end)
{
    const uint8_t* const textEnd = std::find(begin, end, uint8_t{0});
    // Text that is not UTF-8 leaves the version box empty.
    const std::string_view text(reinterpret_cast<const char*>(begin), static_cast<size_t>(textEnd - begin));
    if (!IsWellFormedUtf8(text))
        return wxString();
    return wxString(text.data(), wxMBConvUTF8(), text.size());
}

// The settings bytes as both records lay them out: the three radio indices,
// the flags (the timestamp and the mark) and the light.
CameraSettings SettingsAt(const uint8_t* bytes)
{
    CameraSettings settings;
    settings.resolution = bytes[0];
    settings.frameRate = bytes[1];
    settings.recordTime = bytes[2];
    settings.timestamp = (bytes[3] & kTimestampBit) != 0;
    settings.mark = (bytes[3] & kMarkBit) != 0;
    settings.indicatorLight = bytes[4] != 0;
    return settings;
}

bool IsLeapYear(unsigned year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

unsigned DaysInMonth(unsigned year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<VersionRecord> ParseVersionRecord(const uint8_t* data, size_t size)
{
    if (size < kVersionRecordSize)
        return std::nullopt;

    VersionRecord record;
    record.settings = SettingsAt(data + kVersionSettingsOffset);
    record.firmware = DecodeFirmware(data + kFirmwareOffset, data + kVersionRecordSize);
    return record;
}

unsigned RadioItemFromIndex(unsigned rawIndex, unsigned itemCount, unsigned fallback)
{
    return rawIndex < itemCount ? rawIndex : fallback;
}

bool QvgaLocksMark(unsigned resolution, bool qvgaCheck)
{
    return qvgaCheck && resolution != 0;
}

CameraSettings SettingsFromVersion(const VersionRecord& record, bool qvgaCheck)
{
    const CameraSettings& shown = record.settings;
    CameraSettings settings;
    settings.resolution = RadioItemFromIndex(shown.resolution, kResolutionItems, kResolutionFallback);
    settings.frameRate = RadioItemFromIndex(shown.frameRate, kFrameRateItems, kFrameRateFallback);
    settings.recordTime = RadioItemFromIndex(shown.recordTime, kRecordTimeItems, kRecordTimeFallback);
    const bool locked = QvgaLocksMark(settings.resolution, qvgaCheck);
    settings.timestamp = shown.timestamp && !locked;
    settings.mark = shown.mark && !locked;
    settings.indicatorLight = shown.indicatorLight;
    return settings;
}

ConfigRecord BuildConfigRecord(const wxDateTime& now, const CameraSettings& settings)
{
    const wxDateTime stamp(now.GetValue() - kStampLeadMs);
    const wxDateTime::Tm tm = LocalTime(stamp);

    ConfigRecord record{};
    record[0] = static_cast<uint8_t>(tm.year - 2000);
    record[1] = static_cast<uint8_t>(tm.mon + 1);  // wx months count from 0
    record[2] = static_cast<uint8_t>(tm.mday);
    record[3] = static_cast<uint8_t>(tm.hour);
    record[4] = static_cast<uint8_t>(tm.min);
    record[5] = static_cast<uint8_t>(tm.sec);
    uint8_t* const bytes = record.data() + kConfigSettingsOffset;
    bytes[0] = static_cast<uint8_t>(settings.resolution);
    bytes[1] = static_cast<uint8_t>(settings.frameRate);
    bytes[2] = static_cast<uint8_t>(settings.recordTime);
    bytes[3] = static_cast<uint8_t>((settings.timestamp ? kTimestampBit : 0) | (settings.mark ? kMarkBit : 0));
    bytes[4] = settings.indicatorLight ? 1 : 0;

    uint8_t checksum = 0;
    for (size_t i = 0; i + 1 < record.size(); ++i)
        checksum = static_cast<uint8_t>(checksum - record[i]);
    record[kConfigRecordSize - 1] = checksum;
    return record;
}

std::optional<ConfigContents> ParseConfigRecord(const uint8_t* data, size_t size)
{
    if (size != kConfigRecordSize)
        return std::nullopt;
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum = static_cast<uint8_t>(sum + data[i]);
    // Each field with the first value past its range.
    const unsigned limits[] = {256, 13, 32, 24, 60, 60, kResolutionItems, kFrameRateItems, kRecordTimeItems, 4, 2};
    for (size_t i = 0; i < std::size(limits); ++i)
        if (data[i] >= limits[i])
            return std::nullopt;
    if (sum != 0 || data[1] == 0 || data[2] == 0 || data[2] > DaysInMonth(2000u + data[0], data[1]))
        return std::nullopt;

    ConfigContents contents;
    contents.year = 2000u + data[0];
    contents.month = data[1];
    contents.day = data[2];
    contents.hour = data[3];
    contents.minute = data[4];
    contents.second = data[5];
    contents.settings = SettingsAt(data + kConfigSettingsOffset);
    return contents;
}

std::int64_t WallClockSeconds(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                              unsigned second)
{
    // Days from 1970-01-01 of the proleptic Gregorian calendar, counted in
    // eras of 400 years that start on 1 March, so that a leap day comes last.
    const std::int64_t m = month;
    const std::int64_t y = static_cast<std::int64_t>(year) - (m <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + static_cast<std::int64_t>(day) - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

// The record's clock and VER.BIN's stamp are both on the camera's clock: the
// record carries the clock it sets, local time where it was written, and
// VER.BIN the camera's stamp at its last start, on the clock a record set.
// The record's clock runs 20 s behind OK, so a camera that started less
// than 22 s before OK stamped VER.BIN past the record's clock, as a camera
// that took the record over does. The two differ in when: a camera that
// took it over stamps VER.BIN within moments of the record's clock, while a
// camera that started before OK stamped it before the local time that the
// system put on CONFIG.BIN. Only a camera that started 16 to 22 s
// before OK, on a clock that is right, is still taken for one that took the
// record over. None of this needs a zone: the answer is the same in every
// zone, whatever the system makes of FAT times.
bool SettingsWaitForCamera(const ConfigContents& config, std::int64_t versionStamp, std::int64_t configWritten)
{
    const std::int64_t clock = WallClockSeconds(config.year, config.month, config.day, config.hour, config.minute,
                                                config.second);
    if (clock - versionStamp >= kWaitingMarginSeconds)
        return true;
    return versionStamp - clock > kTakeOverSeconds && versionStamp < configWritten;
}

}  // namespace kivora
