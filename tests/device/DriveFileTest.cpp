#include "device/CameraFiles.h"
#include "device/DriveFile.h"
#include "device/DriveLock.h"

#include "DriveFolderTest.h"
#include "RecordingSteps.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

// The writer and reader on every system: the same cases on Linux and
// under Wine.
namespace kivora
{
namespace
{

namespace fs = std::filesystem;

using ReadFileHeadTest = DriveFolder;

TEST_F(ReadFileHeadTest, ReadsUpToTheLimit)
{
    const struct
    {
        const char* name;
        size_t fileSize, maxBytes, expected;
    } cases[] = {
        {"longer file", 40, 32, 32},
        {"exact size", 32, 32, 32},
        {"short file", 10, 32, 10},
        {"empty file", 0, 32, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Put("VER.BIN", Pattern(c.fileSize));
        std::vector<uint8_t> out;
        ASSERT_TRUE(ReadFileHead(PathOf("VER.BIN"), c.maxBytes, out));
        const std::vector<uint8_t> all = Pattern(c.fileSize);
        EXPECT_EQ(out, std::vector<uint8_t>(all.begin(), all.begin() + c.expected));
    }
}

struct FaultCase
{
    const char* name;
    Step step;
    int error;
};

// Names the case in gtest's messages.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteFaultTest : public DriveFolder, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(WriteFaultTest, FailureLeavesOldFileAndNoTemporaryAndSaysWhy)
{
    const std::vector<uint8_t> old = Pattern(12);
    Put("CONFIG.BIN", old);
    RecordingSteps steps(GetParam().step, GetParam().error);

    const std::vector<uint8_t> fresh(64, 0xAB);
    std::error_code error;
    EXPECT_FALSE(WriteInFolder(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error, steps));

    EXPECT_EQ(error, Error(GetParam().error));
    EXPECT_EQ(Contents("CONFIG.BIN"), old);
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
    EXPECT_EQ(steps.closed, steps.opened);
}

// The failures that no single step of the recorded sequence makes (each
// step failing once is EveryStepFailingInTurnLeavesWholeFiles'): every
// scratch name taken, and an error after a short write.
INSTANTIATE_TEST_SUITE_P(BeyondOneStep, WriteFaultTest,
                         ::testing::Values(FaultCase{"CreateNameAlwaysTaken", Step::Create, EEXIST},
                                           FaultCase{"ShortWriteThenError", Step::ShortWrite, EIO}),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

using WriteFileAtomicallyTest = DriveFolder;

// A card filled to the last cluster has no room for the new copy: a file of
// the same size is rewritten over its own bytes, any other is refused with
// the old one intact, and so is one with a second name (a hard link, which
// may lead anywhere), also when it got that name after the writer looked:
// rewriting it would change the other file too.
TEST_F(WriteFileAtomicallyTest, FullCardRewritesSameSizeInPlace)
{
    enum class Link
    {
        none,
        before,
        asOpened
    };
    const struct
    {
        const char* name;
        Step full;
        size_t oldSize;
        Link link;
        bool written;
    } cases[] = {
        {"no room for the name", Step::Create, 12, Link::none, true},
        {"no room for the bytes", Step::Write, 12, Link::none, true},
        {"no room after a short write", Step::ShortWrite, 12, Link::none, true},
        {"larger file", Step::Write, 10, Link::none, false},
        {"smaller file", Step::Create, 20, Link::none, false},
        {"a file with another name", Step::Create, 12, Link::before, false},
        {"another name given as it is opened", Step::Create, 12, Link::asOpened, false},
    };
    const std::vector<uint8_t> fresh(12, 0xAB);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> old = Pattern(c.oldSize);
        Put("CONFIG.BIN", old);
        const auto link = [&] { fs::create_hard_link(PathOf("CONFIG.BIN"), PathOf("thesis.odt")); };
        if (c.link == Link::before)
            link();
        RecordingSteps steps(c.full, ENOSPC);
        steps.beforeStep = [&](const std::string& step) {
            if (c.link == Link::asOpened && step == "OpenExisting")
                link();
        };

        std::error_code error;
        EXPECT_EQ(WriteInFolder(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error, steps), c.written);

        EXPECT_EQ(Contents("CONFIG.BIN"), c.written ? fresh : old);
        if (!c.written)
        {
            EXPECT_EQ(error, DriveError::CardFull);
            EXPECT_EQ(error.message(), "the camera's card is full");
            EXPECT_EQ(steps.inPlace, 0);
        }
        if (c.link != Link::none)
        {
            EXPECT_EQ(Contents("thesis.odt"), old);
            fs::remove(PathOf("thesis.odt"));
        }
        EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
        EXPECT_EQ(steps.closed, steps.opened);
    }

    // No room even over its own bytes: still a full card, in words the user
    // can act on.
    Put("CONFIG.BIN", Pattern(12));
    RecordingSteps steps(Step::Create, ENOSPC);
    steps.inPlaceError = ENOSPC;
    std::error_code error;
    EXPECT_FALSE(WriteInFolder(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error, steps));
    EXPECT_EQ(error, DriveError::CardFull);
    EXPECT_EQ(steps.inPlace, 1);
    EXPECT_EQ(Contents("CONFIG.BIN"), Pattern(12));
    EXPECT_EQ(steps.closed, steps.opened);
}

// The process id in the 8 hex digits of a scratch name.
std::string HexProcessId()
{
    char text[9];
    std::snprintf(text, sizeof text, "%08lX", CurrentProcessId());
    return text;
}

// Only a scratch file named exactly as the writer names them (in 8.3, as
// msdos shows them in small letters too, or as earlier versions named the
// copies of the file being written) counts as a leftover, and it goes only
// when its writer is gone: a process still running, such as a second run
// writing now, keeps its file.
TEST_F(WriteFileAtomicallyTest, OnlyScratchFilesOfWritersGoneAreRemoved)
{
    const std::string running = std::to_string(CurrentProcessId());
    const std::map<std::string, std::string> gone = {{"CONFIG.BIN.kivora-4294967295-17.tmp", "4294967295"},
                                                     {"CONFIG.BIN.kivora-4294967294-0.tmp", "4294967294"},
                                                     {"FFFFFFFF.~11", "4294967295"},
                                                     {"fffffffe.~a0", "4294967294"}};
    const std::set<std::string> live = {"CONFIG.BIN.kivora-" + running + "-7.tmp", HexProcessId() + ".~F7"};
    const std::set<std::string> alike = {"holiday.kivora-2024-06.tmp",
                                         "WM.BIN.kivora-4294967295-1.tmp",
                                         "CONFIG.BIN.kivora-2024-06.tmp",
                                         "CONFIG.BIN.kivora-02024-6.tmp",
                                         "CONFIG.BIN.kivora-0-6.tmp",
                                         "thesis.odt.kivora-1-2.tmp",
                                         "CONFIG.BIN.kivora-x-0.tmp",
                                         "CONFIG.BIN.kivora-1-.tmp",
                                         "CONFIG.BIN.kivora--1.tmp",
                                         "CONFIG.BIN.kivora-12345678901-0.tmp",
                                         "CONFIG.BIN.kivora-1-2.tmp.txt",
                                         ".kivora-1-2.tmp",
                                         "00000000.~00",
                                         "FFFFFFF.~11",
                                         "FFFFFFFFF.~11",
                                         "FFFFFFFG.~11",
                                         "FFFFFFFF.~1",
                                         "FFFFFFFF.~111",
                                         "FFFFFFFF.~1G",
                                         "FFFFFFFF.K11",
                                         "20240601.MOV",
                                         "CONFIG~1.BIN",
                                         "VER.BIN"};
    for (const std::string& name : alike)
        Put(name, Pattern(5));
    for (const auto& [name, writer] : gone)
        Put(name, Pattern(5));
    for (const std::string& name : live)
        Put(name, Pattern(5));
    RecordingSteps steps;
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    ASSERT_TRUE(WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error, steps)) << error.message();

    std::set<std::string> examined, expected;
    for (const std::string& step : steps.taken)
        if (step.rfind("RemoveAbandoned ", 0) == 0)
            examined.insert(step);
    for (const auto& [name, writer] : gone)
        expected.insert("RemoveAbandoned " + name + " " + writer);
    for (const std::string& name : live)
        expected.insert("RemoveAbandoned " + name + " " + running);
    EXPECT_EQ(examined, expected);
    std::set<std::string> left = alike;
    left.insert(live.begin(), live.end());
    left.insert("CONFIG.BIN");
    EXPECT_EQ(Names(), left);
}

// A card mounted as msdos keeps only 8.3 names: it shortened a longer
// scratch name to the camera's own file's. Each scratch file has a name of
// its own in 8 and 3 letters, and the next write still finds a free one.
TEST_F(WriteFileAtomicallyTest, ScratchNamesFitAnEightThreeCard)
{
    RecordingSteps steps;
    const std::vector<uint8_t> record(12, 1);
    std::error_code error;
    for (const char* name : {"CONFIG.BIN", "CONFIG.BIN", "WM.BIN"})
        ASSERT_TRUE(WriteInFolder(PathOf(name), record.data(), record.size(), error, steps)) << error.message();

    ASSERT_EQ(steps.scratchNames.size(), 3u);
    const std::regex shortName("[0-9A-F]{8}\\.~[0-9A-F]{2}");
    for (const fs::path& name : steps.scratchNames)
    {
        EXPECT_TRUE(std::regex_match(name.u8string(), shortName)) << name;
        EXPECT_EQ(name.u8string().substr(0, 8), HexProcessId()) << name;
    }
    EXPECT_EQ(std::set<fs::path>(steps.scratchNames.begin(), steps.scratchNames.end()).size(), 3u);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "WM.BIN"}));
}

