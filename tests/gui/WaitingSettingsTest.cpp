// Settings that OK wrote and the camera has not taken yet: the dialog
// starts with them and says they wait, and only with a valid CONFIG.BIN
// whose clock is past the camera's stamp on VER.BIN. Once the camera has
// started after such a record, the dialog starts with the camera's own
// settings and says so when they are not the record's.
#include "GuiTestSupport.h"

#include "device/SettingsRecords.h"
#include "dialog/kivoraDialog.h"

#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

namespace fs = std::filesystem;
using std::chrono::minutes;

// What the dialog's controls hold, in one comparable value. The three numbers are the selected
// positions in the radio boxes, not frames or seconds: frame rate 2 is 30 fps, record time 2 is
// 180s.
struct Shown
{
    unsigned resolution, frameRate, recordTime;
    bool light, timestamp, mark;
    // True only when both the timestamp and the mark boxes are enabled; one disabled box reads the
    // same as two.
    bool marksEnabled;

    // EXPECT_EQ compares through this, so a field added to Shown goes unchecked until it is added
    // here too.
    bool operator==(const Shown& other) const
    {
        return resolution == other.resolution && frameRate == other.frameRate && recordTime == other.recordTime &&
               light == other.light && timestamp == other.timestamp && mark == other.mark &&
               marksEnabled == other.marksEnabled;
    }
};

// Lets a failed EXPECT_EQ print readable values; `camera` below comes out as "0/1/0 light 1
// timestamp 0 mark 0 enabled 1".
std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << shown.resolution << "/" << shown.frameRate << "/" << shown.recordTime << " light " << shown.light
               << " timestamp " << shown.timestamp << " mark " << shown.mark << " enabled " << shown.marksEnabled;
}

Shown Read(wxWindow* dialog)
{
    auto* timestamp = Control<wxCheckBox>(dialog, "ID_CHECKBOXTIMESTAMP");
    auto* mark = Control<wxCheckBox>(dialog, "ID_CHECKBOXDS");
    // The casts are needed because braces refuse the narrowing from int. A radio box with no
    // selection gives -1, which becomes a huge number and so matches no case.
    return {static_cast<unsigned>(Control<wxRadioBox>(dialog, "ID_RADIOBOXRESOLUTION")->GetSelection()),
            static_cast<unsigned>(Control<wxRadioBox>(dialog, "ID_RADIOBOXFRAMERATE")->GetSelection()),
            static_cast<unsigned>(Control<wxRadioBox>(dialog, "ID_RADIOBOXRECORDTIME")->GetSelection()),
            Control<wxCheckBox>(dialog, "ID_CHECKBOXINDILIGHT")->GetValue(),
            timestamp->GetValue(),
            mark->GetValue(),
            timestamp->IsEnabled() && mark->IsEnabled()};
}

// The light comes last here but first among the flags of Shown: Config(0, 2, 2, true, true, false)
// is shown as {0, 2, 2, false, true, true, true}.
std::vector<uint8_t> Config(unsigned resolution, unsigned frameRate, unsigned recordTime, bool timestamp, bool mark,
                            bool light)
{
    kivora::CameraSettings settings;
    settings.resolution = resolution;
    settings.frameRate = frameRate;
    settings.recordTime = recordTime;
    settings.timestamp = timestamp;
    settings.mark = mark;
    settings.indicatorLight = light;
    // The record's clock: 14:07:09 on 5 March.
    const kivora::ConfigRecord record = kivora::BuildConfigRecord(wxDateTime(5, wxDateTime::Mar, 2026, 14, 7, 29),
                                                                  settings);
    return {record.begin(), record.end()};
}

// Flips the lowest bit of the record's last byte, so the checksum differs whatever its value was.
// Works on a copy and needs at least 12 bytes.
std::vector<uint8_t> BadSum(std::vector<uint8_t> bytes)
{
    bytes[11] ^= 1;
    return bytes;
}

// Leaves the 12 bytes of the record valid and adds one, so that only the length is wrong.
std::vector<uint8_t> Longer(std::vector<uint8_t> bytes)
{
    bytes.push_back(0);
    return bytes;
}

struct Case
{
    const char* what;
    bool withVersion;
    std::vector<uint8_t> config;
    // The record's clock against the camera's stamp: positive is later.
    minutes newer;
    bool qvgaCheck;
    Shown shown;
    // Whether the waiting line is shown. A case that leaves out the text after this expects the
    // other line to be hidden.
    bool waits;
    // A part of the line that says the camera shows other settings, or none.
    const wchar_t* notTaken = nullptr;
};

// VER.BIN: VGA, 15 fps, 30 s, light on, no timestamp, no mark.
const Shown camera{0, 1, 0, true, false, false, true};
// Equal to `camera`, so the case without VER.BIN is told apart by its message box and the empty
// version text, not by these values.
const Shown defaults{0, 1, 0, true, false, false, true};

