// Turns between the writers of one camera's drive; no window.
//
// The dialog's OK and --set-clock, which the path unit starts whenever a
// drive comes or goes, may write the same card at once, each from what it
// read before: the later replace would undo the earlier write, and both
// would say they succeeded. So a writer holds the drive's lock from reading
// what it builds on to its last byte, and a later writer waits its turn.
// The lock holds between processes of any users on one computer; a card
// shared over a network is not locked against another computer.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace kivora
{

// How long a writer waits for another's turn to end: longer than a whole
// write to a slow card takes, short enough for a user at OK.
inline constexpr std::chrono::milliseconds kDriveTurnLimit{5000};

class DriveLock
{
public:
    // Waits at most `limit` for the turn of the drive's folder `drive`: the
    // folder itself, however its path is spelt. The turn ends on the thread
    // that took it (a Windows mutex belongs to its thread).
    explicit DriveLock(const std::filesystem::path& drive, std::chrono::milliseconds limit = kDriveTurnLimit);
    ~DriveLock();
    DriveLock(const DriveLock&) = delete;
    DriveLock& operator=(const DriveLock&) = delete;

    const std::filesystem::path& Drive() const { return drive_; }
    // DriveError::Busy when another writer kept the drive past the limit.
    // None once the turn is this writer's, and none where the folder cannot
    // be opened, which the write then meets and reports as its own failure.
    const std::error_code& Error() const { return error_; }

private:
    std::filesystem::path drive_;
    // A descriptor, or a mutex's HANDLE on Windows; -1 when none is held.
    std::intptr_t held_ = -1;
    std::error_code error_;
};

}  // namespace kivora
