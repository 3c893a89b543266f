// Finding the camera's drive among what the system has mounted; no window.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace kivora {

// What kivora sees around it when it is started without a drive.
struct DriveSurroundings {
    std::filesystem::path workingDirectory;
    // The folder kivora was started in when that is itself a camera's drive.
    std::optional<std::filesystem::path> startedOnDrive;
    // False when a look into the working directory did not answer in time:
    // it is then never taken as the drive.
    bool workingDirectoryAnswers = true;
    // Started where a camera's drive never is, as from the desktop's menu.
    bool startedFromDesktop = false;
    // The camera drives mounted now.
    std::vector<std::filesystem::path> cameras;
    // The folders that did not answer a look in time, as a stuck card
    // reader or a stopped FUSE daemon: left out, and to be named.
    std::vector<std::filesystem::path> notAnswering;
    // Where a folder chooser starts: where the system mounts removable
    // media; on Windows "This PC", by the name the shell parses.
    std::filesystem::path mediaFolder;
};

// Looks at this system: the working directory, the user's home, the
// mounted drives. Reads only the mounts that may hold a camera, all at once
// and each within kMountAnswerLimit.
DriveSurroundings LookAround();

// The folder a DRIVE argument names, made absolute, so that the camera's
// files are found again by name after a re-plug.
std::filesystem::path DriveFolder(const std::filesystem::path& given);

// Why a DRIVE cannot be used (missing, not a folder), or nothing.
std::error_code CheckDriveFolder(const std::filesystem::path& drive);

// Lets go of the working directory, so that a camera drive kivora was
// started in can be unmounted or ejected while the dialog is open.
void LeaveWorkingDirectory();

// A camera's drive as the question among several cameras lists it: on
// Windows its volume label and letter, "CAM (E:)"; elsewhere its folder's
// name and path, "CAM  (/media/me/CAM)".
wxString DriveDisplayName(const std::filesystem::path& drive);

// The drive as the dialog's title names it: on Windows a volume's root
// with a label as the question does, "CAM (E:)"; otherwise its folder's
// name (DriveFolderName).
wxString DriveTitleName(const std::filesystem::path& drive);

// A folder's own name, "CAM" for /media/me/CAM and /media/me/CAM/; a root
// keeps its path, "/" or "E:\".
wxString DriveFolderName(const std::filesystem::path& drive);

// How Windows names a volume to its users: the label and the root without
// its last backslash, "CAM (E:)", or "(E:)" for a volume without a label.
wxString VolumeDisplayName(const std::wstring& label, const std::filesystem::path& root);

// Whether a file system is mounted at `folder` itself (a drive letter's
// root on Windows), not merely somewhere above it.
bool IsMountPoint(const std::filesystem::path& folder);

// Whether a folder the user chose looks like a camera's drive: it holds a
// regular VER.BIN, or it is the root of a FAT or exFAT file system, as a
// camera's card is before the camera first writes to it. Nothing when the
// folder does not answer within kMountAnswerLimit.
std::optional<bool> LooksLikeCameraDrive(const std::filesystem::path& folder);

// On Windows, whether a drive letter may be a camera's drive, by its type
// (GetDriveTypeW's DRIVE_ value) and whether Windows runs from it: a
// removable drive, or one formatted FAT, FAT32 or exFAT whatever its type,
// as card readers and cameras that call themselves fixed disks are; never
// the system's drive nor a network drive. `fileSystem` gives the volume's
// file system name and is asked only when the type leaves it open.
bool DriveLetterMayHoldCamera(unsigned driveType, bool systemDrive, const std::function<std::wstring()>& fileSystem);

// One entry of the kernel's mount table.
struct Mount {
    std::filesystem::path folder;
    std::string type;
    // The file system's device number, major:minor, and the folder of it
    // that is mounted: a bind mount or a second mount of one device shows
    // the same pair under another folder.
    std::string device;
    std::string root;
    // The file system's own options, as "rw,tz=UTC" or "rw,time_offset=540".
    std::string superOptions;
};

// The mounts of a /proc/self/mountinfo text, in its order.
std::vector<Mount> ParseMountInfo(std::string_view text);

// Whether a look into the mount may find a camera: FAT or exFAT anywhere,
// other local file systems where removable media are mounted; never a
// network or pseudo file system, where a look can hang or mean nothing.
bool MayHoldCamera(const Mount& mount);

// Whether the last mount at `folder` in the table is FAT or exFAT: a look
// into a folder mounted over sees only its last mount.
bool IsFatRoot(const std::vector<Mount>& mounts, const std::filesystem::path& folder);

// Whether each of `files` is a regular file, all asked at once; nothing for
// one whose mount did not answer.
using RegularFileProbe =
    std::function<std::vector<std::optional<bool>>(const std::vector<std::filesystem::path>& files)>;

// The surroundings as a mount table and a probe for regular files show them.
// One file system mounted at several folders is one camera, under its
// shortest folder. A mount or working directory that does not answer the
// probe is left out and named in `notAnswering`.
DriveSurroundings SurroundingsFromMounts(const std::vector<Mount>& mounts, const std::filesystem::path& workingDirectory,
                                         const std::filesystem::path& home, const RegularFileProbe& areRegularFiles);

}  // namespace kivora
