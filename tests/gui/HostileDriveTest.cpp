// Start-up on a drive whose camera files are not what their names say:
// pipes, devices, dangling links, files far larger than their record, and a
// firmware text that is no Unicode. The dialog must come up without
// blocking or tripping the toolkit, and read no more than a record.
#include "GuiTestSupport.h"

#include "dialog/kivoraDialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr off_t oneGiB = off_t{1} << 30;

// A blocked open or read inside the constructor would hang the whole suite;
// this ends the run with a message instead.
class HangGuard
{
public:
    explicit HangGuard(std::string what)
        : watcher([this, what = std::move(what)] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!finished.wait_for(lock, std::chrono::seconds(60), [this] { return done; }))
              {
                  std::fprintf(stderr, "start-up blocked with %s\n", what.c_str());
                  std::_Exit(1);
              }
          })
    {
    }
    ~HangGuard()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};

// Bytes this process has read through read() and its kin so far.
unsigned long long BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    unsigned long long value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

// A named pipe with a writer that never writes: a reader would block in
// read() rather than in open().
class SilentWriter
{
public:
    explicit SilentWriter(const std::string& path) : fd(open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
    ~SilentWriter()
    {
        if (fd >= 0)
            close(fd);
    }
    SilentWriter(const SilentWriter&) = delete;
    SilentWriter& operator=(const SilentWriter&) = delete;

private:
    int fd;
};

// The ways a camera file name can stand for something that is no file.
enum class Kind
{
    Pipe,
    PipeWithWriter,
    DanglingLink,
    Device,
    Folder
};

const struct
{
    Kind kind;
    const char* name;
} hostileKinds[] = {
    {Kind::Pipe, "a named pipe"},
    {Kind::PipeWithWriter, "a named pipe with a silent writer"},
    {Kind::DanglingLink, "a dangling link"},
    // /dev/zero would read as a whole record of zero bytes.
    {Kind::Device, "a link to /dev/zero"},
    {Kind::Folder, "a folder"},
};

// Puts the hostile kind under `name`; the result keeps a pipe's writer alive.
std::unique_ptr<SilentWriter> MakeHostile(const ScratchDrive& drive, const std::string& name, Kind kind)
{
    const std::string path = drive.Path(name);
    switch (kind)
    {
    case Kind::Pipe:
    case Kind::PipeWithWriter:
        EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
        return kind == Kind::PipeWithWriter ? std::make_unique<SilentWriter>(path) : nullptr;
    case Kind::DanglingLink:
        EXPECT_EQ(symlink(drive.Path("gone").c_str(), path.c_str()), 0);
        break;
    case Kind::Device:
        EXPECT_EQ(symlink("/dev/zero", path.c_str()), 0);
        break;
    case Kind::Folder:
        EXPECT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    }
    return nullptr;
}

// `head`, then zero bytes up to one GiB, without using the disk space.
void WriteSparse(const ScratchDrive& drive, const std::string& name, const std::vector<uint8_t>& head)
{
    drive.Write(name, head);
    ASSERT_EQ(truncate(drive.Path(name).c_str(), oneGiB), 0);
}

wxImage Preview(wxWindow* dialog)
{
    return Control<wxStaticBitmap>(dialog, "ID_STATICBITMAPWM")->GetBitmap().ConvertToImage();
}

// Whether every pixel of the preview has this grey level.
bool PreviewIs(wxWindow* dialog, unsigned char level)
{
    const wxImage image = Preview(dialog);
    const unsigned char* data = image.GetData();
    return image.IsOk() && std::all_of(data, data + image.GetWidth() * image.GetHeight() * 3,
                                       [&](unsigned char v) { return v == level; });
}

class HostileDriveTest : public ::testing::Test
{
protected:
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(HostileDriveTest, SettingsThatAreNoFileCountAsMissing)
{
    for (const auto& hostile : hostileKinds)
    {
        SCOPED_TRACE(hostile.name);
        ScratchDrive drive;
        const auto writer = MakeHostile(drive, "VER.BIN", hostile.kind);

        std::unique_ptr<kivoraDialog> dialog;
        {
            HangGuard guard(std::string("VER.BIN as ") + hostile.name);
            wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr),
                          ExpectMessageBox(NoFilesMessage(drive.Folder()), "Message"));
        }
        // The factory defaults, not a record of zero bytes.
        EXPECT_EQ(Control<wxRadioBox>(dialog.get(), "ID_RADIOBOXFRAMERATE")->GetSelection(), 1);
        EXPECT_TRUE(Control<wxCheckBox>(dialog.get(), "ID_CHECKBOXINDILIGHT")->GetValue());
    }
}

