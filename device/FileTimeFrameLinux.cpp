// The Linux side of the camera's file times: the mount's options in the
// kernel's mount table, and the kernel's own zone.
#include "device/FileTimeFrame.h"

#include "device/MountTable.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace kivora
{

std::string KernelTimeSources::MountInfo()
{
    std::ifstream table("/proc/self/mountinfo");
    return std::string{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
}

// The zone the FAT driver reads stamps in when no mount option names one.
// The C library calls the zone argument of gettimeofday obsolete and may
// clear it, so the kernel is asked itself.
int KernelTimeSources::MinutesWest()
{
    timeval now{};
    struct timezone zone
    {
    };
    return syscall(SYS_gettimeofday, &now, &zone) == 0 ? zone.tz_minuteswest : 0;
}

FileTimeFrame DriveTimeFrame(const std::filesystem::path& drive)
{
    KernelTimeSources kernel;
    return DriveTimeFrame(drive, kernel);
}

FileTimeFrame DriveTimeFrame(const std::filesystem::path& drive, KernelTimeSources& kernel)
{
    // An empty drive is the working directory.
    struct stat info;
    if (stat((drive / ".").c_str(), &info) != 0)
        return {};
    const std::string device = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
    const std::vector<Mount> mounts = ParseMountInfo(kernel.MountInfo());
    // Every mount of one file system shows its options.
    const auto mount = std::find_if(mounts.rbegin(), mounts.rend(),
                                    [&](const Mount& each) { return each.device == device; });
    return mount == mounts.rend() ? FileTimeFrame{} : MountTimeFrame(*mount, kernel.MinutesWest());
}

}  // namespace kivora
