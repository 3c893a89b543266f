// Finding the camera's drive among what the system has mounted, as every
// system does it; no window. How Linux's mount table and Windows' drive
// letters show the drives is in device/MountTable.h and device/DriveLetters.h.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace kivora
{

// What kivora sees around it when it is started without a drive.
struct DriveSurroundings
{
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
    // media; on Windows "This PC", by the name the shell parses. On Linux
    // it is found only where a chooser may come: kivora was not started on
    // a camera's drive and found none mounted.
    std::filesystem::path mediaFolder;
};

// Looks at this system: the working directory, the user's home, the
// mounted drives. Reads only the mounts that may hold a camera, all at once
// and each within kMountAnswerLimit (LookWithin).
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

// Whether a file system is mounted at `folder` itself (a drive letter's
// root on Windows), not merely somewhere above it.
bool IsMountPoint(const std::filesystem::path& folder);

// Whether a folder the user chose looks like a camera's drive: it holds a
// regular VER.BIN, or it is the root of a FAT or exFAT file system, as a
// camera's card is before the camera first writes to it. Nothing when the
// folder does not answer within kMountAnswerLimit.
std::optional<bool> LooksLikeCameraDrive(const std::filesystem::path& folder);

}  // namespace kivora
