// kivora --set KEY=VALUE: what each argument chooses, what is refused, and
// the settings OK would write from them.
#include "device/SettingChoices.h"
#include "device/SettingsReport.h"

#include "SettingsEquality.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include <wx/arrstr.h>

namespace kivora
{
namespace
{

// Runs the two steps in order, parsing the arguments and then laying the choices over the base.
// Both must succeed. The checks are EXPECT because ASSERT cannot be used in a function that
// returns a value, so value_or supplies defaults after a failure instead of reading an empty
// optional.
CameraSettings Chosen(const std::vector<wxString>& arguments, const CameraSettings& base = {}, bool qvgaCheck = true)
{
    wxString error;
    const std::optional<SettingChoices> choices = ParseSettingChoices(arguments, error);
    EXPECT_TRUE(choices) << error;
    const std::optional<CameraSettings> settings = ApplySettingChoices(base, choices.value_or(SettingChoices{}),
                                                                       qvgaCheck, error);
    EXPECT_TRUE(settings) << error;
    return settings.value_or(CameraSettings{});
}

// A value matches whole or in its short form, with case ignored and the space before fps optional.
// The base is a default CameraSettings, VGA at 10 fps for 30s with the flags off, so a row differs
// from it just in the field its argument names. Rows that choose a default value, such as
// frame-rate=10, show that the value is accepted.
TEST(SettingChoicesTest, PrintedValuesAndShortFormsInAnyCase)
{
    const struct
    {
        const char* argument;
        CameraSettings chosen;
    } cases[] = {
        {"resolution=VGA(640*480)", {0, 0, 0, false, false, false}},
        {"resolution=QVGA(320*240)", {1, 0, 0, false, false, false}},
        {"resolution=qvga", {1, 0, 0, false, false, false}},
        {"resolution=Vga", {0, 0, 0, false, false, false}},
        {"frame-rate=15 fps", {0, 1, 0, false, false, false}},
        {"frame-rate=30fps", {0, 2, 0, false, false, false}},
        {"frame-rate=30FPS", {0, 2, 0, false, false, false}},
        {"frame-rate=10", {0, 0, 0, false, false, false}},
        {"record-time=180s", {0, 0, 2, false, false, false}},
        {"record-time=60", {0, 0, 1, false, false, false}},
        {"timestamp=on", {0, 0, 0, true, false, false}},
        {"description-mark=ON", {0, 0, 0, false, true, false}},
        {"indicator-light=on", {0, 0, 0, false, false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(Chosen({c.argument}), c.chosen);
    }
}

TEST(SettingChoicesTest, WhatIsNotChosenStaysAndOffTurnsOff)
{
    // Resolution 0 is VGA, so the QVGA rule leaves the timestamp and the mark alone. The base's
    // frame rate and flags are not the defaults, so a field that was reset rather than kept would
    // show.
    const CameraSettings base{0, 2, 1, true, true, true};
    const CameraSettings settings = Chosen({"indicator-light=off", "record-time=30s"}, base);
    EXPECT_EQ(settings.frameRate, 2u);
    // 30s is item 0, down from the base's item 1, 60s.
    EXPECT_EQ(settings.recordTime, 0u);
    EXPECT_TRUE(settings.timestamp && settings.mark);
    EXPECT_FALSE(settings.indicatorLight);
}

TEST(SettingChoicesTest, MarkTextIsEverythingAfterTheFirstEquals)
{
    // Cutting at the last equals sign would give the key mark-text=a, and cutting at each one
    // would lose the rest of the text. The spaces stay too.
    wxString error;
    const auto choices = ParseSettingChoices({"mark-text=a=b c", "description-mark=on"}, error);
    ASSERT_TRUE(choices) << error;
    EXPECT_EQ(choices->markText, std::optional<wxString>("a=b c"));
}

// Nothing is chosen from a list with a bad argument anywhere in it, and
// the error names what would be valid.
TEST(SettingChoicesTest, BadArgumentsNameTheValidKeysOrValues)
{
    // The order is part of the message, so a key added or moved changes this text.
    const wxString keys =
        "resolution, frame-rate, record-time, timestamp, description-mark, indicator-light, mark-text";
    // The first row puts a valid argument before the bad one, and the whole list is still refused.
    // Keys must match in case, unlike values: Resolution is unknown though Vga is accepted. An
    // empty value is refused even for mark-text, and a key given twice is refused although each of
    // its values is valid.
    const struct
    {
        std::vector<wxString> arguments;
        wxString error;
    } cases[] = {
        {{"resolution=VGA", "colour=red"}, "colour=red: 'colour' is not a setting; the keys are " + keys},
        {{"resolution"}, "resolution: not KEY=VALUE; the keys are " + keys},
        {{"Resolution=VGA"}, "Resolution=VGA: 'Resolution' is not a setting; the keys are " + keys},
        {{"resolution=SVGA"},
         "resolution=SVGA: the values of resolution are VGA(640*480), QVGA(320*240) (or VGA, QVGA)"},
        {{"frame-rate=25"}, "frame-rate=25: the values of frame-rate are 10 fps, 15 fps, 30 fps (or 10, 15, 30)"},
        {{"record-time=90s"}, "record-time=90s: the values of record-time are 30s, 60s, 180s (or 30, 60, 180)"},
        {{"record-time="}, "record-time=: the values of record-time are 30s, 60s, 180s (or 30, 60, 180)"},
        {{"timestamp=yes"}, "timestamp=yes: the values of timestamp are on, off"},
        {{"mark-text="}, "mark-text=: the values of mark-text are any text but an empty one"},
        {{"frame-rate=10", "frame-rate=30"}, "frame-rate is given twice"},
    };
    for (const auto& c : cases)
    {
        // The bad argument, or the repeated one, stands last in its list, so it names the case.
        SCOPED_TRACE(c.arguments.back());
        wxString error;
        EXPECT_FALSE(ParseSettingChoices(c.arguments, error));
        EXPECT_EQ(error, c.error);
    }
}

// As the dialog: QVGA clears the camera's timestamp and mark, and a choice
// the rule would clear is refused rather than dropped; -n lifts the rule.
TEST(SettingChoicesTest, QvgaRuleAsInTheDialog)
{
    // One camera has both flags on under VGA, the other has both off under QVGA, so each direction
    // of the rule has a base to start from.
    const CameraSettings vgaMarked{0, 1, 1, true, true, false};
    const CameraSettings qvga{1, 1, 1, false, false, false};
    // The %s is filled in by wxString::Format with the name of the flag that was refused.
    const wxString hint = "the resolution QVGA holds %s off; choose resolution=VGA, or give -n to allow it";
    const struct
    {
        const char* what;
        CameraSettings base;
        std::vector<wxString> arguments;
        // False stands for -n on the command line.
        bool qvgaCheck;
        // Written flags, or the refusal.
        bool timestamp, mark;
        // Empty when the choices are accepted. When it is not, no settings come back and the two
        // flags above are not compared.
        wxString refused;
    } cases[] = {
        {"QVGA chosen clears the camera's own", vgaMarked, {"resolution=QVGA"}, true, false, false, ""},
        {"without the rule they stay", vgaMarked, {"resolution=QVGA"}, false, true, true, ""},
        {"off under QVGA is no conflict", qvga, {"timestamp=off", "description-mark=off"}, true, false, false, ""},
        {"timestamp on a QVGA camera",
         qvga,
         {"timestamp=on"},
         true,
         false,
         false,
         "timestamp=on: " + wxString::Format(hint, "the timestamp")},
        {"mark with QVGA chosen",
         vgaMarked,
         {"description-mark=on", "resolution=QVGA"},
         true,
         false,
         false,
         "description-mark=on: " + wxString::Format(hint, "the description mark")},
        {"a text under QVGA",
         qvga,
         {"mark-text=Cam"},
         true,
         false,
         false,
         "mark-text: " + wxString::Format(hint, "the description mark")},
        {"-n lets the timestamp on", qvga, {"timestamp=on"}, false, true, false, ""},
        {"VGA chosen frees them",
         qvga,
         {"resolution=VGA", "timestamp=on", "mark-text=Cam", "description-mark=on"},
         true,
         true,
         true,
         ""},
        {"a text while the mark stays off",
         CameraSettings{},
         {"mark-text=Cam"},
         true,
         false,
         false,
         "mark-text: the description mark is off, and OK would not write its text; add description-mark=on"},
        {"a text with the camera's mark on", vgaMarked, {"mark-text=Cam"}, true, true, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        wxString error;
        // Parsing must succeed in every row, those with a refusal included: the conflict depends
        // on the base's resolution and flags, which the parser is not given.
        const std::optional<SettingChoices> choices = ParseSettingChoices(c.arguments, error);
        ASSERT_TRUE(choices) << error;
        const std::optional<CameraSettings> settings = ApplySettingChoices(c.base, *choices, c.qvgaCheck, error);
        // This is compared after a success as well, so an accepted list must leave the error
        // empty.
        EXPECT_EQ(error, c.refused);
        // Ends the test on a mismatch, and the check below then skips the refused rows, which have
        // no settings to read.
        ASSERT_EQ(settings.has_value(), c.refused.empty());
        if (settings)
        {
            EXPECT_EQ(settings->timestamp, c.timestamp);
            EXPECT_EQ(settings->mark, c.mark);
        }
    }
}

// --show's lines given back to --set, each key as it is printed with its
// value: every key but mark-text is printed, and each comes back as the
// same setting.
TEST(SettingChoicesTest, WhatShowPrintsIsTakenBack)
{
    // QVGA together with a timestamp is a state the rule would clear, chosen so that a dropped
    // flag shows.
    const CameraSettings printed{1, 2, 2, true, false, true};
    std::map<wxString, wxString> shown;
    // The '\0' turns off wxSplit's escape character, by default a backslash. A line such as
    // "frame-rate: 30 fps" is cut at its first colon, and Mid(1) drops the space after it, leaving
    // "30 fps".
    for (const wxString& line : wxSplit(SettingsReport(printed, "FW", false), '\n', '\0'))
        shown[line.BeforeFirst(':')] = line.AfterFirst(':').Mid(1);
    std::vector<wxString> arguments;
    // Walking the list of keys rather than the printed lines makes a key that --show leaves out
    // fail here.
    for (const char* key : kSettingKeys)
        if (wxString(key) != "mark-text")
        {
            // Checked before the lookup below, because operator[] on a map would quietly add an
            // empty value for a key that was not printed.
            ASSERT_TRUE(shown.count(key)) << key;
            arguments.push_back(wxString(key) + "=" + shown[key]);
        }
    // The rule is off because it would refuse the timestamp under QVGA. The base is all defaults,
    // so the values that are not zero or off can come only from the arguments.
    const CameraSettings taken = Chosen(arguments, CameraSettings{}, false);
    EXPECT_EQ(taken.resolution, printed.resolution);
    EXPECT_EQ(taken.frameRate, printed.frameRate);
    EXPECT_EQ(taken.recordTime, printed.recordTime);
    EXPECT_EQ(taken.timestamp, printed.timestamp);
    EXPECT_EQ(taken.mark, printed.mark);
    EXPECT_EQ(taken.indicatorLight, printed.indicatorLight);
}

}  // namespace
}  // namespace kivora
