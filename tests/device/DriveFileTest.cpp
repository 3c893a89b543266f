#include "device/DriveFile.h"

#include "DriveFolderTest.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The writer and reader on every system: the same cases on Linux and
// under Wine.
namespace kivora {
namespace {

namespace fs = std::filesystem;

using ReadFileHeadTest = DriveFolder;

TEST_F(ReadFileHeadTest, ReadsUpToTheLimit)
{
    const struct {
        const char* name;
        size_t fileSize, maxBytes, expected;
    } cases[] = {
        {"longer file", 40, 32, 32},
        {"exact size", 32, 32, 32},
        {"short file", 10, 32, 10},
        {"empty file", 0, 32, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("VER.BIN", Pattern(c.fileSize));
        std::vector<uint8_t> out;
        ASSERT_TRUE(ReadFileHead(PathOf("VER.BIN"), c.maxBytes, out));
        const std::vector<uint8_t> all = Pattern(c.fileSize);
        EXPECT_EQ(out, std::vector<uint8_t>(all.begin(), all.begin() + c.expected));
    }
}

enum class Step { Resolve, Create, Write, ShortWrite, Sync, Close, Replace, None };

std::error_code Error(int code)
{
    return {code, std::generic_category()};
}

// Real steps with one of them failing.
class FaultySteps : public FileWriteSteps {
public:
    FaultySteps(Step failing, int error) : failing_(failing), error_(Error(error)) {}

    std::error_code Resolve(const fs::path& target, Place& place) override
    {
        return failing_ == Step::Resolve ? error_ : FileWriteSteps::Resolve(target, place);
    }

    std::error_code Create(const Place& place, const fs::path& name, Handle& handle) override
    {
        if (failing_ == Step::Create)
            return error_;
        const std::error_code error = FileWriteSteps::Create(place, name, handle);
        opened += !error;
        return error;
    }

    std::error_code OpenExisting(const Place& place, Handle& handle) override
    {
        const std::error_code error = FileWriteSteps::OpenExisting(place, handle);
        opened += !error;
        inPlace += !error;
        return error;
    }

    std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written) override
    {
        // Rewriting in place needs no new room: only the new copy fails.
        if (inPlace == 0 && (failing_ == Step::Write || (failing_ == Step::ShortWrite && wroteOnce_)))
            return error_;
        wroteOnce_ = true;
        const bool halve = failing_ == Step::ShortWrite && inPlace == 0;
        return FileWriteSteps::Write(handle, data, halve ? size / 2 : size, written);
    }

    std::error_code Sync(Handle handle) override
    {
        return failing_ == Step::Sync ? error_ : FileWriteSteps::Sync(handle);
    }

    std::error_code Close(Handle handle) override
    {
        ++closed;
        const std::error_code error = FileWriteSteps::Close(handle);
        return failing_ == Step::Close ? error_ : error;
    }

    std::error_code Replace(const Place& place, const fs::path& name) override
    {
        return failing_ == Step::Replace ? error_ : FileWriteSteps::Replace(place, name);
    }

    int opened = 0;
    int closed = 0;
    int inPlace = 0;

private:
    Step failing_;
    std::error_code error_;
    bool wroteOnce_ = false;
};

struct FaultCase {
    const char* name;
    Step step;
    int error;
};

// Names the case in gtest's messages.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteFaultTest : public DriveFolder, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(WriteFaultTest, FailureLeavesOldFileAndNoTemporaryAndSaysWhy)
{
    const std::vector<uint8_t> old = Pattern(12);
    Put("CONFIG.BIN", old);
    FaultySteps steps(GetParam().step, GetParam().error);

    const std::vector<uint8_t> fresh(64, 0xAB);
    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error, steps));

