/*
 * Takes a snapshot of a drive's folder and compares two of them, objecting only to a mark that was
 * lost.
 */
#include "device/DrivePresence.h"

#include "device/CameraFiles.h"
#include "device/DriveDiscovery.h"

namespace kivora
{

DrivePresence LookAtDrive(const std::filesystem::path& drive)
{
    // Receives any failure, so a failed look yields false instead of throwing.
    std::error_code error;
    return {std::filesystem::is_regular_file(CameraFile(drive, kVersionFileName), error), IsMountPoint(drive)};
}

bool StillMarkedAsAtLoad(const DrivePresence& atLoad, const DrivePresence& now)
{
    return (!atLoad.versionFile || now.versionFile) && (!atLoad.mountPoint || now.mountPoint);
}

}  // namespace kivora
