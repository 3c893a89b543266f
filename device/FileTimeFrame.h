// The camera's clock reading behind the time the system reports for a file
// of its drive; no window. The camera stamps VER.BIN on the clock kivora
// set to local time, FAT keeps the stamp without a zone, and each system
// reads it in a zone of its own choosing: the stamp is read back in that
// zone.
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
// of UTC (the zone argument of gettimeofday): vfat reads stamps in the zone
// of tz=UTC or time_offset=, else the kernel's; exFAT in UTC unless
// time_offset= or sys_tz says otherwise. Other file systems, a user-space
// exFAT among them, keep real moments.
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
