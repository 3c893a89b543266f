// What finding the drive means alike on every system.
#include "device/DriveDiscovery.h"

namespace kivora {

std::error_code CheckDriveFolder(const std::filesystem::path& drive)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(drive, error);
    if (error)
        return error;
    return std::filesystem::is_directory(status) ? std::error_code()
                                                 : std::make_error_code(std::errc::not_a_directory);
}

}  // namespace kivora