// Another run that makes its scratch file under the same name an instant
// before (the same process id in another process namespace) keeps it: the
// name is taken, not the file, and the write goes on under the next.
TEST_F(WriteFileAtomicallyTest, ANameTakenMeanwhileIsNotOverwritten)
{
    class Crowded : public FileWriteSteps
    {
    public:
        std::error_code Create(const WriteTarget& target, const fs::path& name, Handle& handle, Handle& claim) override
        {
            if (taken.empty())
            {
                taken = name.u8string();
                std::ofstream(target.folderPath / name) << "another run's";
            }
            return FileWriteSteps::Create(target, name, handle, claim);
        }
        std::string taken;
    } steps;
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    ASSERT_TRUE(WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error, steps)) << error.message();

    EXPECT_EQ(Contents("CONFIG.BIN"), record);
    const std::vector<uint8_t> other = Contents(steps.taken);
    EXPECT_EQ(std::string(other.begin(), other.end()), "another run's");
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", steps.taken}));
}

// Replaces an existing file or makes a new one, with exactly the bytes
// given: line ends are not translated, and a folder named in any script
// works.
TEST_F(WriteFileAtomicallyTest, ReplacesOrCreatesAsAPlainFile)
{
    std::vector<uint8_t> lineEnds(15360, 0x0A);
    for (size_t i = 0; i < lineEnds.size(); i += 3)
        lineEnds[i] = 0x0D;
    const fs::path camera = fs::u8path(u8"K\u00e4mera \u76f8\u673a");
    ASSERT_TRUE(fs::create_directory(dir_ / camera));
    const struct
    {
        const char* name;
        std::string file;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"replaced", "WM.BIN", Pattern(15360)},
        {"created", "CONFIG.BIN", Pattern(12)},
        {"line ends", "LINES.BIN", lineEnds},
        {"non-ASCII folder", (camera / "CONFIG.BIN").u8string(), Pattern(12)},
    };
    Put("WM.BIN", Pattern(100));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / fs::u8path(c.file);
        std::error_code error;
        EXPECT_TRUE(WriteInFolder(path, c.bytes.data(), c.bytes.size(), error)) << error.message();
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "LINES.BIN", "WM.BIN", camera.u8string()}));
    EXPECT_EQ(fs::directory_iterator(dir_ / camera)->path().filename(), "CONFIG.BIN");
}