// A record counts as waiting only when it is later than the camera's stamp; the case at minutes(0)
// shows that an equal time does not. The two QVGA cases hold the same record: the lock clears and
// disables both marks, -n keeps them. Must stay below `camera` and `defaults`, which are copied in
// when the array is initialized.
const Case cases[] = {
    {"valid, 5 minutes past the camera's stamp",
     true,
     Config(0, 2, 2, true, true, false),
     minutes(5),
     true,
     {0, 2, 2, false, true, true, true},
     true},
    {"before the camera's stamp, not taken", true, Config(0, 2, 2, true, true, false), minutes(-5), true, camera, false,
     L"(15 fps instead of 30 fps, 30s instead of 180s, timestamp off instead of timestamp on, "
     L"description mark off instead of description mark on, indicator light on instead of indicator light "
     L"off)"},
    {"at the camera's stamp, not taken", true, Config(0, 1, 2, false, false, true), minutes(0), true, camera, false,
     L"shows other settings (30s instead of 180s).\nPress OK and restart it within 20 seconds."},
    {"before the camera's stamp, taken", true, Config(0, 1, 0, false, false, true), minutes(-5), true, camera, false},
    {"wrong checksum", true, BadSum(Config(0, 2, 2, true, true, false)), minutes(5), true, camera, false},
    {"13 bytes", true, Longer(Config(0, 2, 2, true, true, false)), minutes(5), true, camera, false},
    {"QVGA under the lock",
     true,
     Config(1, 0, 1, true, true, true),
     minutes(5),
     true,
     {1, 0, 1, true, false, false, false},
     true},
    {"QVGA with -n",
     true,
     Config(1, 0, 1, true, true, true),
     minutes(5),
     false,
     {1, 0, 1, true, true, true, true},
     true},
    {"no VER.BIN", false, Config(0, 2, 2, true, true, false), minutes(5), true, defaults, false},
};

class WaitingSettingsTest : public ::testing::Test
{
protected:
    // g_qvgaCheck is global and the last case run may have left it false. TearDown also runs after
    // a failed ASSERT, so later tests start with the lock on.
    void TearDown() override { g_qvgaCheck = true; }
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(WaitingSettingsTest, WhatTheDialogStartsWith)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new drive for each case, so no file of the case before is left on it.
        ScratchDrive drive;
        // CONFIG.BIN written at its clock's 14:07:09 on 5 March, local time.
        const fs::file_time_type written = fs::file_time_type::clock::now() +
                                           (std::chrono::system_clock::from_time_t(
                                                wxDateTime(5, wxDateTime::Mar, 2026, 14, 7, 9).GetTicks()) -
                                            std::chrono::system_clock::now());
        if (c.withVersion)
        {
            drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}, "FW 9"));
            // Has to follow the write, which sets the time to now. With newer at 5 minutes the
            // stamp is 14:02:09, with -5 it is 14:12:09.
            fs::last_write_time(drive.Path("VER.BIN"), written - c.newer);
        }
        drive.Write("CONFIG.BIN", c.config);
        fs::last_write_time(drive.Path("CONFIG.BIN"), written);
        // Set before the dialog is built, so that it starts under this case's rule.
        g_qvgaCheck = c.qvgaCheck;

        // Declared after the drive, so the dialog is destroyed while the drive's folder still
        // exists.
        std::unique_ptr<kivoraDialog> dialog;
        // Without VER.BIN the constructor itself opens a message box, so the construction has to
        // run inside wxTEST_DIALOG.
        if (c.withVersion)
            dialog = std::make_unique<kivoraDialog>(nullptr);
        else
            wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr),
                          ExpectMessageBox(NoFilesMessage(drive.Folder()), "Message"));

        EXPECT_EQ(Read(dialog.get()), c.shown);
        // The version comes from VER.BIN even when the settings shown are those of the waiting
        // record.
        EXPECT_EQ(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLVERSION")->GetValue(), c.withVersion ? "FW 9" : "");
        auto* line = Control<wxStaticText>(dialog.get(), "ID_STATICTEXTWAITING");
        // A missing line ends the whole test here, with the remaining cases not run.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->IsShown(), c.waits);
        if (c.waits)
        {
            // When CONFIG.BIN was written.
            EXPECT_NE(line->GetLabelText().Find("07:09"), wxNOT_FOUND) << line->GetLabelText();
            EXPECT_NE(line->GetLabelText().Find("wait for the camera's restart"), wxNOT_FOUND);
        }
        // Null when the control is missing and also when it is no static text.
        auto* notTaken = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("ID_STATICTEXTNOTTAKEN", dialog.get()));
        ASSERT_NE(notTaken, nullptr);
        EXPECT_EQ(notTaken->IsShown(), c.notTaken != nullptr);
        if (c.notTaken)
        {
            // Written at 14:07:09, and the camera started after that.
            const wxString text = notTaken->GetLabelText();
            // Only minutes and seconds are looked for, so the way the hour is written does not
            // matter.
            EXPECT_NE(text.Find("07:09"), wxNOT_FOUND) << text;
            EXPECT_NE(text.Find("The camera started after the settings of"), wxNOT_FOUND) << text;
            // The line breaks at spaces to the controls' width.
            wxString unwrapped = text;
            unwrapped.Replace("\n", " ");
            wxString expected(c.notTaken);
            // The expected text can hold a line break of its own, as before "Press OK", so both
            // sides get spaces before the search.
            expected.Replace("\n", " ");
            EXPECT_NE(unwrapped.Find(expected), wxNOT_FOUND) << text;
        }
    }
}

}  // namespace
