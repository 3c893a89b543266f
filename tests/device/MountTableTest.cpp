// The Linux mount table: its lines read, which mounts kivora may look into
// for a camera, and the FAT roots among them.
#include "device/MountTable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kivora
{
namespace
{

std::string MountLine(const std::string& folder, const std::string& type)
{
    return "36 25 8:1 / " + folder + " rw,nosuid shared:1 - " + type + " /dev/sdb1 rw\n";
}

// A mount's fields in one line, so that a whole table compares at once.
std::string Fields(const Mount& mount)
{
    return mount.folder.string() + " | " + mount.type + " | " + mount.device + " | " + mount.root + " | " +
           mount.superOptions;
}

TEST(MountInfoTest, LinesAsTheKernelWritesThem)
{
    const std::string table =
        // Optional fields before the separator, a bind of a folder inside a card.
        "36 25 8:17 /BACKUP /media/me/OLD rw,nosuid shared:1 master:2 - vfat /dev/sdb1 rw,tz=UTC\n"
        // None, and runs of blanks.
        "37 25 0:52  /\t/tmp rw - tmpfs tmpfs rw\n"
        // Space, tab, newline and backslash escaped; a backslash without
        // three octal digits after it is itself.
        "38 25 8:33 / /media/me/MY\\040CAM\\011A\\012B\\134C\\8D\\04 rw - exfat /dev/sdc1 rw\n"
        // Not a mount: too few fields, no separator, the separator too
        // early or last.
        "garbage\n"
        "39 25 8:1 / /media/x rw\n"
        "40 25 8:1 / - vfat /dev/sdd1 rw\n"
        "41 25 8:1 / /media/y rw -\n"
        // No source and options: still a mount; the last line without a newline.
        "42 25 8:49 / /mnt/z rw - ext4";
    std::vector<std::string> mounts;
    for (const Mount& mount : ParseMountInfo(table))
        mounts.push_back(Fields(mount));
    EXPECT_EQ(mounts, (std::vector<std::string>{
                          "/media/me/OLD | vfat | 8:17 | /BACKUP | rw,tz=UTC",
                          "/tmp | tmpfs | 0:52 | / | rw",
                          "/media/me/MY CAM\tA\nB\\C\\8D\\04 | exfat | 8:33 | / | rw",
                          "/mnt/z | ext4 | 8:49 | / | ",
                      }));
}

// tests/support/without-drives hides what this rule lets kivora look into.
TEST(MayHoldCameraTest, FatAnywhereOtherLocalFileSystemsWhereMediaMount)
{
    const struct
    {
        const char* type;
        const char* folder;
        bool mayHold;
    } cases[] = {
        {"vfat", "/srv/fat", true},
        {"msdos", "/srv/fat", true},
        {"fat", "/", true},
        {"exfat", "/home/me/card", true},
        {"fuse.exfat", "/srv/card", true},
        {"ext4", "/media/me/USB", true},
        {"ext4", "/run/media/me/USB", true},
        {"ext4", "/mnt/usb", true},
        {"tmpfs", "/run/media/me/CAM", true},
        {"ext4", "/srv/ext", false},
        // The media folders themselves, and folders that only begin alike.
        {"ext4", "/media", false},
        {"ext4", "/mnt", false},
        {"ext4", "/mediaplayer/USB", false},
        // FUSE on a local block device (NTFS, say) where media mount, but no
        // other FUSE file system: it may be a network share.
        {"fuseblk", "/media/me/NTFS", true},
        {"fuseblk", "/srv/ntfs", false},
        {"fuse.sshfs", "/media/me/ssh", false},
        {"fuse", "/mnt/fuse", false},
        // Network and pseudo file systems, where a look can hang or mean nothing.
        {"nfs4", "/media/nas", false},
        {"cifs", "/mnt/share", false},
        {"autofs", "/mnt/auto", false},
        {"overlay", "/mnt/overlay", false},
        {"squashfs", "/media/me/snap", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " at " + c.folder);
        EXPECT_EQ(MayHoldCamera(ParseMountInfo(MountLine(c.folder, c.type)).at(0)), c.mayHold);
    }
}

TEST(FatRootTest, TheLastMountAtTheFolderCounts)
{
    const std::string root = MountLine("/", "ext4");
    const struct
    {
        const char* what;
        std::string mounts;
        const char* folder;
        bool fatRoot;
    } cases[] = {
        {"a FAT card's root", root + MountLine("/media/me/CAM", "vfat"), "/media/me/CAM", true},
        {"an exFAT card through FUSE", root + MountLine("/media/me/CAM", "fuse.exfat"), "/media/me/CAM", true},
        {"written with a slash at the end", root + MountLine("/media/me/CAM", "exfat"), "/media/me/CAM/", true},
        {"a folder inside the card", root + MountLine("/media/me/CAM", "vfat"), "/media/me/CAM/DCIM", false},
        {"the folder above the card", root + MountLine("/media/me/CAM", "vfat"), "/media/me", false},
        {"another file system's root", root + MountLine("/media/me/DISK", "ext4"), "/media/me/DISK", false},
        {"a card mounted over", MountLine("/media/me/CAM", "vfat") + MountLine("/media/me/CAM", "tmpfs"),
         "/media/me/CAM", false},
        {"a card mounted over something else", MountLine("/media/me/CAM", "tmpfs") + MountLine("/media/me/CAM", "vfat"),
         "/media/me/CAM", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsFatRoot(ParseMountInfo(c.mounts), c.folder), c.fatRoot);
    }
}

}  // namespace
}  // namespace kivora
