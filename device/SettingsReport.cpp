#include "device/SettingsReport.h"

namespace kivora
{

namespace
{

// An index beyond the items is shown as its number: nothing is hidden.
template <size_t Items> wxString ItemText(const std::array<const wchar_t*, Items>& texts, unsigned item)
{
    return item < texts.size() ? wxString(texts[item]) : wxString::Format("%u", item);
}

const char* OnOff(bool on)
{
    return on ? "on" : "off";
}

// The six settings as "key: value" lines, each key after `prefix`.
wxString SettingLines(const CameraSettings& settings, const char* prefix)
{
    wxString lines;
    lines << prefix << "resolution: " << ItemText(kResolutionTexts, settings.resolution) << "\n"
          << prefix << "frame-rate: " << ItemText(kFrameRateTexts, settings.frameRate) << "\n"
          << prefix << "record-time: " << ItemText(kRecordTimeTexts, settings.recordTime) << "\n"
          << prefix << "timestamp: " << OnOff(settings.timestamp) << "\n"
          << prefix << "description-mark: " << OnOff(settings.mark) << "\n"
          << prefix << "indicator-light: " << OnOff(settings.indicatorLight) << "\n";
    return lines;
}

// The time a record sets the camera's clock to, "2024-03-05 14:07:09".
wxString ClockText(const ConfigContents& contents)
{
    return wxString::Format("%04u-%02u-%02u %02u:%02u:%02u", contents.year, contents.month, contents.day, contents.hour,
                            contents.minute, contents.second);
}

}  // namespace

// C0 and C1 control characters and DEL: a line break among them would
// start a line that looks like another setting, or another message.
wxString OneLine(const wxString& text)
{
    wxString line;
    for (const wxUniChar c : text)
        line += c < 0x20 || (c >= 0x7F && c <= 0x9F) ? wxUniChar('?') : c;
    return line;
}

wxString SettingsReport(const CameraSettings& settings, const wxString& firmware, bool markPicture)
{
    wxString report = SettingLines(settings, "");
    report << "firmware: " << OneLine(firmware) << "\n"
           << "mark-picture: " << (markPicture ? "yes" : "no") << "\n";
    return report;
}

wxString WaitingReport(const std::optional<ConfigContents>& waiting)
{
    if (!waiting)
        return "settings-waiting: no\n";
    wxString report = "settings-waiting: yes\n";
    report << "waiting-clock: " << ClockText(*waiting) << "\n" << SettingLines(waiting->settings, "waiting-");
    return report;
}

wxString TookReport(std::optional<bool> took)
{
    if (!took)
        return wxString();
    return wxString("camera-took-last-settings: ") << (*took ? "yes" : "no") << "\n";
}

wxString ConfigRecordSummary(const ConfigContents& contents)
{
    const CameraSettings& settings = contents.settings;
    return wxString::Format("clock %s, %s, %s, %s, timestamp %s, description mark %s, indicator light %s",
                            ClockText(contents), ItemText(kResolutionTexts, settings.resolution),
                            ItemText(kFrameRateTexts, settings.frameRate),
                            ItemText(kRecordTimeTexts, settings.recordTime), OnOff(settings.timestamp),
                            OnOff(settings.mark), OnOff(settings.indicatorLight));
}

}  // namespace kivora