TEST_F(WriteFileAtomicallyTest, MissingFolderInsideTheDriveSaysSo)
{
    const std::vector<uint8_t> record(12, 1);
    FileWriteSteps steps;
    const DriveFolderForWrite drive(dir_, steps);
    const std::error_code error = WriteFileAtomically(drive, fs::path("gone") / "CONFIG.BIN", record.data(),
                                                      record.size());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // In the system's own words, which the test of each system checks.
    EXPECT_FALSE(ReasonText(error).empty());
}

// Short writes, interrupted calls and a clashing temporary name are all
// retried, not reported; an interrupted close is not repeated, as the
// descriptor is gone whatever close says.
TEST_F(WriteFileAtomicallyTest, RetriesWhatTheSystemAllows)
{
    class Unlucky : public FileWriteSteps
    {
    public:
        std::error_code OpenDrive(const fs::path& drive, Handle& folder) override
        {
            return Once(openDrive_) ? Error(EINTR) : FileWriteSteps::OpenDrive(drive, folder);
        }
        std::error_code Create(const WriteTarget& target, const fs::path& name, Handle& handle, Handle& claim) override
        {
            if (creates_++ == 0)
                return Error(EEXIST);
            return Once(create_) ? Error(EINTR) : FileWriteSteps::Create(target, name, handle, claim);
        }
        std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written) override
        {
            if (writes_++ % 5 == 1)
                return Error(EINTR);
            return FileWriteSteps::Write(handle, data, std::min<size_t>(size, 7), written);
        }
        std::error_code Sync(Handle handle) override
        {
            return Once(sync_) ? Error(EINTR) : FileWriteSteps::Sync(handle);
        }
        std::error_code Close(Handle handle) override
        {
            ++closes;
            FileWriteSteps::Close(handle);
            return Error(EINTR);
        }
        std::error_code Replace(const WriteTarget& target, const fs::path& name) override
        {
            return Once(replace_) ? Error(EINTR) : FileWriteSteps::Replace(target, name);
        }
        std::error_code SyncFolder(const WriteTarget& target) override
        {
            return Once(syncFolder_) ? Error(EINTR) : FileWriteSteps::SyncFolder(target);
        }

        int closes = 0;

    private:
        static bool Once(bool& done) { return !std::exchange(done, true); }

        bool openDrive_ = false, create_ = false, sync_ = false, replace_ = false, syncFolder_ = false;
        int creates_ = 0;
        int writes_ = 0;
    } steps;
    const std::vector<uint8_t> picture = Pattern(1000);

    std::error_code error;
    ASSERT_TRUE(WriteInFolder(PathOf("WM.BIN"), picture.data(), picture.size(), error, steps)) << error.message();

    EXPECT_EQ(Contents("WM.BIN"), picture);
    EXPECT_EQ(Names(), std::set<std::string>{"WM.BIN"});
    EXPECT_EQ(steps.closes, 1);
}

