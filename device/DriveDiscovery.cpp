// What finding the drive means alike on every system.
#include "device/DriveDiscovery.h"

#include "device/CameraFiles.h"

namespace kivora
{

wxString DriveFolderName(const std::filesystem::path& drive)
{
    const std::filesystem::path normal = drive.lexically_normal();
    const std::filesystem::path name = normal.has_filename() ? normal.filename() : normal.parent_path().filename();
    return PathText(name.empty() ? normal : name);
}

}  // namespace kivora
