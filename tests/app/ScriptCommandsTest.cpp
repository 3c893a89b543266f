// The runs for scripts where they end before any file: the options given
// together, and the drive choices that would need a question.
#include "app/ScriptCommands.h"
#include "device/CameraFiles.h"
#include "device/SettingsRecords.h"
#include "tests/support/CapturedOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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
        // The random number keeps runs at the same time in folders of their own. create_directory
        // gives false for a folder that is already there, so a name used twice ends the test
        // instead of sharing its files.
        folder = fs::temp_directory_path() / ("kivora-cwd-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(fs::create_directory(folder));
        // The stream is a temporary, closed at the end of the statement, so all 32 bytes are on
        // disk before a run can read them.
        std::ofstream(folder / "VER.BIN", std::ios::binary) << std::string(32, '\1');
        previous = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        // Leave the folder before removing it: Windows refuses to delete a process's working
        // directory, and POSIX would leave the next test in one that is gone.
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    fs::path folder;
    fs::path previous;
};

// Each case hands RunScriptCommand a ready answer in place of the drive search, then checks exit
// status, whole output and whether the search was asked for at all.
TEST_F(CameraAsWorkingDirectory, EndsBeforeAnyFileWithoutAUsableDrive)
{
    const struct
    {
        const char* what;
        bool show, setClock;
        std::optional<DriveChoice> choice;
        // 2 is for options that clash, 1 for a run whose options are fine but which has no drive
        // to work on.
        int status;
        // The report, with the drives found.
        const char* report;
        // False only for the clash of options: it must end the run before the drive is looked for,
        // even though the choice on offer there is a usable camera.
        bool chooserCalled;
    } cases[] = {
        {"both options", true, true, DriveChoice{Kind::WorkingDirectory, folder, {}}, 2,
         "Only one of --show, --set-clock and --set can be given\n", false},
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
        // The folder has a VER.BIN, so a run that went on with the working directory would leave a
        // CONFIG.BIN here. The cases share the folder, so one stray write also fails those after
        // it.
        EXPECT_FALSE(fs::exists(folder / "CONFIG.BIN"));
    }
}

