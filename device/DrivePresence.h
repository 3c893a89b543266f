// Whether the camera's drive is still where the dialog found it. A camera
// pulled without unmounting leaves an empty folder at its mount point, and
// a write there would land on the computer's own disk.
#pragma once

#include <filesystem>

namespace kivora
{

// What marks the drive's folder as the camera's, seen at one moment.
struct DrivePresence
{
    // VER.BIN is a regular file in the folder.
    bool versionFile = false;
    // The folder is where a file system is mounted.
    bool mountPoint = false;
};

// Looks at the drive's folder now.
DrivePresence LookAtDrive(const std::filesystem::path& drive);

// Whether the drive seen `now` may still be the one seen at load: what
// marked it then must mark it still.
bool StillMarkedAsAtLoad(const DrivePresence& atLoad, const DrivePresence& now);

}  // namespace kivora
