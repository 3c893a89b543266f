// The camera's clock in the system's time zone, as Linux keeps it.
#include "device/SettingsRecords.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/utils.h>

namespace kivora {
namespace {

// The stamp must be the wall-clock time where the computer is, not UTC:
// on Linux the zone TZ names.
TEST(ConfigRecordTest, StampIsLocalTime)
{
    const char* const saved = std::getenv("TZ");
    const std::string savedTz = saved ? saved : "";
    wxSetEnv("TZ", "JST-9");
    tzset();

    // 2024-03-05 05:07:29 UTC is 14:07:29 in Japan.
    const ConfigRecord record = BuildConfigRecord(wxDateTime(time_t{1709615249}), CameraSettings{});

    if (saved)
        wxSetEnv("TZ", savedTz);
    else
        wxUnsetEnv("TZ");
    tzset();

    const std::vector<uint8_t> stamp(record.begin(), record.begin() + 6);
    EXPECT_EQ(stamp, (std::vector<uint8_t>{24, 3, 5, 14, 7, 9}));
}

}  // namespace
}  // namespace kivora
