// The Windows side of the camera's file times: the volume's file system and
// the zone Windows is in now.
#include "device/FileTimeFrame.h"

#include <string>

#include <windows.h>

namespace kivora
{

namespace
{

// The bias Windows turns a FAT stamp into a moment with, in minutes west of
// UTC: the zone's as it is now, whatever the stamp's date.
LONG CurrentBias()
{
    TIME_ZONE_INFORMATION zone{};
    switch (GetTimeZoneInformation(&zone))
    {
    case TIME_ZONE_ID_DAYLIGHT:
        return zone.Bias + zone.DaylightBias;
    case TIME_ZONE_ID_STANDARD:
        return zone.Bias + zone.StandardBias;
    default:
        return zone.Bias;
    }
}

}  // namespace

FileTimeFrame DriveTimeFrame(const std::filesystem::path& drive)
{
    wchar_t volume[MAX_PATH + 1];
    wchar_t system[MAX_PATH + 1];
    // An empty drive is the working directory.
    if (!GetVolumePathNameW((drive / ".").c_str(), volume, MAX_PATH + 1) ||
        !GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1))
        return {};
    // exFAT keeps a zone with each stamp Windows writes, but the camera's
    // stamps have none and are read as FAT's are.
    const std::wstring type(system);
    if (type != L"FAT" && type != L"FAT32" && type != L"exFAT")
        return {};
    return {-std::int64_t{CurrentBias()} * 60};
}

}  // namespace kivora
