// Turns between the writers of one camera's drive, on every system: the
// waits between threads here, those between processes and users in the
// command line's and the dialog's tests.
#include "device/DriveFile.h"
#include "device/DriveLock.h"

#include "DriveFolderTest.h"

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;

using namespace std::chrono_literals;

using DriveLockTest = DriveFolder;

// What a writer on another thread makes of the drive `drive` while this
// thread holds its turn: a Windows mutex lets its own thread in again.
std::error_code TurnElsewhere(const fs::path& drive, std::chrono::milliseconds limit)
{
    return std::async(std::launch::async, [&] { return DriveLock(drive, limit).Error(); }).get();
}

TEST_F(DriveLockTest, TheSameFolderByAnyPathWaitsAndIsRefusedAtTheLimit)
{
    ASSERT_TRUE(fs::create_directory(PathOf("other")));
    const DriveLock turn(dir_);
    ASSERT_FALSE(turn.Error());
    const struct
    {
        const char* what;
        fs::path drive;
        bool refused;
    } cases[] = {
        {"the same path", dir_, true},
        {"the folder through its own dot", dir_ / ".", true},
        {"the folder through a folder inside and back", PathOf("other") / "..", true},
        {"another folder", PathOf("other"), false},
        // The write itself then meets the missing folder.
        {"a folder that is not there", PathOf("gone"), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::error_code error = TurnElsewhere(c.drive, 100ms);
        EXPECT_EQ(error, c.refused ? make_error_code(DriveError::Busy) : std::error_code());
    }
}

// The next writer takes the turn as soon as the first lets go, and not
// before: it sees everything the first did in its turn.
TEST_F(DriveLockTest, TheNextWriterFollowsWhenTheFirstLetsGo)
{
    std::atomic<bool> firstDone{false};
    std::future<bool> next;
    {
        const DriveLock first(dir_);
        ASSERT_FALSE(first.Error());
        next = std::async(std::launch::async, [&] {
            const DriveLock turn(dir_, 10s);
            return !turn.Error() && firstDone.load();
        });
        // Time for the next writer to begin its wait.
        std::this_thread::sleep_for(100ms);
        firstDone = true;
    }
    EXPECT_TRUE(next.get());
    // And the turn is free again once that writer is done.
    EXPECT_FALSE(TurnElsewhere(dir_, 0ms));
}

}  // namespace
}  // namespace kivora
