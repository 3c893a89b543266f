// One OK for several cameras: every drive written in its turn, whatever an
// earlier one did, and a card that does not answer given up at the limit.
#include "device/DrivesInTurn.h"

#include "device/DriveFile.h"

#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

// Checks how WriteDrivesInTurn goes through a list of drives, using fake writers in place of real
// cards. Each test passes drives A, B and C and makes B go wrong, once by a reported failure and
// once by not returning. The results are then read by position, one per drive, to see that A and C
// were written all the same.
SettingsWrite Written()
{
    SettingsWrite written;
    written.settingsWritten = true;
    return written;
}

std::vector<DriveAtLoad> Drives(std::initializer_list<const char*> names)
{
    std::vector<DriveAtLoad> drives;
    for (const char* name : names)
        drives.push_back({name, {}});
    return drives;
}

TEST(DrivesInTurnTest, EachDriveIsWrittenInItsTurnAfterAFailure)
{
    // The writer holds shared pointers to the list and its mutex, so both last as long as any copy
    // of it.
    auto order = std::make_shared<std::vector<std::string>>();
    auto writing = std::make_shared<std::mutex>();
    const DriveWriter write = [order, writing](const DriveAtLoad& drive, CardFile&) {
        std::lock_guard<std::mutex> lock(*writing);
        // The name is noted before the outcome is chosen, so B counts as tried although it fails.
        order->push_back(drive.drive.string());
        SettingsWrite written;
        if (drive.drive == "B")
        {
            written.failedFile = kConfigFileName;
            written.error = make_error_code(DriveError::ReadOnly);
            return written;
        }
        return Written();
    };
    CardFile file{nullptr};
    const std::vector<SettingsWrite> results = WriteDrivesInTurn(Drives({"A", "B", "C"}), write, file);

    EXPECT_EQ(*order, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].Done());
    EXPECT_EQ(results[1].failedFile, kConfigFileName);
    EXPECT_EQ(results[1].error, DriveError::ReadOnly);
    EXPECT_TRUE(results[2].Done());
}

TEST(DrivesInTurnTest, ACardThatDoesNotAnswerIsLeftAtTheLimitAndTheNextIsWritten)
{
    // B holds its write at WM.BIN until the test lets it go.
    auto release = std::make_shared<std::promise<void>>();
    // A shared_future can be copied along with the writer, which a plain future cannot.
    std::shared_future<void> released = release->get_future().share();
    const DriveWriter write = [released](const DriveAtLoad& drive, CardFile& file) {
        if (drive.drive == "B")
        {
            // Set before the wait, since a writer that is stuck cannot return a file name; the
            // result for B is expected to name this file.
            file = kMarkFileName;
            released.wait();
        }
        return Written();
    };
    CardFile file{nullptr};
    const std::vector<SettingsWrite> results = WriteDrivesInTurn(Drives({"A", "B", "C"}), write, file,
                                                                 std::chrono::milliseconds(300));
    // Let go only after the call has returned, so B cannot have answered within the 300 ms.
    // Without this the held writer would go on waiting.
    release->set_value();

    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].Done());
    // B's writer would return Written() once let go, but its result was already settled at the
    // limit.
    EXPECT_FALSE(results[1].settingsWritten);
    EXPECT_EQ(results[1].failedFile, kMarkFileName);
    EXPECT_EQ(results[1].error, DriveError::NoAnswer);
    EXPECT_EQ(ReasonText(results[1].error), "the camera's card does not answer");
    EXPECT_TRUE(results[2].Done());
}

}  // namespace
}  // namespace kivora