TEST_F(HostileDriveTest, PictureThatIsNoFileLeavesThePreviewBlack)
{
    for (const auto& hostile : hostileKinds)
    {
        SCOPED_TRACE(hostile.name);
        ScratchDrive drive;
        // Description mark on: the preview keeps what WM.BIN gave it.
        drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
        const auto writer = MakeHostile(drive, "WM.BIN", hostile.kind);

        std::unique_ptr<kivoraDialog> dialog;
        {
            HangGuard guard(std::string("WM.BIN as ") + hostile.name);
            dialog = std::make_unique<kivoraDialog>(nullptr);
        }
        // Zero bytes would decode to green, not black.
        EXPECT_TRUE(PreviewIs(dialog.get(), 0));
        EXPECT_TRUE(Control<wxCheckBox>(dialog.get(), "ID_CHECKBOXDS")->GetValue());
    }
}

TEST_F(HostileDriveTest, FirmwareTextThatIsNoUnicodeLeavesTheVersionEmpty)
{
    // A code point above U+10FFFF, in the four-byte form UTF-8 once had.
    ScratchDrive drive;
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}, "V1\xF4\x90\x80\x80"));
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    EXPECT_EQ(Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLVERSION")->GetValue(), "");
}

TEST_F(HostileDriveTest, HugeFilesAreReadOnlyForTheirRecords)
{
    ScratchDrive drive;
    // 30 fps, 180 s, mark on, then the firmware text.
    WriteSparse(drive, "VER.BIN", VersionFile({0, 2, 2, 2, 1}, "big 1.0"));
    // Every group 80 80 80 80: mid grey, luma 128 and no colour.
    WriteSparse(drive, "WM.BIN", std::vector<uint8_t>(15360, 0x80));

    const unsigned long long before = BytesRead();
    std::unique_ptr<kivoraDialog> dialog;
    {
        HangGuard guard("a VER.BIN and a WM.BIN of one GiB each");
        dialog = std::make_unique<kivoraDialog>(nullptr);
    }
    // Far below one file's size: the toolkit reads a little on its own.
    EXPECT_LT(BytesRead() - before, 16u << 20);

    EXPECT_EQ(Control<wxRadioBox>(dialog.get(), "ID_RADIOBOXFRAMERATE")->GetSelection(), 2);
    EXPECT_EQ(Control<wxRadioBox>(dialog.get(), "ID_RADIOBOXRECORDTIME")->GetSelection(), 2);
    EXPECT_EQ(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLVERSION")->GetValue(), "big 1.0");
    EXPECT_TRUE(PreviewIs(dialog.get(), 128));
}

// A stick's CONFIG.BIN may be a link to the user's own files: OK does not
// follow it out of the drive, and the box says why in the dialog's language.
TEST_F(HostileDriveTest, LinkOutOfTheDriveIsRefusedWithATranslatedReason)
{
    ScratchDrive drive;
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}));
    // Beside the drive's folder, not in it.
    const std::string thesis = drive.Folder() + "-thesis.txt";
    std::ofstream(thesis) << "chapter one";
    ASSERT_EQ(symlink(thesis.c_str(), drive.Path("CONFIG.BIN").c_str()), 0);
    TestLanguage chinese(wxLANGUAGE_CHINESE_SIMPLIFIED);
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    wxTEST_DIALOG(PressOkAndWait(dialog),
                  ExpectMessageBox(wxString::FromUTF8("Failed to write config\nCONFIG.BIN: 链接指向相机存储之外"),
                                   "Error", L"确定"));

    EXPECT_TRUE(dialog.IsShown());
    std::ifstream kept(thesis);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "chapter one");
    struct stat info;
    EXPECT_TRUE(lstat(drive.Path("CONFIG.BIN").c_str(), &info) == 0 && S_ISLNK(info.st_mode));
    std::remove(thesis.c_str());
}

}  // namespace
