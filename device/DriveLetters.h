// Windows' drive letters: which may hold a camera, and how Explorer names
// a volume. Plain functions, so the names are tested on every system.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <wx/string.h>

namespace kivora
{

// How Windows names a volume to its users: the label and the root without
// its last backslash, "CAM (E:)", or "(E:)" for a volume without a label.
wxString VolumeDisplayName(const std::wstring& label, const std::filesystem::path& root);

// Whether a drive letter may be a camera's drive, by its type (GetDriveTypeW's
// DRIVE_ value) and whether Windows runs from it: a removable drive, or one
// formatted FAT, FAT32 or exFAT whatever its type, as card readers and
// cameras that call themselves fixed disks are; never the system's drive
// nor a network drive. `fileSystem` gives the volume's file system name and
// is asked only when the type leaves it open. Windows only.
bool DriveLetterMayHoldCamera(unsigned driveType, bool systemDrive, const std::function<std::wstring()>& fileSystem);

}  // namespace kivora
