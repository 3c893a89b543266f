#include "device/DrivesInTurn.h"

#include "device/DriveFile.h"

#include <algorithm>

namespace kivora
{

namespace
{

// How often the file of the drive at work is copied into the caller's
// CardFile, which the drive's own thread must not reach: that thread may
// outlive it.
constexpr std::chrono::milliseconds kFileNoted{50};

// The write of one drive, waited for within `limit`.
SettingsWrite WriteWithin(const DriveAtLoad& drive, const DriveWriter& write, CardFile& file,
                          std::chrono::milliseconds limit)
{
    CardTask<SettingsWrite> task([drive, write](CardFile& own) { return write(drive, own); });
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!task.Ended(std::min<std::chrono::steady_clock::duration>(kFileNoted, limit)))
    {
        if (const char* at = task.File())
            file = at;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            SettingsWrite unanswered;
            unanswered.failedFile = task.File() ? task.File() : kConfigFileName;
            unanswered.error = make_error_code(DriveError::NoAnswer);
            return unanswered;
        }
    }
    return task.Take();
}

}  // namespace

std::vector<DriveAtLoad> LookAtDrives(const std::vector<std::filesystem::path>& drives, CardFile& file)
{
    file = kVersionFileName;
    std::vector<DriveAtLoad> seen;
    for (const std::filesystem::path& drive : drives)
        seen.push_back({drive, LookAtDrive(drive)});
    return seen;
}

std::vector<SettingsWrite> WriteDrivesInTurn(const std::vector<DriveAtLoad>& drives, const DriveWriter& write,
                                             CardFile& file, std::chrono::milliseconds limit)
{
    std::vector<SettingsWrite> results;
    for (const DriveAtLoad& drive : drives)
        results.push_back(WriteWithin(drive, write, file, limit));
    return results;
}

}  // namespace kivora
