#include "device/SettingsTaken.h"

namespace kivora
{

namespace
{

constexpr unsigned kVga = 0;

void Compare(std::vector<SettingDifference>& differences, CameraSetting setting, unsigned written, unsigned shown)
{
    if (written != shown)
        differences.push_back({setting, written, shown});
}

// A flag the camera may have cleared under its QVGA lock is compared only
// when it shows on.
void CompareFlag(std::vector<SettingDifference>& differences, CameraSetting setting, bool written, bool shown,
                 bool mayClear)
{
    if (!(mayClear && written && !shown))
        Compare(differences, setting, written, shown);
}

template <size_t Items> const wchar_t* ItemText(const std::array<const wchar_t*, Items>& texts, unsigned item)
{
    return item < texts.size() ? texts[item] : nullptr;
}

const wchar_t* FlagText(size_t flag, unsigned value)
{
    return kFlagTexts[flag][value != 0 ? 1 : 0];
}

}  // namespace

const wchar_t* SettingValueText(CameraSetting setting, unsigned value)
{
    switch (setting)
    {
    case CameraSetting::resolution:
        return ItemText(kResolutionTexts, value);
    case CameraSetting::frameRate:
        return ItemText(kFrameRateTexts, value);
    case CameraSetting::recordTime:
        return ItemText(kRecordTimeTexts, value);
    case CameraSetting::timestamp:
        return FlagText(0, value);
    case CameraSetting::mark:
        return FlagText(1, value);
    case CameraSetting::indicatorLight:
        return FlagText(2, value);
    }
    return nullptr;
}

std::vector<SettingDifference> SettingsNotTaken(const CameraSettings& written, const VersionRecord& shown)
{
    const CameraSettings& now = shown.settings;
    std::vector<SettingDifference> differences;
    Compare(differences, CameraSetting::resolution, written.resolution, now.resolution);
    Compare(differences, CameraSetting::frameRate, written.frameRate, now.frameRate);
    Compare(differences, CameraSetting::recordTime, written.recordTime, now.recordTime);
    const bool qvgaLock = written.resolution != kVga && now.resolution == written.resolution;
    CompareFlag(differences, CameraSetting::timestamp, written.timestamp, now.timestamp, qvgaLock);
    CompareFlag(differences, CameraSetting::mark, written.mark, now.mark, qvgaLock);
    CompareFlag(differences, CameraSetting::indicatorLight, written.indicatorLight, now.indicatorLight, false);
    return differences;
}

}  // namespace kivora
