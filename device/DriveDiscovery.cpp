// What finding the drive means alike on every system.
#include "device/DriveDiscovery.h"

#include "device/CameraFiles.h"

namespace kivora {

wxString DriveFolderName(const std::filesystem::path& drive)
{
    const std::filesystem::path normal = drive.lexically_normal();
    const std::filesystem::path name = normal.has_filename() ? normal.filename() : normal.parent_path().filename();
    return PathText(name.empty() ? normal : name);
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
