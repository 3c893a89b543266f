// How Windows names its volumes, built on every system so that its tests
// run everywhere; which letters may hold a camera needs Windows' drive
// types and is in DriveDiscoveryWindows.cpp.
#include "device/DriveLetters.h"

namespace kivora
{

wxString VolumeDisplayName(const std::wstring& label, const std::filesystem::path& root)
{
    std::wstring place = root.wstring();
    if (place.size() > 1 && (place.back() == L'\\' || place.back() == L'/'))
        place.pop_back();
    const wxString letter = L"(" + place + L")";
    return label.empty() ? letter : wxString(label) + L" " + letter;
}

}  // namespace kivora
