// Which drive a run takes: the command line, the working directory, and
// the mount table with what each mount holds.
#include "app/DriveChoice.h"

#include "device/MountTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;
using Kind = DriveChoice::Kind;

// Lines as the kernel writes them in /proc/self/mountinfo.
std::string MountLine(const std::string& folder, const std::string& type, const std::string& device = "8:1",
                      const std::string& root = "/")
{
    // The two ids in front are the same on every line, so a case can tell mounts apart only by
    // device, root, folder and type. The lone dash ends the optional fields such as shared:1, and
    // the file system type is read after it. Fields are split at spaces, so a folder with a space
    // has to be passed in the kernel's escaped form: MY\\040CAM in the source stands for the
    // folder MY CAM.
    return "36 25 " + device + " " + root + " " + folder + " rw,nosuid shared:1 - " + type + " /dev/sdb1 rw\n";
}

// A probe that finds the regular files of `files` and never answers for a
// file in one of the `stuck` folders.
RegularFileProbe Probe(const std::set<std::string>& files, const std::set<std::string>& stuck = {})
{
    // Captures by value, because both sets come in as references and may be temporaries, such as
    // the default empty `stuck`; the returned probe has to own its copies.
    return [=](const std::vector<fs::path>& asked) {
        std::vector<std::optional<bool>> answers;
        for (const fs::path& file : asked)
        {
            // The stuck folders are looked at before the files, so a file listed in `files` still
            // gets no answer when its folder is stuck. Only the direct parent counts: with
            // /media/me/STUCK stuck, /media/me/STUCK/VER.BIN gets an empty optional, which is
            // different from false, the answer for a file that is not there.
            if (stuck.count(file.parent_path().generic_string()))
                answers.emplace_back();
            else
                answers.emplace_back(files.count(file.generic_string()) > 0);
        }
        // One answer for each path asked, in the order asked, so the caller can match them by
        // position.
        return answers;
    };
}

// A plain system without a camera: no FAT drive and no folder where media mount, so rows can add
// their own mounts and be judged by those alone. /home is a mount of its own, but as ext4 it does
// not make a start from below it count as a start from a drive.
const std::string systemMounts = MountLine("/", "ext4") + MountLine("/proc", "proc") + MountLine("/sys", "sysfs") +
                                 MountLine("/home", "ext4") + MountLine("/run/user/1000", "tmpfs");