TEST_F(WriteFileAtomicallyTest, TargetThatIsAFolderStays)
{
    ASSERT_TRUE(fs::create_directory(PathOf("CONFIG.BIN")));
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    EXPECT_FALSE(WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error));

    EXPECT_TRUE(fs::is_directory(PathOf("CONFIG.BIN")));
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
}

// OK and --set-clock: both files through the one folder held open, each
// step in its place. Leaving any out (the sync of the file or the folder,
// the check that the drive is still there) fails here.
class CameraSettingsTest : public DriveFolder
{
protected:
    void SetUp() override
    {
        DriveFolder::SetUp();
        Put("VER.BIN", Pattern(32));
        Put("CONFIG.BIN", oldConfig);
    }

    SettingsWrite Write(RecordingSteps& steps, bool withMark = true)
    {
        return WriteCameraSettings(DriveLock(dir_), atLoad, config, withMark ? &mark : nullptr, steps);
    }

    // VER.BIN in a folder that is no mount point.
    const DrivePresence atLoad{true, false};
    const std::vector<uint8_t> oldConfig = Pattern(12);
    const ConfigRecord config{24, 3, 5, 14, 7, 9, 0, 1, 1, 1, 1, 0xBE};
    const std::vector<uint8_t> mark = std::vector<uint8_t>(15360, 0x80);
};

