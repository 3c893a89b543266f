// Whether the camera took the settings of a CONFIG.BIN it started after,
// as far as its VER.BIN can show them; no window.
#pragma once

#include "device/SettingsRecords.h"

#include <array>
#include <vector>

#include <wx/translation.h>

namespace kivora
{

enum class CameraSetting
{
    resolution,
    frameRate,
    recordTime,
    timestamp,
    mark,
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

// A check box's setting in words, off then on, for the sentence that says
// what the camera shows instead (wxTRANSLATE marks them for the catalog).
inline constexpr std::array<std::array<const wchar_t*, 2>, 3> kFlagTexts = {{
    {wxTRANSLATE(L"timestamp off"), wxTRANSLATE(L"timestamp on")},
    {wxTRANSLATE(L"description mark off"), wxTRANSLATE(L"description mark on")},
    {wxTRANSLATE(L"indicator light off"), wxTRANSLATE(L"indicator light on")},
}};

// A setting's value in English words: a radio item's text, a check box's
// setting in kFlagTexts; nothing for an index that names no item.
const wchar_t* SettingValueText(CameraSetting setting, unsigned value);

// The settings that `shown` (the camera's VER.BIN, written at its start
// after the record) has otherwise than `written` (the record's), in the
// order of CameraSetting; none when the camera took them. A camera set to
// QVGA may clear the timestamp and the mark itself, as kivora's own QVGA
// lock does: with QVGA written and shown, a timestamp or mark that was
// written on and is shown off counts as taken. A mark that was written off
// and shows on is still a difference, and so is everything else.
std::vector<SettingDifference> SettingsNotTaken(const CameraSettings& written, const VersionRecord& shown);

}  // namespace kivora