// The chooser here would hand over a usable camera, so its never being called shows that options,
// values and the drawing of the mark are all settled before a drive is chosen.
TEST_F(CameraAsWorkingDirectory, OptionsThatDoNotGoTogetherOrBadSettingsWriteNothing)
{
    const struct
    {
        const char* what;
        // Built by a lambda called on the spot, so each case starts from the defaults and shows
        // only the fields it changes.
        StartOptions options;
        int status;
        const char* report;
    } cases[] = {
        {"--set beside --show",
         [] {
             StartOptions o;
             o.show = true;
             o.settings = {"timestamp=on"};
             return o;
         }(),
         2, "Only one of --show, --set-clock and --set can be given\n"},
        {"--json without --show",
         [] {
             StartOptions o;
             o.setClock = o.json = true;
             return o;
         }(),
         2, "--json goes with --show\n"},
        {"--all alone",
         [] {
             StartOptions o;
             o.all = true;
             return o;
         }(),
         2, "--all and --json go with a command: --show, --set-clock or --set\n"},
        {"--all with a DRIVE",
         [] {
             StartOptions o;
             o.setClock = o.all = true;
             o.drive = ".";
             return o;
         }(),
         2, "--all takes no DRIVE: it acts on every camera drive mounted\n"},
        {"a bad value",
         [] {
             StartOptions o;
             // A good setting stands before the bad one: the run must refuse the two together, not
             // act on the first and then stop.
             o.settings = {"timestamp=on", "frame-rate=25"};
             return o;
         }(),
         1,
         "--set frame-rate=25: the values of frame-rate are 10 fps, 15 fps, 30 fps (or 10, 15, 30); "
         "nothing was written\n"},
        // The drawer has said why.
        {"a mark that cannot be drawn",
         [] {
             StartOptions o;
             // The mark text makes the run call the drawer below, whose empty result ends it with
             // status 1 and no message of its own.
             o.settings = {"description-mark=on", "mark-text=Cam"};
             return o;
         }(),
         1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Holds for incomplete commands too, such as --all alone: they have to count as script
        // commands for RunScriptCommand to report them.
        EXPECT_TRUE(IsScriptCommand(c.options));
        bool chooserCalled = false;
        CapturedOutput output;
        const int status = RunScriptCommand(
            c.options,
            [&](const StartOptions&) {
                chooserCalled = true;
                return std::optional<DriveChoice>(DriveChoice{Kind::WorkingDirectory, folder, {}});
            },
            [](const wxString&) { return std::optional<std::vector<uint8_t>>(); });
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(output.captured, c.report);
        EXPECT_FALSE(chooserCalled);
        EXPECT_FALSE(fs::exists(folder / "CONFIG.BIN"));
    }
}

// Camera folders, each with a VER.BIN of its own, for the runs on several.
class CameraFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        top = fs::temp_directory_path() / ("kivora-cams-" + std::to_string(std::random_device{}()));
        ASSERT_TRUE(fs::create_directory(top));
    }
    void TearDown() override { fs::remove_all(top); }

    // A camera with VER.BIN's first five bytes as given, or none.
    fs::path Camera(const char* name, std::optional<std::string> head)
    {
        const fs::path drive = top / name;
        fs::create_directory(drive);
        // The + binds before the <<, so the five bytes and 27 zeros go out as one 32-byte file.
        // Without a head the folder stays empty, a camera whose VER.BIN cannot be read.
        if (head)
            std::ofstream(drive / "VER.BIN", std::ios::binary) << *head + std::string(27, '\0');
        return drive;
    }
    // A file that is not there reads as an empty string, on which substr(6, 5) would throw; hence
    // the size checks before the bytes are compared.
    std::string Read(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Answers with Kind::Ask and all the drives, which without --all would end in the "Several
    // cameras" report. The default drawer is empty, so pass one when the settings include a mark
    // text.
    int Run(const StartOptions& options, const std::vector<fs::path>& drives, const MarkDrawer& drawMark = {})
    {
        return RunScriptCommand(
            options,
            [&](const StartOptions&) {
                return std::optional<DriveChoice>({Kind::Ask, {}, drives});
            },
            drawMark);
    }

    fs::path top;
};

// VGA, 15 fps, 60 s, timestamp and mark on, light on; and a QVGA camera.
const std::string kVga("\0\1\1\3\1", 5);
// The length must be given: the literal holds zero bytes, and without it the string would end at
// the first, leaving three bytes here and none in kVga.
const std::string kQvga("\1\1\1\0\0", 5);

TEST_F(CameraFolders, SetClockOnAllWritesOneRecordToEveryCameraAndNamesTheOneThatFailed)
{
    // The camera without VER.BIN stands in the middle, so the record found on C shows that the run
    // goes on after a failure.
    const std::vector<fs::path> drives = {Camera("A", kVga), Camera("B", std::nullopt), Camera("C", kQvga)};
    StartOptions options;
    options.setClock = options.all = true;
    CapturedOutput output;
    // One failed camera is enough for a failing status, though the other two were written.
    EXPECT_EQ(Run(options, drives), EXIT_FAILURE);
    EXPECT_NE(output.captured.find(PathText(CameraFile(drives[1], kVersionFileName))), wxString::npos)
        << output.captured;
    const std::string a = Read(drives[0] / "CONFIG.BIN"), c = Read(drives[2] / "CONFIG.BIN");
    ASSERT_EQ(a.size(), kConfigRecordSize);
    // The same clock, each camera's own settings.
    EXPECT_EQ(a.substr(0, 6), c.substr(0, 6));
    // Bytes 0 to 5 of the record are the clock and 6 to 10 the settings, which must equal the
    // first five bytes of that camera's VER.BIN.
    EXPECT_EQ(a.substr(6, 5), std::string("\0\1\1\3\1", 5));
    EXPECT_EQ(c.substr(6, 5), std::string("\1\1\1\0\0", 5));
    EXPECT_FALSE(fs::exists(drives[1] / "CONFIG.BIN"));
}

