// The writer and reader where POSIX shows more: pipes, devices, links,
// permission bits and owners, resource limits.
#include "device/DriveFile.h"
#include "device/DriveLock.h"

#include "device/CameraFiles.h"

#include "DriveFolderTest.h"
#include "RecordingSteps.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;

// Runs `body` in a forked child and gives its exit status, or -1 when it
// did not finish within the time limit (the child is then killed).
int RunInChild(const std::function<int()>& body)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    for (int waited = 0; waited < 500; ++waited)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The user RunAsUnprivileged runs as: nobody (65534) for root, else the
// user running the tests.
uid_t UnprivilegedUser()
{
    return geteuid() == 0 ? 65534 : geteuid();
}

gid_t UnprivilegedGroup()
{
    return geteuid() == 0 ? 65534 : getegid();
}

// Runs `body` in a child as an unprivileged user, as a user on a desktop
// runs kivora: root may write any file.
int RunAsUnprivileged(const std::function<int()>& body)
{
    return RunInChild([&] {
        const uid_t user = UnprivilegedUser();
        const gid_t group = UnprivilegedGroup();
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 || setresuid(user, user, user) != 0))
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

    const struct
    {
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
    for (const auto& c : cases)
    {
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

TEST_F(WriteFileAtomicallyTest, MissingFolderInTheCLibrarysWords)
{
    const std::vector<uint8_t> record(12, 1);
    // A folder missing inside the drive, which is still there.
    FileWriteSteps steps;
    const DriveFolderForWrite drive(dir_, steps);
    const std::error_code error = WriteFileAtomically(drive, fs::path("gone") / "CONFIG.BIN", record.data(),
                                                      record.size());
    EXPECT_EQ(ReasonText(error), "No such file or directory");
}

TEST_F(WriteFileAtomicallyTest, NewAndReplacedFilesHaveTheUsualMode)
{
    const mode_t savedMask = umask(022);
    Put("WM.BIN", Pattern(100));
    const std::vector<uint8_t> picture = Pattern(15360);

    std::error_code error;
    const bool replaced = WriteInFolder(PathOf("WM.BIN"), picture.data(), picture.size(), error);
    const bool created = WriteInFolder(PathOf("CONFIG.BIN"), picture.data(), 12, error);
    umask(savedMask);

    ASSERT_TRUE(replaced);
    ASSERT_TRUE(created);
    for (const char* name : {"WM.BIN", "CONFIG.BIN"})
    {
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
        if (WriteInFolder(PathOf("WM.BIN"), picture.data(), picture.size(), error))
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
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    ASSERT_EQ(mkdir(PathOf("real").c_str(), 0777), 0);
    ASSERT_EQ(chmod(PathOf("real").c_str(), 0777), 0);
    const std::vector<uint8_t> old = Pattern(12);
    for (const char* name : {"CONFIG.BIN", "WM.BIN", "real/VER.BIN"})
    {
        Put(name, old);
        ASSERT_EQ(lchown(PathOf(name).c_str(), UnprivilegedUser(), UnprivilegedGroup()), 0);
    }
    ASSERT_EQ(chmod(PathOf("CONFIG.BIN").c_str(), 0444), 0);
    ASSERT_EQ(chmod(PathOf("WM.BIN").c_str(), 0604), 0);
    ASSERT_EQ(symlink("real/VER.BIN", PathOf("VER.BIN").c_str()), 0);
    ASSERT_EQ(symlink(PathOf("real/NEW.BIN").c_str(), PathOf("NEW.BIN").c_str()), 0);
    const std::vector<uint8_t> fresh(12, 0x5A);

    const struct
    {
        const char* name;
        int expected;  // 0: written, else the errno of the refusal
    } cases[] = {
        {"CONFIG.BIN", EACCES},
        {"WM.BIN", 0},
        {"VER.BIN", 0},
        {"NEW.BIN", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int status = RunAsUnprivileged([&] {
            std::error_code error;
            WriteInFolder(PathOf(c.name), fresh.data(), fresh.size(), error);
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

// A stick may carry any link. One that leads out of the drive's folder is
// neither read nor written nor created, whoever runs kivora; one that stays
// inside is followed as before.
TEST_F(WriteFileAtomicallyTest, LinksOutOfTheDriveAreRefused)
{
    const fs::path drive = PathOf("drive");
    const fs::path outside = PathOf("home");
    for (const fs::path& folder : {drive, outside, drive / "sub"})
    {
        ASSERT_TRUE(fs::create_directory(folder));
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    }
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    const std::vector<uint8_t> precious = Pattern(30);
    for (const char* name : {"home/thesis.txt", "home/.profile", "drive/sub/real.bin", "drive/inside.bin"})
    {
        Put(name, precious);
        ASSERT_EQ(chmod(PathOf(name).c_str(), 0666), 0);
    }
    // Only root makes device nodes; the write itself runs unprivileged.
    const bool root = geteuid() == 0;
    if (root)
    {
        ASSERT_EQ(mknod((drive / "node").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    }

    const struct
    {
        const char* name;
        std::string link;
        std::error_code expected;  // none: written through the link
        const char* landed;        // what holds the bytes then
        bool readable;
        bool needsNode = false;
    } cases[] = {
        {"absolute", (outside / "thesis.txt").string(), DriveError::LeadsOut, nullptr, false},
        {"relative", "../home/thesis.txt", DriveError::LeadsOut, nullptr, false},
        {"in and out again", "sub/../../home/thesis.txt", DriveError::LeadsOut, nullptr, false},
        {"dangling", (outside / "autostart.desktop").string(), DriveError::LeadsOut, nullptr, false},
        {"working directory", "/proc/self/cwd/.profile", DriveError::LeadsOut, nullptr, false},
        {"device outside", "/dev/null", DriveError::LeadsOut, nullptr, false},
        {"device inside", "node", DriveError::NotRegular, nullptr, false, true},
        {"inside, relative", "sub/real.bin", {}, "drive/sub/real.bin", true},
        {"inside, absolute", (drive / "inside.bin").string(), {}, "drive/inside.bin", true},
        {"inside, not there yet", "sub/new.bin", {}, "drive/sub/new.bin", false},
    };
    const std::vector<uint8_t> record(12, 0x5A);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.needsNode && !root)
        {
            std::cout << "Skipped '" << c.name << "': only root makes a device node\n";
            continue;
        }
        fs::remove(drive / "CONFIG.BIN");
        ASSERT_EQ(symlink(c.link.c_str(), (drive / "CONFIG.BIN").c_str()), 0);
        const int status = RunAsUnprivileged([&] {
            if (chdir(outside.c_str()) != 0)
                return 98;
            std::vector<uint8_t> head;
            const bool read = ReadFileHead(drive / "CONFIG.BIN", 32, head);
            std::error_code error;
            WriteInFolder(drive / "CONFIG.BIN", record.data(), record.size(), error);
            if (read != c.readable)
                return 97;
            return error == c.expected ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << "97: read, 98: no chdir, 1: another result";
        if (c.landed)
            EXPECT_EQ(Contents(c.landed), record);
        else
            EXPECT_TRUE(fs::is_symlink(drive / "CONFIG.BIN"));
    }
    for (const char* name : {"home/thesis.txt", "home/.profile"})
        EXPECT_EQ(Contents(name), precious) << name;
    EXPECT_FALSE(fs::exists(outside / "autostart.desktop"));
    EXPECT_TRUE(fs::exists("/dev/null") && !fs::is_regular_file("/dev/null"));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive))
        names.insert(entry.path().filename().string());
    std::set<std::string> expected{"CONFIG.BIN", "inside.bin", "sub"};
    if (root)
    {
        EXPECT_FALSE(fs::is_regular_file(drive / "node"));
        expected.insert("node");
    }
    EXPECT_EQ(names, expected);
}

// A file system that cannot sync a folder says so with EINVAL (as /proc
// does): no failure, where any other error of the sync is one.
TEST(SyncFolderTest, AFolderThatCannotBeSyncedIsNoFailure)
{
    FileWriteSteps steps;
    FileWriteSteps::WriteTarget target;
    target.folder = open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(target.folder, 0);
    ASSERT_NE(fsync(static_cast<int>(target.folder)), 0);
    ASSERT_EQ(errno, EINVAL);
    EXPECT_FALSE(steps.SyncFolder(target));
    steps.Release(target);
}

// The card swapped, at each step, for the folder a pull leaves at its mount
// point (here: the drive's folder moved away and an empty one made in its
// place, which anyone may write). The write goes to the held folder or
// nowhere, never into the folder now at the drive's path, and it counts
// only while the path still leads to the card.
TEST_F(WriteFileAtomicallyTest, ASwappedDriveTakesNothingIntoTheFolderLeftBehind)
{
    const fs::path drive = PathOf("CAM");
    const fs::path away = PathOf("card");
    const std::vector<uint8_t> version = Pattern(32);
    const ConfigRecord config{24, 3, 5, 14, 7, 9, 0, 1, 1, 1, 1, 0xBE};
    const std::vector<uint8_t> mark(15360, 0x80);
    const struct
    {
        const char* what;
        std::string swapBefore;
        bool driveLeft;
        const char* failedFile;
        bool settingsWritten;
    } cases[] = {
        {"before the folder is opened", "OpenDrive", true, nullptr, false},
        {"after it is opened", "LookAtHeldFolder", false, "CONFIG.BIN", false},
        {"before the settings replace the old ones", "Replace", false, "CONFIG.BIN", false},
        {"between the files", "Resolve WM.BIN", false, "WM.BIN", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(drive);
        fs::remove_all(away);
        ASSERT_TRUE(fs::create_directory(drive));
        Put("CAM/VER.BIN", version);
        RecordingSteps steps;
        steps.beforeStep = [&](const std::string& step) {
            if (step != c.swapBefore || fs::exists(away))
                return;
            fs::rename(drive, away);
            fs::create_directory(drive);
            chmod(drive.c_str(), 0777);
        };

        const SettingsWrite written = WriteCameraSettings(DriveLock(drive), DrivePresence{true, false}, config, &mark,
                                                          steps);

        EXPECT_EQ(written.driveLeft, c.driveLeft);
        EXPECT_STREQ(written.failedFile, c.failedFile);
        if (c.failedFile)
        {
            EXPECT_EQ(written.error, DriveError::DriveRemoved);
        }
        EXPECT_EQ(written.settingsWritten, c.settingsWritten);
        EXPECT_TRUE(fs::is_empty(drive));
        for (const auto& entry : fs::directory_iterator(away))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// A scratch file whose writer is gone goes; one whose lock a process still
// holds stays, whatever process id its name carries (a writer in another
// process namespace, or on another computer sharing the drive), as does one
// whose writer still runs.
TEST_F(WriteFileAtomicallyTest, ALockedOrLiveScratchFileStays)
{
    const pid_t exited = fork();
    if (exited == 0)
        _exit(0);
    ASSERT_EQ(waitpid(exited, nullptr, 0), exited);
    const std::string dead = std::to_string(exited);
    const std::string abandoned = "CONFIG.BIN.kivora-" + dead + "-0.tmp";
    const std::string locked = "CONFIG.BIN.kivora-" + dead + "-1.tmp";
    const std::string running = "CONFIG.BIN.kivora-" + std::to_string(getppid()) + "-2.tmp";
    // Just made by a run that has not locked it yet, maybe in another
    // process namespace: its writer gives it bytes once it holds the lock.
    const std::string unlocked = "CONFIG.BIN.kivora-" + dead + "-3.tmp";
    for (const std::string& name : {abandoned, locked, running})
        Put(name, Pattern(5));
    Put(unlocked, {});
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0)
    {
        const int file = open(PathOf(locked).c_str(), O_RDONLY);
        const char done = file >= 0 && flock(file, LOCK_EX) == 0 ? 'y' : 'n';
        [[maybe_unused]] const ssize_t told = write(ready[1], &done, 1);
        pause();
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    ASSERT_EQ(done, 'y');
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    const bool written = WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    close(ready[0]);
    close(ready[1]);

    ASSERT_TRUE(written) << error.message();
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", locked, running, unlocked}));
    // Its lock let go, the leftover goes with the next write.
    ASSERT_TRUE(WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error)) << error.message();
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", running, unlocked}));
}

// A writer that this user may not signal still runs (process 1 here): its
// scratch file stays, though its lock is free.
TEST_F(WriteFileAtomicallyTest, AWriterOfAnotherUserStillRuns)
{
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    const std::string init = "00000001.~00";
    Put(init, Pattern(5));
    const std::vector<uint8_t> record(12, 1);
    const int status = RunAsUnprivileged([&] {
        if (kill(1, 0) == 0 || errno != EPERM)
            return 77;
        std::error_code error;
        return WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error) ? 0 : 1;
    });
    if (status == 77)
        GTEST_SKIP() << "process 1 runs as the user of the test";
    ASSERT_EQ(status, 0);
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", init}));
}

// Enters a mount namespace of its own, as root or, for an ordinary user,
// as root of a user namespace of its own.
bool EnterMountNamespace()
{
    if (geteuid() == 0)
        return unshare(CLONE_NEWNS) == 0;
    const std::string user = "0 " + std::to_string(getuid()) + " 1";
    const std::string group = "0 " + std::to_string(getgid()) + " 1";
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && std::ofstream("/proc/self/setgroups") << "deny" &&
           std::ofstream("/proc/self/uid_map") << user && std::ofstream("/proc/self/gid_map") << group;
}

// A pulled stick's block device leaves the system while its file system may
// stay mounted a while: a write that went well there is the drive removed.
// The device is made to vanish by an empty /sys/dev/block.
TEST_F(WriteFileAtomicallyTest, AVanishedBlockDeviceIsAPull)
{
    struct stat folder;
    ASSERT_EQ(stat(dir_.c_str(), &folder), 0);
    if (major(folder.st_dev) == 0)
        GTEST_SKIP() << "the temporary folder is on no block device";
    const std::vector<uint8_t> record(12, 1);
    const int status = RunInChild([&] {
        if (!EnterMountNamespace() || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/sys/dev/block", "tmpfs", 0, nullptr) != 0)
            return 77;
        std::error_code error;
        WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error);
        return error == DriveError::DriveRemoved ? 0 : 1;
    });
    if (status == 77)
        GTEST_SKIP() << "no mount namespace of its own";
    EXPECT_EQ(status, 0);
}

// The camera's VER.BIN as a link to the environment would show it as the
// firmware.
TEST_F(ReadFileHeadTest, LinksOutOfTheDriveAreUnreadable)
{
    ASSERT_EQ(symlink("/proc/self/environ", PathOf("VER.BIN").c_str()), 0);
    ASSERT_EQ(symlink("../../etc/hostname", PathOf("WM.BIN").c_str()), 0);
    for (const char* name : {"VER.BIN", "WM.BIN"})
    {
        std::vector<uint8_t> out;
        EXPECT_FALSE(ReadFileHead(PathOf(name), 32, out)) << name;
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
}  // namespace kivora
