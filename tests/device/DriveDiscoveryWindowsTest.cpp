// Finding the camera's drive where Windows differs: which drive letters may
// hold a camera, and where the folder chooser starts.
#include "device/DriveDiscovery.h"
#include "device/DriveLetters.h"

#include <string>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

TEST(DriveLetterTest, RemovableOrFatButNeverTheSystemOrTheNetwork)
{
    const struct
    {
        const char* what;
        unsigned type;
        bool systemDrive;
        const wchar_t* fileSystem;
        bool counts;
        // A network drive is never looked into: a look can hang there.
        bool fileSystemAsked;
    } cases[] = {
        {"a card reader", DRIVE_REMOVABLE, false, L"FAT32", true, false},
        {"a removable drive in NTFS", DRIVE_REMOVABLE, false, L"NTFS", true, false},
        {"a camera that calls itself a fixed disk", DRIVE_FIXED, false, L"FAT32", true, true},
        {"a fixed exFAT card", DRIVE_FIXED, false, L"exFAT", true, true},
        {"a small fixed FAT card", DRIVE_FIXED, false, L"FAT", true, true},
        {"the name in other letters", DRIVE_FIXED, false, L"fat32", true, true},
        {"a second hard disk", DRIVE_FIXED, false, L"NTFS", false, true},
        {"a fixed disk that cannot be read", DRIVE_FIXED, false, L"", false, true},
        {"a FAT RAM disk", DRIVE_RAMDISK, false, L"FAT", true, true},
        {"a CD", DRIVE_CDROM, false, L"CDFS", false, true},
        {"the system's drive in FAT32", DRIVE_FIXED, true, L"FAT32", false, false},
        {"the system on a removable drive", DRIVE_REMOVABLE, true, L"NTFS", false, false},
        {"a network drive", DRIVE_REMOTE, false, L"FAT32", false, false},
        {"no drive", DRIVE_NO_ROOT_DIR, false, L"", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool asked = false;
        EXPECT_EQ(DriveLetterMayHoldCamera(c.type, c.systemDrive,
                                           [&] {
                                               asked = true;
                                               return std::wstring(c.fileSystem);
                                           }),
                  c.counts);
        EXPECT_EQ(asked, c.fileSystemAsked);
    }
}

// The chooser gets the start as a name, which the shell must take for the
// folder of the drives, not for a file system path.
TEST(ChooserStartTest, IsThisPc)
{
    const std::wstring start = LookAround().mediaFolder.wstring();
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    IShellItem* parsed = nullptr;
    IShellItem* computer = nullptr;
    ASSERT_EQ(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&parsed)), S_OK);
    ASSERT_EQ(SHGetKnownFolderItem(FOLDERID_ComputerFolder, KF_FLAG_DEFAULT, nullptr, IID_PPV_ARGS(&computer)), S_OK);
    int order = -1;
    EXPECT_EQ(parsed->Compare(computer, SICHINT_CANONICAL, &order), S_OK);
    EXPECT_EQ(order, 0);
    parsed->Release();
    computer->Release();
    CoUninitialize();
}

}  // namespace
}  // namespace kivora
