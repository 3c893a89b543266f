/*
 * Turns KEY=VALUE arguments into optional choices, then lays these over a base set of settings.
 * ParseSettingChoices stops at the first bad argument; ApplySettingChoices afterwards checks the
 * combination, since whether a choice is allowed can depend on the base. Both report failure
 * through `error` and decide by whether it is empty, so the caller must pass it in empty.
 */
#include "device/SettingChoices.h"

#include <wx/crt.h>

namespace kivora
{

namespace
{

// The forms an item's value may be typed in, the printed text first:
// "VGA(640*480)" also as "VGA", "10 fps" as "10fps" and "10", "30s" as
// "30". The last is the shortest.
std::vector<wxString> TypedForms(const wxString& printed)
{
    wxString joined = printed;
    joined.Replace(" ", "");
    // Without a "(", BeforeFirst returns the whole text, so "10 fps" merely repeats itself here
    // and its short form "10" comes from the digits below.
    std::vector<wxString> forms = {printed, joined, printed.BeforeFirst('(')};
    size_t digits = 0;
    while (digits < printed.length() && wxIsdigit(printed[digits]))
        ++digits;
    if (digits > 0)
        forms.push_back(printed.Left(digits));
    return forms;
}

// Gives the index of the first text that has `value` among its forms, which is the number
// CameraSettings stores. Whole forms are compared, ignoring case, so "QVGA" never matches item 0
// through its "VGA". An empty value matches nothing.
template <size_t Items>
std::optional<unsigned> ItemOf(const std::array<const wchar_t*, Items>& texts, const wxString& value)
{
    for (unsigned item = 0; item < Items; ++item)
        for (const wxString& form : TypedForms(texts[item]))
            if (value.IsSameAs(form, false))
                return item;
    return std::nullopt;
}

// "10 fps, 15 fps, 30 fps (or 10, 15, 30)".
template <size_t Items> wxString ItemValues(const std::array<const wchar_t*, Items>& texts)
{
    wxString printed, shortest;
    for (const wchar_t* text : texts)
    {
        printed << (printed.empty() ? "" : ", ") << text;
        // Relies on TypedForms putting the shortest form last; another order there would change
        // the hint in the error message.
        shortest << (shortest.empty() ? "" : ", ") << TypedForms(text).back();
    }
    return printed + " (or " + shortest + ")";
}

std::optional<bool> SwitchOf(const wxString& value)
{
    if (value.IsSameAs("on", false))
        return true;
    if (value.IsSameAs("off", false))
        return false;
    return std::nullopt;
}

wxString KeyList()
{
    wxString keys;
    for (const char* key : kSettingKeys)
        keys << (keys.empty() ? "" : ", ") << key;
    return keys;
}

// Puts `value` in its place, which must still be free; says what the key
// takes when the value is not one of them.
template <typename Value>
void Take(std::optional<Value>& place, const std::optional<Value>& value, const wxString& key, const wxString& typed,
          const wxString& values, wxString& error)
{
    // The value is checked before the place, so a repeated key with a bad value is told the valid
    // values, not that it is given twice. On either error the earlier choice stays as it was.
    if (!value)
        error = wxString::Format("%s=%s: the values of %s are %s", key, typed, key, values);
    else if (place)
        error = wxString::Format("%s is given twice", key);
    else
        place = value;
}

// One KEY=VALUE into `choices`; false, with `error`, when it is none.
bool Choose(const wxString& argument, SettingChoices& choices, wxString& error)
{
    wxString value;
    // Only the first "=" splits, so a mark text may itself contain one: "mark-text=a=b" gives the
    // value "a=b". Keys, unlike values, must match in case.
    const wxString key = argument.BeforeFirst('=', &value);
    // BeforeFirst leaves `value` empty both for "mark-text" and for "mark-text=", so only this
    // test tells a missing "=" from an empty value.
    if (!argument.Contains("="))
        error = wxString::Format("%s: not KEY=VALUE; the keys are %s", argument, KeyList());
    else if (key == "resolution")
        Take(choices.resolution, ItemOf(kResolutionTexts, value), key, value, ItemValues(kResolutionTexts), error);
    else if (key == "frame-rate")
        Take(choices.frameRate, ItemOf(kFrameRateTexts, value), key, value, ItemValues(kFrameRateTexts), error);
    else if (key == "record-time")
        Take(choices.recordTime, ItemOf(kRecordTimeTexts, value), key, value, ItemValues(kRecordTimeTexts), error);
    else if (key == "timestamp")
        Take(choices.timestamp, SwitchOf(value), key, value, "on, off", error);
    else if (key == "description-mark")
        Take(choices.mark, SwitchOf(value), key, value, "on, off", error);
    else if (key == "indicator-light")
        Take(choices.indicatorLight, SwitchOf(value), key, value, "on, off", error);
    else if (key == "mark-text")
        Take(choices.markText, value.empty() ? std::nullopt : std::optional<wxString>(value), key, value,
             "any text but an empty one", error);
    else
        error = wxString::Format("%s: '%s' is not a setting; the keys are %s", argument, key, KeyList());
    return error.empty();
}

}  // namespace

std::optional<SettingChoices> ParseSettingChoices(const std::vector<wxString>& arguments, wxString& error)
{
    SettingChoices choices;
    for (const wxString& argument : arguments)
        if (!Choose(argument, choices, error))
            return std::nullopt;
    return choices;
}

std::optional<CameraSettings> ApplySettingChoices(const CameraSettings& base, const SettingChoices& choices,
                                                  bool qvgaCheck, wxString& error)
{
    CameraSettings settings;
    // value_or falls back to the base only when nothing was chosen: an explicit "off" is a present
    // false and overrides a base that is on.
    settings.resolution = choices.resolution.value_or(base.resolution);
    settings.frameRate = choices.frameRate.value_or(base.frameRate);
    settings.recordTime = choices.recordTime.value_or(base.recordTime);
    settings.timestamp = choices.timestamp.value_or(base.timestamp);
    settings.mark = choices.mark.value_or(base.mark);
    settings.indicatorLight = choices.indicatorLight.value_or(base.indicatorLight);
    constexpr char lockHint[] = "the resolution QVGA holds %s off; choose resolution=VGA, or give -n to allow it";
    // Tests the merged resolution, so a QVGA that comes from the base locks the marks just as a
    // chosen one does, and resolution=VGA among the choices lifts the lock.
    if (QvgaLocksMark(settings.resolution, qvgaCheck))
    {
        // Only a choice that asks for something the lock forbids is an error. timestamp=off
        // passes, and a timestamp that is on merely in the base is cleared below without a
        // message. With several conflicts, the first in this order is the one reported.
        if (choices.timestamp.value_or(false))
            error = "timestamp=on: " + wxString::Format(lockHint, "the timestamp");
        else if (choices.mark.value_or(false))
            error = "description-mark=on: " + wxString::Format(lockHint, "the description mark");
        else if (choices.markText)
            error = "mark-text: " + wxString::Format(lockHint, "the description mark");
        settings.timestamp = false;
        settings.mark = false;
    }
    else if (choices.markText && !settings.mark)
        error = "mark-text: the description mark is off, and OK would not write its text; add description-mark=on";
    if (!error.empty())
        return std::nullopt;
    return settings;
}

}  // namespace kivora
