// CONFIG.BIN as a drive may hold it: any bytes, any length. The dialog
// reads it back to tell whether the last settings still wait for the camera.
// - a record is taken exactly when there are 12 bytes that add up to a
//   multiple of 256, each field is in its range and the date and time are
//   ones the calendar has (judged by the C library's timegm, independently
//   of the record's own calendar);
// - a taken record is what OK would write for its clock and settings:
//   building it again, 20 s later, gives the same bytes;
// - its clock in seconds is what timegm makes of the same date and time.
#include "FuzzCheck.h"

#include "device/SettingsRecords.h"

#include <wx/init.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <numeric>
#include <vector>

using namespace kivora;

namespace
{

// Whether the record's date and time are ones the calendar has: timegm
// keeps them as they are rather than moving an impossible one (31 April,
// 29 February of a common year, 24:00) on. Gives the seconds it counts.
bool CalendarHas(const std::vector<uint8_t>& file, std::int64_t& seconds)
{
    std::tm wanted{};
    wanted.tm_year = 100 + file[0];
    wanted.tm_mon = file[1] - 1;
    wanted.tm_mday = file[2];
    wanted.tm_hour = file[3];
    wanted.tm_min = file[4];
    wanted.tm_sec = file[5];
    std::tm normal = wanted;
    seconds = timegm(&normal);
    return normal.tm_year == wanted.tm_year && normal.tm_mon == wanted.tm_mon && normal.tm_mday == wanted.tm_mday &&
           normal.tm_hour == wanted.tm_hour && normal.tm_min == wanted.tm_min && normal.tm_sec == wanted.tm_sec;
}

}  // namespace

// The record's stamp is local time: in UTC every wall-clock time exists once.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("TZ", "UTC", 1);
    tzset();
    return wxInitialize() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A heap copy of exactly `size` bytes: reading past it is an ASan report.
    const std::vector<uint8_t> file(data, data + size);
    const std::optional<ConfigContents> config = ParseConfigRecord(file.data(), file.size());

    std::int64_t seconds = 0;
    const bool wellFormed = size == kConfigRecordSize && std::accumulate(file.begin(), file.end(), 0u) % 256 == 0 &&
                            file[6] < kResolutionItems && file[7] < kFrameRateItems && file[8] < kRecordTimeItems &&
                            file[9] < 4 && file[10] < 2 && CalendarHas(file, seconds);
    FUZZ_CHECK(config.has_value() == wellFormed);
    if (!config)
        return 0;
    FUZZ_CHECK(WallClockSeconds(config->year, config->month, config->day, config->hour, config->minute,
                                config->second) == seconds);

    const wxDateTime clock(
        static_cast<wxDateTime::wxDateTime_t>(config->day), static_cast<wxDateTime::Month>(config->month - 1),
        static_cast<int>(config->year), static_cast<wxDateTime::wxDateTime_t>(config->hour),
        static_cast<wxDateTime::wxDateTime_t>(config->minute), static_cast<wxDateTime::wxDateTime_t>(config->second));
    const ConfigRecord again = BuildConfigRecord(clock + wxTimeSpan::Seconds(20), config->settings);
    FUZZ_CHECK(std::equal(again.begin(), again.end(), file.begin()));
    return 0;
}
