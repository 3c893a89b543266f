// Linux's frame of a drive's folder: its own file system found in the
// kernel's mount table by its device, read in the kernel's own zone where
// the mount names none. Both answers come from the test, as the kernel here
// has no FAT and its zone is 0 on most machines, which would hide a zone
// left out.
#include "device/FileTimeFrame.h"

#include "DriveFolderTest.h"

#include <cstdint>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

class GivenKernel : public KernelTimeSources
{
public:
    std::string MountInfo() override { return mountInfo; }
    int MinutesWest() override { return minutesWest; }

    std::string mountInfo;
    int minutesWest = 0;
};

using DriveTimeFrameTest = DriveFolder;

TEST_F(DriveTimeFrameTest, TheDrivesOwnMountInTheKernelsZone)
{
    constexpr int kTokyo = -540;   // minutes west of UTC
    constexpr int kNewYork = 300;  // in March, before daylight saving
    struct stat info;
    ASSERT_EQ(stat(dir_.c_str(), &info), 0);
    const std::string device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    // Another card's line comes first: only the drive's own device counts.
    const std::string otherCard = "33 27 8:97 / /media/u/OTHER rw - vfat /dev/sdg1 rw,time_offset=60\n";
    const auto line = [&](const std::string& type, const std::string& options) {
        return "34 27 " + device + " / /media/u/CAM rw,relatime - " + type + " /dev/sdz1 " + options + "\n";
    };
    const struct
    {
        const char* what;
        std::string table;
        int minutesWest;
        std::optional<std::int64_t> offset;
    } cases[] = {
        {"vfat, the kernel in Tokyo", otherCard + line("vfat", "rw,utf8,errors=remount-ro"), kTokyo, 9 * 3600},
        {"vfat, the kernel in New York", line("vfat", "rw,utf8"), kNewYork, -5 * 3600},
        {"vfat, tz=UTC over the kernel's zone", line("vfat", "rw,utf8,tz=UTC"), kTokyo, 0},
        {"exfat, sys_tz, the kernel in Tokyo", line("exfat", "rw,iocharset=utf8,sys_tz"), kTokyo, 9 * 3600},
        {"ext4, which keeps real moments", line("ext4", "rw"), kTokyo, std::nullopt},
        {"a folder on no mount of the table", otherCard, kTokyo, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GivenKernel kernel;
        kernel.mountInfo = c.table;
        kernel.minutesWest = c.minutesWest;
        EXPECT_EQ(DriveTimeFrame(dir_, kernel).offset, c.offset);
    }
}

}  // namespace
}  // namespace kivora