    EXPECT_EQ(error, Error(GetParam().error));
    EXPECT_EQ(Contents("CONFIG.BIN"), old);
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
    EXPECT_EQ(steps.closed, steps.opened);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, WriteFaultTest,
    ::testing::Values(FaultCase{"Resolve", Step::Resolve, EACCES},
                      FaultCase{"Create", Step::Create, EACCES},
                      FaultCase{"CreateNameAlwaysTaken", Step::Create, EEXIST},
                      FaultCase{"Write", Step::Write, EIO},
                      FaultCase{"ShortWriteThenError", Step::ShortWrite, EIO},
                      FaultCase{"Sync", Step::Sync, EIO},
                      FaultCase{"Close", Step::Close, EIO},
                      FaultCase{"Replace", Step::Replace, EXDEV}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

using WriteFileAtomicallyTest = DriveFolder;

// A card filled to the last cluster has no room for the new copy: a file of
// the same size is rewritten over its own bytes, any other is refused with
// the old one intact.
TEST_F(WriteFileAtomicallyTest, FullCardRewritesSameSizeInPlace)
{
    const struct {
        const char* name;
        Step full;
        size_t oldSize;
        bool written;
    } cases[] = {
        {"no room for the name", Step::Create, 12, true},
        {"no room for the bytes", Step::Write, 12, true},
        {"no room after a short write", Step::ShortWrite, 12, true},
        {"larger file", Step::Write, 10, false},
        {"smaller file", Step::Create, 20, false},
    };
    const std::vector<uint8_t> fresh(12, 0xAB);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> old = Pattern(c.oldSize);
        Put("CONFIG.BIN", old);
        FaultySteps steps(c.full, ENOSPC);

        std::error_code error;
        EXPECT_EQ(WriteFileAtomically(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error, steps), c.written);

        EXPECT_EQ(Contents("CONFIG.BIN"), c.written ? fresh : old);
        if (!c.written) {
            EXPECT_EQ(error, DriveError::CardFull);
            EXPECT_EQ(error.message(), "the camera's card is full");
        }
        EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
        EXPECT_EQ(steps.closed, steps.opened);
    }
}

// Scratch files of any camera file that a killed run left go before the
// next write; names that only look alike stay.
TEST_F(WriteFileAtomicallyTest, LeftoverScratchFilesAreRemoved)
{
    for (const char* name : {"CONFIG.BIN.kivora-123-0.tmp", "WM.BIN.kivora-4294967295-17.tmp", "notes.kivora-1-2.txt",
                             "CONFIG.BIN.kivora-x-0.tmp", ".kivora-1-2.tmp", "VER.BIN"})
        Put(name, Pattern(5));
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    ASSERT_TRUE(WriteFileAtomically(PathOf("CONFIG.BIN"), record.data(), record.size(), error)) << error.message();

    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "CONFIG.BIN.kivora-x-0.tmp", ".kivora-1-2.tmp",
                                              "notes.kivora-1-2.txt", "VER.BIN"}));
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
    const struct {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir_ / fs::u8path(c.file);
        std::error_code error;
        EXPECT_TRUE(WriteFileAtomically(path, c.bytes.data(), c.bytes.size(), error)) << error.message();
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), c.bytes);
    }
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "LINES.BIN", "WM.BIN", camera.u8string()}));
    EXPECT_EQ(fs::directory_iterator(dir_ / camera)->path().filename(), "CONFIG.BIN");
}

TEST_F(WriteFileAtomicallyTest, MissingFolderSaysSo)
{
    const std::vector<uint8_t> record(12, 1);
    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(PathOf("gone") / "CONFIG.BIN", record.data(), record.size(), error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // In the system's own words, which the test of each system checks.
    EXPECT_FALSE(ReasonText(error).empty());
}

// Short writes, interrupted writes and a clashing temporary name are all
// retried, not reported.
TEST_F(WriteFileAtomicallyTest, RetriesWhatTheSystemAllows)
{
    class Unlucky : public FileWriteSteps {
    public:
        std::error_code Create(const Place& place, const fs::path& name, Handle& handle) override
        {
            if (creates_++ == 0)
                return Error(EEXIST);
            return FileWriteSteps::Create(place, name, handle);
        }
        std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written) override
        {
            if (writes_++ % 5 == 1)
                return Error(EINTR);
            return FileWriteSteps::Write(handle, data, std::min<size_t>(size, 7), written);
        }

    private:
        int creates_ = 0;
        int writes_ = 0;
    } steps;
    const std::vector<uint8_t> picture = Pattern(1000);

    std::error_code error;
    ASSERT_TRUE(WriteFileAtomically(PathOf("WM.BIN"), picture.data(), picture.size(), error, steps));

    EXPECT_EQ(Contents("WM.BIN"), picture);
    EXPECT_EQ(Names(), std::set<std::string>{"WM.BIN"});
}

TEST_F(WriteFileAtomicallyTest, TargetThatIsAFolderStays)
{
    ASSERT_TRUE(fs::create_directory(PathOf("CONFIG.BIN")));
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(PathOf("CONFIG.BIN"), record.data(), record.size(), error));

    EXPECT_TRUE(fs::is_directory(PathOf("CONFIG.BIN")));
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
}

}  // namespace
}  // namespace kivora