// Each row runs the whole path from mount table text to choice. The rules show in the order of the
// rows: a DRIVE given, then a working directory that looks like a camera or is the root of a FAT
// drive, then the cameras among the mounts, and last the fallback, which browses from the home or
// root folder and otherwise keeps the working directory.
TEST(DriveChoiceTest, FirstRuleThatApplies)
{
    // A row a case, wrapped by hand.
    // clang-format off
    const struct
    {
        const char* what;
        // The order of the lines matters: a later mount at the same folder hides the earlier one.
        // With 8:17 at /mnt/CAM and then 0:52 on top, the camera must be shown as
        // /media/me/CAMERA, although /mnt/CAM is shorter.
        std::string mounts;
        // Regular files that exist; every other probe finds nothing.
        std::set<std::string> files;
        std::string workingDirectory;
        // Empty when no DRIVE was on the command line, which the rows write as {}.
        std::optional<fs::path> given;
        Kind kind;
        // Stays empty for Kind::Ask, as nothing is chosen yet; for Kind::Browse it is the folder
        // to begin browsing in.
        fs::path drive;
        // Compared in order, by folder and not by place in the table: /srv/fat is mounted before
        // /mnt/usb, yet /mnt/usb is expected first. It is empty when the DRIVE or the working
        // directory decides, even with a camera mounted.
        std::vector<fs::path> cameras;
    } cases[] = {
        {"a DRIVE given wins", MountLine("/media/me/CAM", "vfat"), {"/media/me/CAM/VER.BIN"}, "/home/me",
         fs::path("/srv/cam"), Kind::Given, "/srv/cam", {}},
        {"working directory with VER.BIN", MountLine("/media/me/CAM", "vfat"),
         {"/media/me/CAM/VER.BIN", "/srv/cam/VER.BIN"}, "/srv/cam", {}, Kind::WorkingDirectory, "/srv/cam", {}},
        {"working directory with WM.BIN only", "", {"/srv/cam/WM.BIN"}, "/srv/cam", {}, Kind::WorkingDirectory,
         "/srv/cam", {}},
        {"working directory is the root of a FAT drive", systemMounts + MountLine("/srv/stick", "exfat"), {},
         "/srv/stick", {}, Kind::WorkingDirectory, "/srv/stick", {}},
        {"a folder inside a FAT drive is not its root", systemMounts + MountLine("/srv/stick", "vfat"), {},
         "/srv/stick/DCIM", {}, Kind::WorkingDirectory, "/srv/stick/DCIM", {}},
        {"one camera from the menu", systemMounts + MountLine("/media/me/CAM", "vfat"), {"/media/me/CAM/VER.BIN"},
         "/home/me", {}, Kind::OnlyCamera, "/media/me/CAM", {"/media/me/CAM"}},
        {"a camera mounted with an escaped space", systemMounts + MountLine("/run/media/me/MY\\040CAM", "tmpfs"),
         {"/run/media/me/MY CAM/VER.BIN"}, "/home/me", {}, Kind::OnlyCamera, "/run/media/me/MY CAM",
         {"/run/media/me/MY CAM"}},
        {"FAT anywhere counts, other drives only where media mount",
         systemMounts + MountLine("/srv/fat", "vfat", "8:17") + MountLine("/srv/ext", "ext4", "8:33") +
             MountLine("/mnt/usb", "ext4", "8:49"),
         {"/srv/fat/VER.BIN", "/srv/ext/VER.BIN", "/mnt/usb/VER.BIN"}, "/home/me", {}, Kind::Ask, {},
         {"/mnt/usb", "/srv/fat"}},
        {"network and pseudo file systems are never looked into",
         systemMounts + MountLine("/media/nas", "nfs4") + MountLine("/mnt/share", "cifs") +
             MountLine("/media/me/ssh", "fuse.sshfs") + MountLine("/mnt/auto", "autofs"),
         {"/media/nas/VER.BIN", "/mnt/share/VER.BIN", "/media/me/ssh/VER.BIN", "/mnt/auto/VER.BIN"}, "/tmp", {},
         Kind::WorkingDirectory, "/tmp", {}},
        {"a mount without VER.BIN is no camera", systemMounts + MountLine("/media/me/STICK", "vfat"), {},
         "/home/me", {}, Kind::Browse, "/media/me", {}},
        {"started from the root folder with no camera", systemMounts + MountLine("/media/me/CAM", "vfat"), {}, "/", {},
         Kind::Browse, "/media/me", {}},
        {"a folder mounted over shows its last mount",
         MountLine("/media/me/CAM", "vfat") + MountLine("/media/me/CAM", "nfs"), {"/media/me/CAM/VER.BIN"},
         "/home/me", {}, Kind::Browse, "/media/me", {}},
        {"a bind mount of a camera is the same camera, under its shorter folder",
         systemMounts + MountLine("/media/me/CAM", "vfat", "8:17") + MountLine("/mnt/CAM2", "vfat", "8:17"),
         {"/media/me/CAM/VER.BIN", "/mnt/CAM2/VER.BIN"}, "/home/me", {}, Kind::OnlyCamera, "/mnt/CAM2", {"/mnt/CAM2"}},
        {"a second mount of one camera at an equally long folder: the first in the table",
         systemMounts + MountLine("/media/me/CAM-B", "vfat", "8:17") + MountLine("/media/me/CAM-A", "vfat", "8:17"),
         {"/media/me/CAM-A/VER.BIN", "/media/me/CAM-B/VER.BIN"}, "/home/me", {}, Kind::OnlyCamera, "/media/me/CAM-B",
         {"/media/me/CAM-B"}},
        {"two different devices are two cameras",
         systemMounts + MountLine("/media/me/CAM", "vfat", "8:17") + MountLine("/mnt/CAM2", "vfat", "8:33"),
         {"/media/me/CAM/VER.BIN", "/mnt/CAM2/VER.BIN"}, "/home/me", {}, Kind::Ask, {},
         {"/media/me/CAM", "/mnt/CAM2"}},
        {"a bind of a folder inside a camera counts on its own",
         systemMounts + MountLine("/media/me/CAM", "vfat", "8:17") +
             MountLine("/media/me/OLD", "vfat", "8:17", "/BACKUP"),
         {"/media/me/CAM/VER.BIN", "/media/me/OLD/VER.BIN"}, "/home/me", {}, Kind::Ask, {},
         {"/media/me/CAM", "/media/me/OLD"}},
        {"a camera's mount hidden under another is not its shortest folder",
         systemMounts + MountLine("/mnt/CAM", "vfat", "8:17") + MountLine("/mnt/CAM", "tmpfs", "0:52") +
             MountLine("/media/me/CAMERA", "vfat", "8:17"),
         {"/media/me/CAMERA/VER.BIN"}, "/home/me", {}, Kind::OnlyCamera, "/media/me/CAMERA",
         {"/media/me/CAMERA"}},
        {"no camera, started elsewhere", systemMounts, {}, "/home/me/videos", {}, Kind::WorkingDirectory,
         "/home/me/videos", {}},
        {"a garbled mount table finds nothing", "garbage\n36 25 8:1 / /media/x rw\n", {"/media/x/VER.BIN"},
         "/home/me", {}, Kind::Browse, "/media/me", {}},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The garbled row goes through the parser here too: its second line has no dash and no
        // type after it, so /media/x must not turn up although its VER.BIN exists. /home/me is
        // passed as the home folder, which is why a start from there without a camera browses
        // while one from /home/me/videos stays where it is.
        DriveSurroundings surroundings = SurroundingsFromMounts(ParseMountInfo(c.mounts), c.workingDirectory,
                                                                "/home/me", Probe(c.files));
        // Set by hand so that the folder expected for Kind::Browse does not depend on the machine
        // running the test.
        surroundings.mediaFolder = "/media/me";
        const DriveChoice choice = ChooseDrive(c.given, surroundings);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.drive, c.drive);
        EXPECT_EQ(choice.cameras, c.cameras);
        // This probe has no stuck folders, so none may be reported as silent.
        EXPECT_EQ(surroundings.notAnswering, std::vector<fs::path>());
    }
}