TEST_F(CameraSettingsTest, EveryStepInItsOrder)
{
    const std::vector<std::string> oneFile = {"Create",  "Write",   "Sync",       "Close",
                                              "Replace", "Unclaim", "SyncFolder", "PathLeadsToHeldFolder"};
    std::vector<std::string> both = {"OpenDrive", "LookAtHeldFolder", "Resolve CONFIG.BIN"};
    both.insert(both.end(), oneFile.begin(), oneFile.end());
    both.push_back("Resolve WM.BIN");
    both.insert(both.end(), oneFile.begin(), oneFile.end());
    both.push_back("CloseDrive");
    RecordingSteps steps;

    const SettingsWrite written = Write(steps);

    EXPECT_TRUE(written.Done());
    EXPECT_TRUE(written.settingsWritten);
    EXPECT_EQ(steps.taken, both);
    EXPECT_EQ(Contents("CONFIG.BIN"), std::vector<uint8_t>(config.begin(), config.end()));
    EXPECT_EQ(Contents("WM.BIN"), mark);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));

    // A full card: CONFIG.BIN over its own bytes, then its folder synced and
    // the drive checked all the same.
    RecordingSteps full(Step::Create, ENOSPC);
    EXPECT_TRUE(Write(full, false).Done());
    EXPECT_EQ(full.taken, (std::vector<std::string>{"OpenDrive", "LookAtHeldFolder", "Resolve CONFIG.BIN", "Create",
                                                    "OpenExisting", "Write", "Sync", "Close", "SyncFolder",
                                                    "PathLeadsToHeldFolder", "CloseDrive"}));
}

// A folder that no longer looks as it did at load (the card pulled, its
// empty mount point left) takes nothing, and nothing is tried in it.
TEST_F(CameraSettingsTest, AFolderNoLongerTheCamerasTakesNothing)
{
    const struct
    {
        const char* what;
        DrivePresence atLoad;
        bool removeVersion;
    } cases[] = {
        {"VER.BIN gone", {true, false}, true},
        {"no longer a mount point", {false, true}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.removeVersion)
            fs::remove(PathOf("VER.BIN"));
        RecordingSteps steps;
        const SettingsWrite written = WriteCameraSettings(DriveLock(dir_), c.atLoad, config, &mark, steps);
        EXPECT_TRUE(written.driveLeft);
        EXPECT_FALSE(written.settingsWritten);
        EXPECT_EQ(steps.taken, (std::vector<std::string>{"OpenDrive", "LookAtHeldFolder", "CloseDrive"}));
        EXPECT_EQ(Contents("CONFIG.BIN"), oldConfig);
        EXPECT_FALSE(fs::exists(PathOf("WM.BIN")));
    }
    // A drive folder that is gone altogether.
    RecordingSteps steps;
    EXPECT_TRUE(WriteCameraSettings(DriveLock(PathOf("gone")), atLoad, config, &mark, steps).driveLeft);
}

