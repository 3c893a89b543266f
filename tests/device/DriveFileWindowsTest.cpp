// The writer and reader where Windows differs: device names, read-only
// files, files held open by someone else.
#include "device/DriveFile.h"

#include "DriveFolderTest.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;

using ReadFileHeadTest = DriveFolder;

TEST_F(ReadFileHeadTest, DeviceNamesAndFoldersAreUnreadable)
{
    ASSERT_TRUE(fs::create_directory(PathOf("folder")));
    const fs::path cases[] = {
        "CON", "NUL", "COM1", "CONIN$", "nul.txt", dir_ / "CON", dir_ / "com1.bin", PathOf("folder"), PathOf("VER.BIN"),
    };
    for (const fs::path& path : cases)
    {
        SCOPED_TRACE(path.u8string());
        // On a thread of its own, so that a read that blocks fails the test
        // instead of hanging it.
        auto read = std::make_shared<std::promise<int>>();
        std::future<int> result = read->get_future();
        std::thread([read, path] {
            std::vector<uint8_t> out{1, 2, 3};
            const bool ok = ReadFileHead(path, 32, out);
            read->set_value(ok ? 1 : out.empty() ? 0 : 2);
        }).detach();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "blocked";
        EXPECT_EQ(result.get(), 0) << "1: read as a file, 2: output kept";
    }
}

// Makes `link` a symbolic link to `target` (relative to the link's folder,
// or absolute), where Windows lets the user (developer mode, or as
// administrator). Wine's CreateSymbolicLinkW reports success and makes
// nothing; tests/windows gives kivora.exe the Unix links Wine follows.
bool MakeLink(const fs::path& link, const fs::path& target)
{
    constexpr DWORD kAllowUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    const DWORD folder = fs::is_directory(link.parent_path() / target) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
    if (!CreateSymbolicLinkW(link.c_str(), fs::path(target).make_preferred().c_str(), folder | kAllowUnprivileged))
        return false;
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// What a stick may carry: a camera file that is a link. The file is opened
// once and checked by its handle, so wherever the name leads, only a file
// inside the drive's folder is read. Skipped under Wine, which makes no
// links; its Unix links are tried on kivora.exe in tests/windows.
TEST_F(ReadFileHeadTest, LinksAreReadOnlyInsideTheDrive)
{
    const fs::path drive = PathOf("drive");
    const fs::path outside = PathOf("outside");
    for (const fs::path& folder : {drive, outside, drive / "sub"})
        ASSERT_TRUE(fs::create_directory(folder));
    const std::vector<uint8_t> secret = Pattern(40);
    Put("outside/secret.txt", secret);
    Put("drive/sub/real.bin", secret);

    const struct
    {
        const char* name;
        fs::path target;
        bool readable;
    } cases[] = {
        {"absolute, out", outside / "secret.txt", false},
        {"relative, out", "../outside/secret.txt", false},
        {"in and out again", "sub/../../outside/secret.txt", false},
        {"to a folder outside", outside, false},
        {"dangling", outside / "gone.bin", false},
        {"inside, relative", "sub/real.bin", true},
        {"inside, absolute", drive / "sub" / "real.bin", true},
    };
    int number = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const fs::path link = drive / ("LINK" + std::to_string(number++) + ".BIN");
        if (!MakeLink(link, c.target))
            GTEST_SKIP() << "this system makes no symbolic links for this user (Wine makes none)";
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(ReadFileHead(link, 32, out), c.readable);
        EXPECT_EQ(out, c.readable ? std::vector<uint8_t>(secret.begin(), secret.begin() + 32) : std::vector<uint8_t>{});
    }
}

using WriteFileAtomicallyTest = DriveFolder;

// Windows' own words, not the C library's, and without the full stop and
// line break the system ends them with: the reason follows a file's name.
TEST_F(WriteFileAtomicallyTest, MissingFolderInWindowsWords)
{
    const std::vector<uint8_t> record(12, 1);
    // A folder missing inside the drive, which is still there.
    FileWriteSteps steps;
    const DriveFolderForWrite drive(dir_, steps);
    const std::error_code error = WriteFileAtomically(drive, fs::path("gone") / "CONFIG.BIN", record.data(),
                                                      record.size());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    const wxString reason = ReasonText(error);
    EXPECT_NE(reason, "No such file or directory");
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(wxString(".\r\n").Contains(reason.Last())) << reason;
}

TEST_F(WriteFileAtomicallyTest, ReadOnlyFileIsRefusedAndKept)
{
    const std::vector<uint8_t> old = Pattern(12);
    Put("CONFIG.BIN", old);
    ASSERT_TRUE(SetFileAttributesW(PathOf("CONFIG.BIN").c_str(), FILE_ATTRIBUTE_READONLY));
    const std::vector<uint8_t> fresh(12, 0x5A);

    std::error_code error;
    EXPECT_FALSE(WriteInFolder(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error));

    EXPECT_EQ(error, DriveError::ReadOnly);
    EXPECT_EQ(ReasonText(error), "the file is read-only");
    EXPECT_EQ(Contents("CONFIG.BIN"), old);
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
    SetFileAttributesW(PathOf("CONFIG.BIN").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A scanner that holds the old file open without sharing it: a short hold
// is waited out, a long one fails with a reason that says so.
TEST_F(WriteFileAtomicallyTest, FileHeldByAnotherProgram)
{
    const struct
    {
        const char* name;
        std::chrono::milliseconds hold;
        bool written;
    } cases[] = {
        {"let go soon", std::chrono::milliseconds(200), true},
        {"held on", std::chrono::milliseconds(5000), false},
    };
    const std::vector<uint8_t> fresh(12, 0x5A);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> old = Pattern(12);
        Put("CONFIG.BIN", old);
        const HANDLE held = CreateFileW(PathOf("CONFIG.BIN").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                        nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        std::thread release([&] {
            std::this_thread::sleep_for(c.hold);
            CloseHandle(held);
        });

        std::error_code error;
        const bool written = WriteInFolder(PathOf("CONFIG.BIN"), fresh.data(), fresh.size(), error);
        release.join();

        EXPECT_EQ(written, c.written) << error.message();
        EXPECT_EQ(Contents("CONFIG.BIN"), c.written ? fresh : old);
        // Windows says access denied or sharing violation, by version.
        if (!c.written)
        {
            EXPECT_TRUE(error == std::errc::permission_denied ||
                        error.message().find("another process") != std::string::npos)
                << error.message();
        }
        EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
    }
}

// The twin of the lock on POSIX: a scratch file whose writer keeps it open
// without sharing its deletion cannot be deleted, and stays, whatever
// process its name gives; closed, it goes with the next write.
TEST_F(WriteFileAtomicallyTest, AScratchFileHeldOpenStays)
{
    const std::string held = "CONFIG.BIN.kivora-4294967295-1.tmp";
    Put(held, Pattern(5));
    const HANDLE writer = CreateFileW(PathOf(held).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const std::vector<uint8_t> record(12, 1);

    std::error_code error;
    const bool written = WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error);
    CloseHandle(writer);

    ASSERT_TRUE(written) << error.message();
    EXPECT_EQ(Names(), (std::set<std::string>{"CONFIG.BIN", held}));
    ASSERT_TRUE(WriteInFolder(PathOf("CONFIG.BIN"), record.data(), record.size(), error)) << error.message();
    EXPECT_EQ(Names(), std::set<std::string>{"CONFIG.BIN"});
}

}  // namespace
}  // namespace kivora
