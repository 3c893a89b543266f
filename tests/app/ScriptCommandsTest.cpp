// The runs for scripts where they end before any file: the options given
// together, and the drive choices that would need a question.
#include "app/ScriptCommands.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;
using Kind = DriveChoice::Kind;

// The working directory is a camera's drive with settings: a run that took
// the empty drive of a question for the working directory would read them
// and set the clock there.
class CameraAsWorkingDirectory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("kivora-cwd-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(fs::create_directory(folder));
        std::ofstream(folder / "VER.BIN", std::ios::binary) << std::string(32, '\1');
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path previous;
};

TEST_F(CameraAsWorkingDirectory, EndsBeforeAnyFileWithoutAUsableDrive)
{
    const struct
    {
        const char* what;
        bool show, setClock;
        std::optional<DriveChoice> choice;
        int status;
        // The report, with the drives found.
        const char* report;
        bool chooserCalled;
    } cases[] = {
        {"both options", true, true, DriveChoice{Kind::WorkingDirectory, folder, {}}, 2,
         "--show and --set-clock cannot be given together\n", false},
        {"several cameras", false, true, DriveChoice{Kind::Ask, {}, {"/media/me/CAM A", "/media/me/CAM B"}}, 1,
         "Several cameras are connected; name one of them as DRIVE:\n  /media/me/CAM A\n  /media/me/CAM B\n", true},
        {"no camera, started from home", true, false, DriveChoice{Kind::Browse, "/media/me", {}}, 1,
         "No camera's drive is mounted; name its folder as DRIVE\n", true},
        // The choice has reported the DRIVE itself.
        {"a DRIVE that cannot be used", false, true, std::nullopt, 1, "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        StartOptions options;
        options.show = c.show;
        options.setClock = c.setClock;
        bool chooserCalled = false;
        CapturedOutput output;
        const int status = RunScriptCommand(options, [&](const StartOptions&) {
            chooserCalled = true;
            return c.choice;
        });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(output.captured, c.report);
        EXPECT_EQ(chooserCalled, c.chooserCalled);
        EXPECT_FALSE(fs::exists(folder / "CONFIG.BIN"));
    }
}

}  // namespace

}  // namespace kivora
