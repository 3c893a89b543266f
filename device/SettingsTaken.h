// Whether the camera took the settings of a CONFIG.BIN it started after,
// as far as its VER.BIN can show them; no window.
#pragma once

#include "device/SettingsRecords.h"

#include <vector>

namespace kivora
{

enum class CameraSetting
{
    resolution,
    frameRate,
    recordTime,
    timestamp,
    descriptionMark,
    indicatorLight
};

// One setting that VER.BIN shows otherwise than CONFIG.BIN set it: a radio
// item (VER.BIN's raw index, which may name no item) or 0/1 for a check box.
struct SettingDifference
{
    CameraSetting setting;
    unsigned written;
    unsigned shown;
};

// The settings that `shown` (the camera's VER.BIN, written at its start
// after the record) has otherwise than `written` (the record's), in the
// order of CameraSetting; none when the camera took them. A camera set to
// QVGA may clear the timestamp and the mark itself, as kivora's own QVGA
// lock does: with QVGA written and shown, a timestamp or mark that was
// written on and is shown off counts as taken. A mark that was written off
// and shows on is still a difference, and so is everything else.
std::vector<SettingDifference> SettingsNotTaken(const CameraSettings& written, const VersionRecord& shown);

}  // namespace kivora
