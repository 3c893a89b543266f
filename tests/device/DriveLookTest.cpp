// Where the camera's drive is: the folders that look like a camera's drive,
// the looks that may not answer, how Windows names a volume, and whether a
// drive has left its place.
#include "device/DriveDiscovery.h"
#include "device/DriveLetters.h"
#include "device/DrivePresence.h"
#include "device/MountLooks.h"

#include "DriveFolderTest.h"

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;

// A base class name is looked up among types only, so this is the test
// folder and not the function of the same name.
class DriveLookTest : public DriveFolder
{
};

TEST_F(DriveLookTest, AFolderWithoutFatLooksLikeACameraOnlyByItsVersionFile)
{
    const struct
    {
        const char* what;
        void (*make)(const fs::path& file);
        bool camera;
    } cases[] = {
        {"VER.BIN present", [](const fs::path& file) { std::ofstream(file) << "V"; }, true},
        {"VER.BIN absent", [](const fs::path&) {}, false},
        {"a folder named VER.BIN", [](const fs::path& file) { fs::create_directory(file); }, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path folder = PathOf(c.what);
        ASSERT_TRUE(fs::create_directory(folder));
        c.make(folder / "VER.BIN");
        EXPECT_EQ(LooksLikeCameraDrive(folder), c.camera);
    }
}

// Looks that never answer until the test lets them, as a stopped FUSE
// daemon holds a stat.
TEST(LookWithinTest, StuckLooksGiveNothingAndCostOneLimitTogether)
{
    const auto released = std::make_shared<std::promise<void>>();
    const std::shared_future<void> release = released->get_future().share();
    // Held by every look too, until its thread is done with it.
    const auto token = std::make_shared<int>();
    constexpr size_t stuckLooks = 20;
    constexpr auto limit = std::chrono::milliseconds(200);

    const auto stuck = [&token, &release]() -> std::function<bool()> {
        return [token, release] {
            release.wait();
            return true;
        };
    };
    // A stuck look first holds up none of the looks after it.
    std::vector<std::function<bool()>> looks = {stuck(), [token] { return true; }, [token] { return false; }};
    for (size_t n = 1; n < stuckLooks; ++n)
        looks.emplace_back(stuck());
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::optional<bool>> answers = LookWithin(std::move(looks), limit);
    const auto waited = std::chrono::steady_clock::now() - start;

    std::vector<std::optional<bool>> expected = {std::nullopt, true, false};
    expected.resize(2 + stuckLooks);
    EXPECT_EQ(answers, expected);
    // One after the other they would take 4 s.
    EXPECT_LT(waited, std::chrono::seconds(2));

    // Late answers land in what the threads hold, not in the call's frame,
    // which is gone (AddressSanitizer sees it otherwise).
    released->set_value();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (token.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(token.use_count(), 1) << "the looks' threads did not end";
}

// Each look slow, none stuck: one after the other they would take well
// beyond the limit, and the last look would be left out for its place in
// the queue.
TEST(LookWithinTest, SlowLooksAnswerTogether)
{
    const struct
    {
        const char* what;
        size_t looks;
        std::chrono::milliseconds each, limit;
    } cases[] = {
        {"card readers waking up", 8, std::chrono::milliseconds(300), std::chrono::seconds(1)},
        {"many mounts each a little slow", 119, std::chrono::milliseconds(15), std::chrono::seconds(1)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::function<bool()>> looks(c.looks, [each = c.each] {
            std::this_thread::sleep_for(each);
            return false;
        });
        // The camera, which answers at once, looked into last.
        looks.back() = [] { return true; };
        std::vector<std::optional<bool>> expected(c.looks, false);
        expected.back() = true;
        EXPECT_EQ(LookWithin(std::move(looks), c.limit), expected);
    }
}

TEST(LookWithinTest, LooksThatAnswerAreNotKeptWaitingForTheLimit)
{
    std::vector<std::function<bool()>> looks;
    for (int n = 0; n < 4; ++n)
        looks.emplace_back([n] { return n % 2 == 0; });
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::optional<bool>> answers = LookWithin(std::move(looks), std::chrono::seconds(60));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(answers, (std::vector<std::optional<bool>>{true, false, true, false}));
    EXPECT_EQ(LookWithin({}, std::chrono::seconds(60)), std::vector<std::optional<bool>>());
}

TEST(VolumeDisplayNameTest, LabelThenTheLetterAsExplorerShowsThem)
{
    const struct
    {
        const wchar_t* label;
        const wchar_t* root;
        const wchar_t* shown;
    } cases[] = {
        {L"CAM", L"E:\\", L"CAM (E:)"},
        {L"", L"F:\\", L"(F:)"},
        {L"相机 1", L"G:\\", L"相机 1 (G:)"},
        // A volume mounted in a folder keeps its path.
        {L"CAM", L"C:\\mnt\\cam\\", L"CAM (C:\\mnt\\cam)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VolumeDisplayName(c.label, fs::path(c.root)).ToStdWstring(), c.shown) << wxString(c.root);
}

TEST(StillMarkedAsAtLoadTest, WhatMarkedTheDriveAtLoadMustMarkItStill)
{
    const struct
    {
        const char* what;
        DrivePresence atLoad, now;
        bool inPlace;
    } cases[] = {
        {"the camera as it was", {true, true}, {true, true}, true},
        {"pulled, the leftover folder empty", {true, true}, {false, false}, false},
        {"VER.BIN gone from a mount", {true, true}, {false, true}, false},
        {"an empty card pulled", {false, true}, {false, false}, false},
        {"a mount point no longer one, VER.BIN still there", {true, true}, {true, false}, false},
        {"a plain folder as it was", {false, false}, {false, false}, true},
        {"a plain folder that gained VER.BIN", {false, false}, {true, false}, true},
        {"a folder with VER.BIN that is no mount", {true, false}, {true, false}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StillMarkedAsAtLoad(c.atLoad, c.now), c.inPlace);
    }
}

TEST_F(DriveLookTest, LookAtDriveSeesTheVersionFileAndTheMountPoint)
{
    const auto look = [](const fs::path& drive) {
        const DrivePresence presence = LookAtDrive(drive);
        return std::make_pair(presence.versionFile, presence.mountPoint);
    };
    EXPECT_EQ(look(dir_), std::make_pair(false, false));
    Put("VER.BIN", {1, 2, 3});
    EXPECT_EQ(look(dir_), std::make_pair(true, false));
    EXPECT_EQ(look(dir_ / "gone"), std::make_pair(false, false));
    // The root of the file system the scratch folder is on.
    EXPECT_TRUE(LookAtDrive(dir_.root_path()).mountPoint);
}

}  // namespace
}  // namespace kivora