// Another writer's turn kept past the limit: nothing is tried, and the
// write fails for CONFIG.BIN, never reporting a write it did not make.
TEST_F(CameraSettingsTest, ATurnAnotherWriterKeptWritesNothing)
{
    const DriveLock other(dir_);
    ASSERT_FALSE(other.Error());
    // Refused on a thread of its own, as a Windows mutex lets its own thread in.
    std::optional<DriveLock> refused;
    std::thread([&] { refused.emplace(dir_, std::chrono::milliseconds(50)); }).join();
    ASSERT_EQ(refused->Error(), DriveError::Busy);
    RecordingSteps steps;

    const SettingsWrite written = WriteCameraSettings(*refused, atLoad, config, &mark, steps);

    EXPECT_FALSE(written.Done());
    EXPECT_STREQ(written.failedFile, kConfigFileName);
    EXPECT_EQ(written.error, DriveError::Busy);
    EXPECT_FALSE(written.settingsWritten);
    EXPECT_TRUE(steps.taken.empty());
    EXPECT_EQ(Contents("CONFIG.BIN"), oldConfig);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "VER.BIN"}));
}

// A card pulled or unmounted at any point, whatever its driver then says:
// the write ends with the drive removed, never with success, and says
// whether the settings got there.
TEST_F(CameraSettingsTest, APullAtAnyStepIsNamedAsOne)
{
    const struct
    {
        const char* what;
        std::string pullBefore;
        int pullError;
        const char* failedFile;
        std::error_code expected;
        bool settingsWritten;
    } cases[] = {
        {"gone as the folder is opened", "OpenDrive", ENOENT, nullptr, {}, false},
        {"gone as the settings are written", "Write", EIO, "CONFIG.BIN", DriveError::DriveRemoved, false},
        {"its FUSE driver cut off", "Create", ENOTCONN, "CONFIG.BIN", DriveError::DriveRemoved, false},
        {"unmounted lazily under the write", "Sync", 0, "CONFIG.BIN", DriveError::DriveRemoved, false},
        {"gone before the folder's sync", "SyncFolder", EIO, "CONFIG.BIN", DriveError::DriveRemoved, false},
        {"gone on FAT16, which then says it has no room", "Create", ENOSPC, "CONFIG.BIN", DriveError::DriveRemoved,
         false},
        {"gone between the files", "Resolve WM.BIN", ENODEV, "WM.BIN", DriveError::DriveRemoved, true},
        {"unmounted lazily between the files", "Resolve WM.BIN", 0, "WM.BIN", DriveError::DriveRemoved, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Put("CONFIG.BIN", oldConfig);
        fs::remove(PathOf("WM.BIN"));
        RecordingSteps steps;
        steps.pullBefore = c.pullBefore;
        steps.pullError = c.pullError;

        const SettingsWrite written = Write(steps);

        EXPECT_FALSE(written.Done());
        EXPECT_EQ(written.driveLeft, !c.failedFile);
        EXPECT_STREQ(written.failedFile, c.failedFile);
        if (c.failedFile)
        {
            EXPECT_EQ(written.error, c.expected);
        }
        EXPECT_EQ(written.settingsWritten, c.settingsWritten);
        EXPECT_EQ(steps.closed, steps.opened);
        for (const std::string& name : Names())
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
    EXPECT_EQ(ReasonText(DriveError::Unsynced), "the new file may not have reached the card; press OK again");
}

// A folder that cannot be opened for a reason a pull gives is the drive
// gone; any other reason is the failure of the settings' file.
TEST_F(CameraSettingsTest, AFolderGoneWithItsCardIsNamedAsSuch)
{
    for (const int pulled : {ENOENT, ENODEV, ENXIO, EIO, ENOTCONN, EROFS})
    {
        SCOPED_TRACE(pulled);
        RecordingSteps steps;
        steps.pullBefore = "OpenDrive";
        steps.pullError = pulled;
        EXPECT_TRUE(Write(steps).driveLeft);
    }
    RecordingSteps steps(Step::OpenDrive, EACCES);
    const SettingsWrite written = Write(steps);
    EXPECT_FALSE(written.driveLeft);
    EXPECT_STREQ(written.failedFile, "CONFIG.BIN");
    EXPECT_EQ(written.error, Error(EACCES));
}

// Each step of the whole write fails in turn: on a card still there, with
// the error of the table (EIO unless it names another), and as a pull (the
// card gone from that step on, its driver saying "no space" as FAT16's
// does). The write then fails for the file at work, with the step's own
// error where the card is still there and as a pull where it is not, never
// as a full card; each file is the old one until its replace and the new
// one after it, no scratch file is left and every file opened is closed.
TEST_F(CameraSettingsTest, EveryStepFailingInTurnLeavesWholeFiles)
{
    RecordingSteps clean;
    ASSERT_TRUE(Write(clean).Done());
    const std::vector<std::string> sequence = clean.taken;
    const auto at = [&](const std::string& step, size_t from = 0) {
        return static_cast<size_t>(std::find(sequence.begin() + from, sequence.end(), step) - sequence.begin());
    };
    const size_t configReplaced = at("Replace");
    const size_t markFrom = at("Resolve WM.BIN");
    const size_t markReplaced = at("Replace", markFrom);
    ASSERT_LT(markReplaced, sequence.size());
    const std::vector<uint8_t> newConfig(config.begin(), config.end());
    // Steps with nothing to report; a pull at the last comes after the write.
    const std::set<std::string> cannotFail = {"LookAtHeldFolder", "Unclaim", "CloseDrive"};
    // EIO of the drive's folder would be a pull; a cross-device replace is
    // what a link to another file system gives.
    const std::map<std::string, int> failsWith = {
        {"OpenDrive", EACCES}, {"Resolve CONFIG.BIN", EACCES}, {"Create", EACCES}, {"Replace", EXDEV}};
    // A replaced file whose folder's sync failed, and a drive whose path no
    // longer leads to its folder, are reported as such.
    const std::map<std::string, std::error_code> reportedAs = {{"SyncFolder", DriveError::Unsynced},
                                                               {"PathLeadsToHeldFolder", DriveError::DriveRemoved}};
    for (size_t k = 0; k < sequence.size(); ++k)
    {
        for (const bool pull : {false, true})
        {
            // A pull before the folder is held is the test above's.
            if (pull && k == 0)
                continue;
            const std::string& step = sequence[k];
            SCOPED_TRACE(step + " at " + std::to_string(k) + (pull ? ", pulled" : ", failing"));
            Put("CONFIG.BIN", oldConfig);
            fs::remove(PathOf("WM.BIN"));
            RecordingSteps steps;
            (pull ? steps.pullAt : steps.failAt) = static_cast<int>(k);
            steps.pullError = ENOSPC;
            steps.failError = failsWith.count(step) ? failsWith.at(step) : EIO;

            const SettingsWrite written = Write(steps);

            const bool passes = pull ? k + 1 == sequence.size() : cannotFail.count(step) > 0;
            EXPECT_EQ(written.Done(), passes);
            if (!passes)
            {
                const std::error_code expected = pull                     ? make_error_code(DriveError::DriveRemoved)
                                                 : reportedAs.count(step) ? reportedAs.at(step)
                                                                          : Error(steps.failError);
                EXPECT_FALSE(written.driveLeft);
                EXPECT_STREQ(written.failedFile, k < markFrom ? kConfigFileName : kMarkFileName);
                EXPECT_EQ(written.error, expected) << written.error.message();
                EXPECT_EQ(written.settingsWritten, k >= markFrom);
            }
            EXPECT_EQ(Contents("CONFIG.BIN"), passes || k > configReplaced ? newConfig : oldConfig);
            const bool markWritten = passes || k > markReplaced;
            EXPECT_EQ(fs::exists(PathOf("WM.BIN")), markWritten);
            if (markWritten)
            {
                EXPECT_EQ(Contents("WM.BIN"), mark);
            }
            for (const std::string& name : Names())
                EXPECT_TRUE(name == "CONFIG.BIN" || name == "VER.BIN" || name == "WM.BIN") << name;
            EXPECT_EQ(steps.closed, steps.opened);
        }
    }
}

}  // namespace
}  // namespace kivora
