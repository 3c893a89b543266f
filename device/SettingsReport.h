// The camera's settings as text for scripts and the terminal; no window.
#pragma once

#include "device/SettingsRecords.h"

#include <optional>

#include <wx/string.h>

namespace kivora
{

// `text` with each control character as "?", so that it stays on its line
// of a terminal or a message box: the firmware's text, a drive's path.
wxString OneLine(const wxString& text);

// What `kivora --show` prints: one "key: value" line a setting, in this
// order and with these keys, which scripts may rely on: resolution,
// frame-rate, record-time, timestamp, description-mark, indicator-light,
// firmware, mark-picture. The values are the dialog's English texts, "on"
// or "off" for its check boxes, and "yes" or "no" for whether WM.BIN shows
// a mark. Control characters in the firmware text become "?", so that it
// never spills onto another line.
wxString SettingsReport(const CameraSettings& settings, const wxString& firmware, bool markPicture);

// What `kivora --show` prints after SettingsReport: "settings-waiting: no",
// or "settings-waiting: yes" and the settings of a CONFIG.BIN that waits for
// the camera's restart, each key prefixed with "waiting-": clock (the time
// it sets, "YYYY-MM-DD hh:mm:ss"), resolution, frame-rate, record-time,
// timestamp, description-mark, indicator-light.
wxString WaitingReport(const std::optional<ConfigContents>& waiting);

// What `kivora --show` prints after WaitingReport once the camera has
// started after the last CONFIG.BIN was written: "camera-took-last-settings:
// yes" when its VER.BIN shows the record's settings, "no" when it shows
// others (SettingsNotTaken); nothing without such a record (`took` empty).
wxString TookReport(std::optional<bool> took);

// What a CONFIG.BIN holds, as ParseConfigRecord reads it, in one line: the
// clock it sets, then its settings.
wxString ConfigRecordSummary(const ConfigContents& contents);

}  // namespace kivora
