// The camera's stamp on VER.BIN read back from the time the system reports,
// in the frame the system read it in. The reported times are those a Linux
// kernel showed for a FAT and an exFAT card whose VER.BIN the camera stamped
// 2024-03-05 14:07:30 (FAT keeps even seconds) and 14:07:31.
#include "device/FileTimeFrame.h"
#include "device/MountTable.h"
#include "device/SettingsRecords.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

std::chrono::system_clock::time_point Utc(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                          unsigned second)
{
    return std::chrono::system_clock::time_point(
        std::chrono::seconds(WallClockSeconds(year, month, day, hour, minute, second)));
}

Mount MountOf(const std::string& type, const std::string& superOptions)
{
    const std::vector<Mount> mounts = ParseMountInfo("34 27 254:0 / /media/u/CAM rw,relatime - " + type + " /dev/vda " +
                                                     superOptions + "\n");
    return mounts.at(0);
}

TEST(FileTimeFrameTest, KernelFatAndExfatStampsReadBack)
{
    constexpr int kTokyo = -540;   // minutes west of UTC
    constexpr int kNewYork = 300;  // in March, before daylight saving
    const struct
    {
        const char* what;
        const char* type;
        const char* superOptions;
        int kernelMinutesWest;
        std::chrono::system_clock::time_point reported;
        std::int64_t stamp;
    } cases[] = {
        {"vfat, the kernel in UTC", "vfat", "rw,fmask=0022,dmask=0022,codepage=437,utf8,errors=remount-ro", 0,
         Utc(2024, 3, 5, 14, 7, 30), WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        {"vfat, the kernel in Tokyo", "vfat", "rw,fmask=0022,utf8,errors=remount-ro", kTokyo, Utc(2024, 3, 5, 5, 7, 30),
         WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        {"vfat, the kernel in New York", "vfat", "rw,fmask=0022,utf8,errors=remount-ro", kNewYork,
         Utc(2024, 3, 5, 19, 7, 30), WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        {"vfat, tz=UTC over the kernel's zone", "vfat", "rw,fmask=0022,utf8,tz=UTC,errors=remount-ro", kTokyo,
         Utc(2024, 3, 5, 14, 7, 30), WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        {"vfat, time_offset=540", "vfat", "rw,fmask=0022,utf8,time_offset=540,errors=remount-ro", 0,
         Utc(2024, 3, 5, 5, 7, 30), WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        {"vfat, time_offset=-300", "vfat", "rw,fmask=0022,utf8,time_offset=-300,errors=remount-ro", kTokyo,
         Utc(2024, 3, 5, 19, 7, 30), WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        {"msdos, the kernel in Tokyo", "msdos", "rw,fmask=0022,errors=remount-ro", kTokyo, Utc(2024, 3, 5, 5, 7, 30),
         WallClockSeconds(2024, 3, 5, 14, 7, 30)},
        // exFAT leaves the kernel's zone alone unless mounted with sys_tz.
        {"exfat, the kernel in Tokyo", "exfat", "rw,fmask=0022,dmask=0022,iocharset=utf8,errors=remount-ro", kTokyo,
         Utc(2024, 3, 5, 14, 7, 31), WallClockSeconds(2024, 3, 5, 14, 7, 31)},
        {"exfat, time_offset=540", "exfat", "rw,fmask=0022,iocharset=utf8,errors=remount-ro,time_offset=540", 0,
         Utc(2024, 3, 5, 5, 7, 31), WallClockSeconds(2024, 3, 5, 14, 7, 31)},
        {"exfat, time_offset=-300", "exfat", "rw,iocharset=utf8,errors=remount-ro,time_offset=-300", 0,
         Utc(2024, 3, 5, 19, 7, 31), WallClockSeconds(2024, 3, 5, 14, 7, 31)},
        {"exfat, sys_tz, the kernel in Tokyo", "exfat", "rw,iocharset=utf8,errors=remount-ro,sys_tz", kTokyo,
         Utc(2024, 3, 5, 5, 7, 31), WallClockSeconds(2024, 3, 5, 14, 7, 31)},
        // A day and a year away in UTC.
        {"vfat, the kernel in Tokyo, New Year", "vfat", "rw,utf8", kTokyo, Utc(2024, 12, 31, 15, 0, 0),
         WallClockSeconds(2025, 1, 1, 0, 0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const FileTimeFrame frame = MountTimeFrame(MountOf(c.type, c.superOptions), c.kernelMinutesWest);
        ASSERT_TRUE(frame.offset.has_value());
        EXPECT_EQ(CameraStamp(c.reported, frame), c.stamp);
        // The fraction of a second the system may report changes nothing.
        EXPECT_EQ(CameraStamp(c.reported + std::chrono::milliseconds(990), frame), c.stamp);
    }
}

// File systems that report real moments: the stamp is the moment's local
// time, which the local-time tests show in several zones.
TEST(FileTimeFrameTest, RealMomentsHaveNoFixedZone)
{
    for (const char* type : {"ext4", "tmpfs", "fuse.exfat", "fuseblk", "ntfs3", "btrfs"})
    {
        SCOPED_TRACE(type);
        EXPECT_FALSE(MountTimeFrame(MountOf(type, "rw,time_offset=540"), -540).offset.has_value());
    }
}

}  // namespace
}  // namespace kivora
