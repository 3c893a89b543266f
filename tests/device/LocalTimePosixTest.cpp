// The camera's clock in the system's time zone, as Linux keeps it.
#include "device/FileTimeFrame.h"
#include "device/SettingsRecords.h"
#include "tests/support/ScopedVariable.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

// TZ set to `zone` for the scope, as the user's session sets it.
class Zone
{
public:
    explicit Zone(const char* zone) : variable(std::in_place, "TZ", zone) { tzset(); }
    ~Zone()
    {
        variable.reset();
        tzset();
    }

private:
    std::optional<ScopedVariable> variable;
};

// The stamp must be the wall-clock time where the computer is, not UTC:
// on Linux the zone TZ names.
TEST(ConfigRecordTest, StampIsLocalTime)
{
    const Zone zone("JST-9");
    // 2024-03-05 05:07:29 UTC is 14:07:29 in Japan.
    const ConfigRecord record = BuildConfigRecord(wxDateTime(time_t{1709615249}), CameraSettings{});

    const std::vector<uint8_t> stamp(record.begin(), record.begin() + 6);
    EXPECT_EQ(stamp, (std::vector<uint8_t>{24, 3, 5, 14, 7, 9}));
}

// A drive that keeps real moments (a folder on the computer's disk, a card
// read through a user-space driver): the camera's stamp is the moment's
// local time, daylight saving as it was at that moment.
TEST(FileTimeFrameTest, RealMomentsReadBackInLocalTime)
{
    const struct
    {
        const char* zone;
        std::int64_t reported;  // UTC, as WallClockSeconds
        std::int64_t stamp;
    } cases[] = {
        {"UTC", WallClockSeconds(2024, 3, 5, 14, 7, 8), WallClockSeconds(2024, 3, 5, 14, 7, 8)},
        {"Asia/Tokyo", WallClockSeconds(2024, 3, 5, 5, 7, 8), WallClockSeconds(2024, 3, 5, 14, 7, 8)},
        {"Asia/Tokyo", WallClockSeconds(2024, 3, 4, 23, 59, 58), WallClockSeconds(2024, 3, 5, 8, 59, 58)},
        {"America/New_York", WallClockSeconds(2024, 3, 5, 19, 7, 8), WallClockSeconds(2024, 3, 5, 14, 7, 8)},
        {"America/New_York", WallClockSeconds(2024, 7, 5, 18, 7, 8), WallClockSeconds(2024, 7, 5, 14, 7, 8)},
        {"America/New_York", WallClockSeconds(2025, 1, 1, 4, 59, 59), WallClockSeconds(2024, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.zone << " " << c.reported);
        const Zone zone(c.zone);
        const std::chrono::system_clock::time_point reported{std::chrono::seconds(c.reported)};
        EXPECT_EQ(CameraStamp(reported, FileTimeFrame{}), c.stamp);
    }
}

}  // namespace
}  // namespace kivora
