// What the camera's VER.BIN shows against the CONFIG.BIN it started after.
#include "device/SettingsTaken.h"

#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

// The five settings in CONFIG.BIN's order, as the record set them and as
// VER.BIN shows them.
CameraSettings Written(unsigned resolution, unsigned frameRate, unsigned recordTime, bool timestamp, bool mark,
                       bool light)
{
    return {resolution, frameRate, recordTime, timestamp, mark, light};
}

VersionRecord Shown(uint8_t resolution, uint8_t frameRate, uint8_t recordTime, bool timestamp, bool mark, bool light)
{
    return {{resolution, frameRate, recordTime, timestamp, mark, light}, "FW 1"};
}

using D = SettingDifference;
using S = CameraSetting;

TEST(SettingsTakenTest, ComparesWhatTheCameraCanShow)
{
    const struct
    {
        const char* what;
        CameraSettings written;
        VersionRecord shown;
        std::vector<SettingDifference> notTaken;
    } cases[] = {
        {"all the same", Written(0, 2, 1, true, true, true), Shown(0, 2, 1, true, true, true), {}},
        {"the frame rate",
         Written(0, 2, 1, false, false, true),
         Shown(0, 1, 1, false, false, true),
         {D{S::frameRate, 2, 1}}},
        {"every setting, in order",
         Written(0, 2, 2, true, true, true),
         Shown(1, 0, 0, false, false, false),
         {D{S::resolution, 0, 1}, D{S::frameRate, 2, 0}, D{S::recordTime, 2, 0}, D{S::timestamp, 1, 0},
          D{S::mark, 1, 0}, D{S::indicatorLight, 1, 0}}},
        // The raw byte: an index that names no item is never the one written.
        {"an index past the items",
         Written(0, 1, 0, false, false, true),
         Shown(0, 7, 0, false, false, true),
         {D{S::frameRate, 1, 7}}},
        // With -n the record asks for both; a camera under its own QVGA
        // lock clears them, and took what it can show.
        {"QVGA clears timestamp and mark",
         Written(1, 0, 1, true, true, false),
         Shown(1, 0, 1, false, false, false),
         {}},
        {"QVGA clears only the mark", Written(1, 0, 1, true, true, false), Shown(1, 0, 1, true, false, false), {}},
        {"QVGA, a mark written off shows on",
         Written(1, 0, 1, false, false, false),
         Shown(1, 0, 1, false, true, false),
         {D{S::mark, 0, 1}}},
        {"QVGA does not excuse the light",
         Written(1, 0, 1, false, false, true),
         Shown(1, 0, 1, false, false, false),
         {D{S::indicatorLight, 1, 0}}},
        // VGA written, still QVGA shown: the camera took nothing.
        {"VGA refused, QVGA kept",
         Written(0, 1, 0, true, false, true),
         Shown(1, 1, 0, false, false, true),
         {D{S::resolution, 0, 1}, D{S::timestamp, 1, 0}}},
        {"QVGA written, VGA shown",
         Written(1, 1, 0, true, false, true),
         Shown(0, 1, 0, false, false, true),
         {D{S::resolution, 1, 0}, D{S::timestamp, 1, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<SettingDifference> notTaken = SettingsNotTaken(c.written, c.shown);
        ASSERT_EQ(notTaken.size(), c.notTaken.size());
        for (size_t i = 0; i < notTaken.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(static_cast<int>(notTaken[i].setting), static_cast<int>(c.notTaken[i].setting));
            EXPECT_EQ(notTaken[i].written, c.notTaken[i].written);
            EXPECT_EQ(notTaken[i].shown, c.notTaken[i].shown);
        }
    }
}

}  // namespace
}  // namespace kivora
