// How the system reports the time stamped on a file of the camera's drive,
// and the camera's clock reading behind it; no window.
//
// FAT keeps a file's time as a date and time without a zone. The camera
// stamps VER.BIN with its own clock, which kivora sets to local time. The
// system takes such a stamp to be in a zone of its choosing and reports the
// moment that gives: Linux in the zone of the mount's tz=UTC or time_offset=
// option, else in the kernel's own zone (vfat) or in UTC (exFAT, unless
// mounted with sys_tz); Windows in its zone as it is now, daylight saving
// included. File systems that keep real moments (ext4, tmpfs, NTFS, and an
// exFAT driver running in user space, which reads stamps in its local zone)
// give the stamp as the moment's local time.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kivora
{

// One entry of Linux's mount table (device/MountTable.h).
struct Mount;

struct FileTimeFrame
{
    // The zone the system read the stamps in, in seconds east of UTC; none
    // when it reports real moments, whose stamp is their local time.
    std::optional<std::int64_t> offset;
};

// The frame of the files in the drive's folder `drive`; one file per system.
FileTimeFrame DriveTimeFrame(const std::filesystem::path& drive);

// The frame of a Linux mount, given the kernel's own zone in minutes west
// of UTC (the zone argument of gettimeofday).
FileTimeFrame MountTimeFrame(const Mount& mount, int kernelMinutesWest);

// What Linux's DriveTimeFrame asks the kernel. The defaults are the
// kernel's own answers; tests give a mount table and a zone of their own.
class KernelTimeSources
{
public:
    virtual ~KernelTimeSources() = default;
    // The mount table, as /proc/self/mountinfo shows it.
    virtual std::string MountInfo();
    // The kernel's own zone, in minutes west of UTC.
    virtual int MinutesWest();
};

// DriveTimeFrame on Linux, from the answers of `kernel`.
FileTimeFrame DriveTimeFrame(const std::filesystem::path& drive, KernelTimeSources& kernel);

// The stamp behind the time `reported` for a file, as WallClockSeconds.
std::int64_t CameraStamp(std::chrono::system_clock::time_point reported, const FileTimeFrame& frame);

}  // namespace kivora
