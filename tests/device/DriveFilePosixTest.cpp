// The writer and reader where POSIX shows more: pipes, devices, links,
// permission bits and owners, resource limits.
#include "device/DriveFile.h"

#include "DriveFolderTest.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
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
        fs::path path;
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

using WriteFileAtomicallyTest = DriveFolder;

TEST_F(WriteFileAtomicallyTest, NewAndReplacedFilesHaveTheUsualMode)
{
    const mode_t savedMask = umask(022);
    Put("WM.BIN", Pattern(100));
    const std::vector<uint8_t> picture = Pattern(15360);

    std::error_code error;
    const bool replaced = WriteFileAtomically(PathOf("WM.BIN"), picture.data(), picture.size(), error);
    const bool created = WriteFileAtomically(PathOf("CONFIG.BIN"), picture.data(), 12, error);
    umask(savedMask);

    ASSERT_TRUE(replaced);
    ASSERT_TRUE(created);
    for (const char* name : {"WM.BIN", "CONFIG.BIN"}) {
        struct stat info;
        ASSERT_EQ(stat(PathOf(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u) << name;
    }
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
