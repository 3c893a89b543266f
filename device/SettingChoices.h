// The settings a script names on the command line, `kivora --set KEY=VALUE`,
// with the keys and values `kivora --show` prints; no window.
#pragma once

#include "device/SettingsRecords.h"

#include <optional>
#include <vector>

#include <wx/string.h>

namespace kivora
{

// The keys, as --show prints them; mark-text is the mark's text.
inline constexpr const char* kSettingKeys[] = {"resolution",       "frame-rate",      "record-time", "timestamp",
                                               "description-mark", "indicator-light", "mark-text"};

// What the arguments name; a setting not named keeps what the camera has,
// or what waits for it.
struct SettingChoices
{
    std::optional<unsigned> resolution;
    std::optional<unsigned> frameRate;
    std::optional<unsigned> recordTime;
    std::optional<bool> timestamp;
    std::optional<bool> mark;
    std::optional<bool> indicatorLight;
    std::optional<wxString> markText;
};

// Reads "KEY=VALUE" arguments. A value is the text --show prints for it or
// a short form: "VGA", "QVGA", "30", "30fps", "180" for the items, "on"
// or "off" for the check boxes, in any case; mark-text takes any text but
// an empty one. A key that is not one, a value that is not one of the key's,
// or a key given twice gives nothing, with `error` naming the valid keys or
// values.
std::optional<SettingChoices> ParseSettingChoices(const std::vector<wxString>& arguments, wxString& error);

// The settings OK would write when `base` was loaded and the choices then
// made in the dialog: what is not chosen stays, and with `qvgaCheck` the
// QVGA rule holds the timestamp and the mark off. A choice the
// rule would clear (timestamp=on, description-mark=on, mark-text) is not
// dropped but refused, as is a mark-text while the mark is
// off, which OK would not write: nothing then, with `error` saying why.
std::optional<CameraSettings> ApplySettingChoices(const CameraSettings& base, const SettingChoices& choices,
                                                  bool qvgaCheck, wxString& error);

}  // namespace kivora
