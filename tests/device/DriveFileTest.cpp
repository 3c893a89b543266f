#include "device/DriveFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kivora {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, standing in for the camera drive.
class DriveFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kivora-drive-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }

    void TearDown() override { fs::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    std::vector<uint8_t> Contents(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// Runs `body` in a forked child and gives its exit status, or -1 when it
// did not finish within the time limit (the child is then killed).
int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    for (int waited = 0; waited < 500; ++waited) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Runs `body` in a child as the unprivileged user nobody (65534), as a
// user on a desktop runs kivora: root may write any file.
int RunAsUnprivileged(const std::function<int()>& body)
{
    return RunInChild([&] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            return 99;
        return body();
    });
}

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

TEST_F(ReadFileHeadTest, HugeFileCostsOnlyItsHead)
{
    // A sparse terabyte: reading it whole would never finish.
    Put("WM.BIN", {});
    ASSERT_EQ(truncate(PathOf("WM.BIN").c_str(), off_t{1} << 40), 0);

    std::vector<uint8_t> out;
    ASSERT_TRUE(ReadFileHead(PathOf("WM.BIN"), 15360, out));
    EXPECT_EQ(out, std::vector<uint8_t>(15360, 0));
}

TEST_F(ReadFileHeadTest, NotARegularFileIsUnreadable)
{
    ASSERT_EQ(mkdir(PathOf("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink(PathOf("gone").c_str(), PathOf("dangling").c_str()), 0);

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"missing", PathOf("VER.BIN")},
        {"folder", PathOf("folder")},
        {"named pipe without writer", PathOf("pipe")},
        {"dangling link", PathOf("dangling")},
        {"device", "/dev/null"},
        // A regular file whose reading fails with EIO.
        {"read error", "/proc/self/mem"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In a child, so that a read that blocks fails the test instead of
        // hanging it.
        const int status = RunInChild([&] {
            std::vector<uint8_t> out{1, 2, 3};
            const bool ok = ReadFileHead(c.path, 32, out);
            return ok ? 1 : out.empty() ? 0 : 2;
        });
        EXPECT_EQ(status, 0) << "1: read as a file, 2: output kept, -1: blocked";
    }
}

enum class Step { Resolve, Create, Write, ShortWrite, Sync, Close, Replace };

std::error_code Error(int code)
{
    return {code, std::generic_category()};
}

// Real steps with one of them failing.
class FaultySteps : public FileWriteSteps {
public:
    FaultySteps(Step failing, int error) : failing_(failing), error_(Error(error)) {}

    std::error_code Resolve(const fs::path& target, fs::path& resolved) override
    {
        return failing_ == Step::Resolve ? error_ : FileWriteSteps::Resolve(target, resolved);
    }

    std::error_code Create(const fs::path& path, Handle& handle) override
    {
        if (failing_ == Step::Create)
            return error_;
        const std::error_code error = FileWriteSteps::Create(path, handle);
        opened += !error;
        return error;
    }

    std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written) override
    {
        if (failing_ == Step::Write || (failing_ == Step::ShortWrite && wroteOnce_))
            return error_;
        wroteOnce_ = true;
        return FileWriteSteps::Write(handle, data, failing_ == Step::ShortWrite ? size / 2 : size, written);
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

    std::error_code Replace(const fs::path& from, const fs::path& to) override
    {
        return failing_ == Step::Replace ? error_ : FileWriteSteps::Replace(from, to);
    }

    int opened = 0;
    int closed = 0;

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
                      FaultCase{"Write", Step::Write, ENOSPC},
                      FaultCase{"ShortWriteThenError", Step::ShortWrite, ENOSPC},
                      FaultCase{"Sync", Step::Sync, EIO},
                      FaultCase{"Close", Step::Close, EIO},
                      FaultCase{"Replace", Step::Replace, EXDEV}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

using WriteFileAtomicallyTest = DriveFolder;

TEST_F(WriteFileAtomicallyTest, ReplacesOrCreatesAsAPlainFile)
{
    const mode_t savedMask = umask(022);
    Put("WM.BIN", Pattern(100));
    const std::vector<uint8_t> picture = Pattern(15360);

    std::error_code error;
    const bool replaced = WriteFileAtomically(PathOf("WM.BIN"), picture.data(), picture.size(), error);
    const bool created = WriteFileAtomically(PathOf("CONFIG.BIN"), picture.data(), 12, error);
    umask(savedMask);

    EXPECT_TRUE(replaced);
    EXPECT_TRUE(created);
    EXPECT_EQ(Contents("WM.BIN"), picture);
    EXPECT_EQ(Contents("CONFIG.BIN"), std::vector<uint8_t>(picture.begin(), picture.begin() + 12));
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "WM.BIN"}));
    struct stat info;
    ASSERT_EQ(stat(PathOf("WM.BIN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Short writes, interrupted writes and a clashing temporary name are all
// retried, not reported.
TEST_F(WriteFileAtomicallyTest, RetriesWhatTheSystemAllows)
{
    class Unlucky : public FileWriteSteps {
    public:
        std::error_code Create(const fs::path& path, Handle& handle) override
        {
            if (creates_++ == 0)
                return Error(EEXIST);
            return FileWriteSteps::Create(path, handle);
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

TEST_F(WriteFileAtomicallyTest, FileSizeLimitFailsCleanly)
{
    const std::vector<uint8_t> old = Pattern(12);
    Put("WM.BIN", old);
    const std::vector<uint8_t> picture = Pattern(15360);

    const int status = RunInChild([&] {
        const rlimit limit{4096, 4096};
        signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        std::error_code error;
        if (WriteFileAtomically(PathOf("WM.BIN"), picture.data(), picture.size(), error))
            return 1;
        return error == std::errc::file_too_large ? 0 : 3;
    });

    EXPECT_EQ(status, 0);
    EXPECT_EQ(Contents("WM.BIN"), old);
    EXPECT_EQ(Names(), std::set<std::string>{"WM.BIN"});
}

TEST_F(WriteFileAtomicallyTest, TargetThatIsAFolderStays)
{
    ASSERT_EQ(mkdir(PathOf("CONFIG.BIN").c_str(), 0755), 0);
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    EXPECT_FALSE(WriteFileAtomically(PathOf("CONFIG.BIN"), record.data(), record.size(), error));

    EXPECT_TRUE(fs::is_directory(PathOf("CONFIG.BIN")));
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
}

// A file the user may not write is theirs to read, not to replace, even
// where the folder lets them rename; a replace keeps what the old file
// had: its permission bits, and a link to it.
TEST_F(WriteFileAtomicallyTest, ProtectionModeAndLinksAreKept)
{
    const uid_t nobody = 65534;
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(PathOf("real").c_str(), 0777), 0);
    ASSERT_EQ(chmod(PathOf("real").c_str(), 0777), 0);
    const std::vector<uint8_t> old = Pattern(12);
    for (const char* name : {"CONFIG.BIN", "WM.BIN", "real/VER.BIN"}) {
        Put(name, old);
        ASSERT_EQ(lchown(PathOf(name).c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(chmod(PathOf("CONFIG.BIN").c_str(), 0444), 0);
    ASSERT_EQ(chmod(PathOf("WM.BIN").c_str(), 0604), 0);
    ASSERT_EQ(symlink("real/VER.BIN", PathOf("VER.BIN").c_str()), 0);
    ASSERT_EQ(symlink(PathOf("real/NEW.BIN").c_str(), PathOf("NEW.BIN").c_str()), 0);
    const std::vector<uint8_t> fresh(12, 0x5A);

    const struct {
        const char* name;
        int expected;  // 0: written, else the errno of the refusal
    } cases[] = {
        {"CONFIG.BIN", EACCES},
        {"WM.BIN", 0},
        {"VER.BIN", 0},
        {"NEW.BIN", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int status = RunAsUnprivileged([&] {
            std::error_code error;
            WriteFileAtomically(PathOf(c.name), fresh.data(), fresh.size(), error);
            return error.value();
        });
        EXPECT_EQ(status, c.expected);
    }

    EXPECT_EQ(Contents("CONFIG.BIN"), old);
    EXPECT_EQ(Contents("WM.BIN"), fresh);
    struct stat info;
    ASSERT_EQ(stat(PathOf("WM.BIN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    for (const char* link : {"VER.BIN", "NEW.BIN"})
        EXPECT_TRUE(fs::is_symlink(PathOf(link))) << link;
    EXPECT_EQ(Contents("real/VER.BIN"), fresh);
    EXPECT_EQ(Contents("real/NEW.BIN"), fresh);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", "NEW.BIN", "VER.BIN", "WM.BIN", "real"}));
    EXPECT_EQ(fs::directory_iterator(PathOf("real"))->path().filename().string().find(".tmp"), std::string::npos);
}

}  // namespace
}  // namespace kivora