TEST_F(CameraFolders, SetWritesTheChoicesAsOkAndRefusesWhatTheQvgaRuleWouldClear)
{
    const std::vector<fs::path> drives = {Camera("A", kVga), Camera("Q", kQvga)};
    StartOptions options;
    options.all = true;
    options.settings = {"frame-rate=30", "indicator-light=off", "timestamp=on"};
    CapturedOutput output;
    EXPECT_EQ(Run(options, drives), EXIT_FAILURE);
    EXPECT_NE(output.captured.find("Cannot write the camera's settings in '" + PathText(drives[1]) +
                                   "': timestamp=on: the resolution QVGA holds the timestamp off"),
              wxString::npos)
        << output.captured;
    const std::string written = Read(drives[0] / "CONFIG.BIN");
    ASSERT_EQ(written.size(), kConfigRecordSize);
    // From 0 1 1 3 1, frame-rate=30 turns the second byte from 1 to 2 and indicator-light=off the
    // last from 1 to 0. The 3 stays, as the timestamp was already on.
    EXPECT_EQ(written.substr(6, 5), std::string("\0\2\1\3\0", 5));
    const std::optional<ConfigContents> contents = ParseConfigRecord(reinterpret_cast<const uint8_t*>(written.data()),
                                                                     written.size());
    // The clock is read back from the record because the time of the run is not known here.
    // wxDateTime counts months from 0, hence the minus 1 below.
    ASSERT_TRUE(contents);
    // The record as OK builds it for those settings at that clock.
    const ConfigRecord built = BuildConfigRecord(wxDateTime(contents->day, wxDateTime::Month(contents->month - 1),
                                                            contents->year, contents->hour, contents->minute,
                                                            contents->second) +
                                                     wxTimeSpan::Seconds(20),
                                                 contents->settings);
    // The 20 seconds added above must cancel out: a record that says 14:07:09 has to come from
    // building with 14:07:29. Comparing the whole record also covers the byte after the settings.
    EXPECT_EQ(written, std::string(built.begin(), built.end()));
    // One refused setting holds back the whole record: the frame rate and light are not written to
    // the QVGA camera either.
    EXPECT_FALSE(fs::exists(drives[1] / "CONFIG.BIN"));
    // The mark is on for this camera, but no mark text was given, so no picture may appear.
    EXPECT_FALSE(fs::exists(drives[0] / "WM.BIN"));
}

TEST_F(CameraFolders, MarkTextWritesTheDrawnPictureBesideTheSettings)
{
    const fs::path drive = Camera("A", kVga);
    StartOptions options;
    options.drive = drive;
    options.settings = {"mark-text=Cam 7"};
    const std::vector<uint8_t> picture(15360, 0x42);
    wxString drawn;
    // Called directly, not through Run, because the choice must be the given DRIVE and the drawer
    // must note the text it gets.
    EXPECT_EQ(RunScriptCommand(
                  options,
                  [&](const StartOptions&) {
                      return std::optional<DriveChoice>({Kind::Given, drive, {}});
                  },
                  [&](const wxString& text) {
                      drawn = text;
                      return std::optional<std::vector<uint8_t>>(picture);
                  }),
              EXIT_SUCCESS);
    EXPECT_EQ(drawn, "Cam 7");
    EXPECT_EQ(Read(drive / "WM.BIN"), std::string(picture.begin(), picture.end()));
    // kVga already has the mark on, so its five settings bytes come back unchanged beside the new
    // picture.
    EXPECT_EQ(Read(drive / "CONFIG.BIN").substr(6, 5), kVga);
}

}  // namespace

}  // namespace kivora
