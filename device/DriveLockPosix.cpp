// The POSIX side of a drive's turns: flock on the drive's folder, which
// every writer opens, of whichever user. The kernel keeps such a lock for
// vfat, exFAT and FUSE mounts alike, and lets go of it when its holder ends
// in any way.
#include "device/DriveLock.h"

#include "device/DriveFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace kivora
{

namespace
{

// A wait for the lock is a series of tries: a blocking flock could not be
// given up at the limit.
constexpr auto kTryPause = std::chrono::milliseconds(20);

// Whether the lock is this descriptor's; false while another holds it
// past `deadline`. A folder whose file system takes no locks is written
// without, as before there were turns.
bool LockBy(int folder, std::chrono::steady_clock::time_point deadline)
{
    while (flock(folder, LOCK_EX | LOCK_NB) != 0)
    {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kTryPause);
    }
    return true;
}

}  // namespace

DriveLock::DriveLock(const std::filesystem::path& drive, std::chrono::milliseconds limit) : drive_(drive)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const int folder = open(drive.empty() ? "." : drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    if (LockBy(folder, deadline))
    {
        held_ = folder;
        return;
    }
    close(folder);
    error_ = DriveError::Busy;
}

DriveLock::~DriveLock()
{
    // Closing the only descriptor of the lock lets go of it.
    if (held_ >= 0)
        close(static_cast<int>(held_));
}

}  // namespace kivora