// Silence must count neither as a camera nor as an empty folder: the folder is passed over, the
// other rules go on with what did answer, and the user can be told its name.
TEST(DriveChoiceTest, AFolderThatDoesNotAnswerIsLeftOutAndNamed)
{
    // Three devices, 8:17, 0:61 and 8:33, so that no two mounts are merged as one camera and each
    // missing one is missing for its silence.
    const std::string cameras = systemMounts + MountLine("/media/me/CAM", "vfat", "8:17") +
                                MountLine("/media/me/STUCK", "fuse.exfat", "0:61") +
                                MountLine("/mnt/CAM2", "vfat", "8:33");
    // Shared by all rows. Each camera folder and /srv/net/work hold a VER.BIN, so a folder drops
    // out because it is stuck and not for want of the file.
    const std::set<std::string> files = {"/media/me/CAM/VER.BIN", "/media/me/STUCK/VER.BIN", "/mnt/CAM2/VER.BIN",
                                         "/srv/net/work/VER.BIN"};
    // A row a case, wrapped by hand.
    // clang-format off
    const struct
    {
        const char* what;
        std::string mounts;
        // Folders whose files the probe gives no answer for. The row with the network share lists
        // /media/nas here and still expects nothing in `notAnswering`: had it been asked, it would
        // be named.
        std::set<std::string> stuck;
        std::string workingDirectory;
        Kind kind;
        fs::path drive;
        std::vector<fs::path> cameras;
        // In order and without repeats: /media/me/STUCK as both a mount and the working directory
        // is expected once.
        std::vector<fs::path> notAnswering;
    } cases[] = {
        {"one stuck mount among cameras", cameras, {"/media/me/STUCK"}, "/home/me", Kind::Ask, {},
         {"/media/me/CAM", "/mnt/CAM2"}, {"/media/me/STUCK"}},
        {"one stuck mount beside one camera", systemMounts + MountLine("/media/me/CAM", "vfat", "8:17") +
             MountLine("/media/me/STUCK", "fuse.exfat", "0:61"),
         {"/media/me/STUCK"}, "/home/me", Kind::OnlyCamera, "/media/me/CAM", {"/media/me/CAM"}, {"/media/me/STUCK"}},
        {"every mount stuck", cameras, {"/media/me/CAM", "/media/me/STUCK", "/mnt/CAM2"}, "/home/me", Kind::Browse,
         "/media/me", {}, {"/media/me/CAM", "/media/me/STUCK", "/mnt/CAM2"}},
        {"a stuck working directory with VER.BIN is not the drive", cameras,
         {"/srv/net/work", "/media/me/STUCK", "/mnt/CAM2"}, "/srv/net/work", Kind::OnlyCamera, "/media/me/CAM",
         {"/media/me/CAM"}, {"/media/me/STUCK", "/mnt/CAM2", "/srv/net/work"}},
        {"a stuck working directory is not taken for want of a camera", systemMounts, {"/srv/net/work"},
         "/srv/net/work", Kind::Browse, "/media/me", {}, {"/srv/net/work"}},
        {"a stuck FAT root as working directory is not the drive, and named once", cameras, {"/media/me/STUCK"},
         "/media/me/STUCK", Kind::Ask, {}, {"/media/me/CAM", "/mnt/CAM2"}, {"/media/me/STUCK"}},
        {"a network share is not even asked", systemMounts + MountLine("/media/nas", "nfs4"), {"/media/nas"},
         "/tmp", Kind::WorkingDirectory, "/tmp", {}, {}},
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DriveSurroundings surroundings = SurroundingsFromMounts(ParseMountInfo(c.mounts), c.workingDirectory,
                                                                "/home/me", Probe(files, c.stuck));
        surroundings.mediaFolder = "/media/me";
        // No DRIVE is given, since it would win before the working directory and the mounts are
        // weighed.
        const DriveChoice choice = ChooseDrive(std::nullopt, surroundings);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.drive, c.drive);
        EXPECT_EQ(choice.cameras, c.cameras);
        EXPECT_EQ(surroundings.notAnswering, c.notAnswering);
    }
}

}  // namespace

}  // namespace kivora
