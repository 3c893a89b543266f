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

wxString VolumeDisplayName(const std::wstring& label, const std::filesystem::path& root)
{
    std::wstring place = root.wstring();
    if (place.size() > 1 && (place.back() == L'\\' || place.back() == L'/'))
        place.pop_back();
    const wxString letter = L"(" + place + L")";
    return label.empty() ? letter : wxString(label) + L" " + letter;
}

}  // namespace kivora
