// OK: CONFIG.BIN and WM.BIN written through the real button, the boxes,
// and what a drive that refuses a file leaves behind.
#include "GuiTestSupport.h"

#include "device/SettingsRecords.h"
#include "device/MarkCodec.h"
#include "dialog/RestartCountdown.h"
#include "dialog/kivoraDialog.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <chrono>
#include <filesystem>

namespace
{

const wchar_t successMessage[] = L"Please reboot the device in 20 seconds to bring the config into effect!";
// The error box names the file that failed and the system's reason.
const wchar_t settingsFailed[] = L"Failed to write config\nCONFIG.BIN: Is a directory";
// OK writes CONFIG.BIN before WM.BIN, so this box means the new settings are already on the drive.
// The tests provoke "Is a directory" by creating a directory under the file's name.
const wchar_t markFailed[] =
    L"Failed to write config\nThe settings were written, but the description mark was not.\nWM.BIN: Is a directory";

// 5 March 2024, 14:07:29 local time: CONFIG.BIN says 14:07:09.
wxDateTime FixedClock()
{
    // With 29 seconds on the clock, taking off 20 leaves 9 without borrowing from the minute, so
    // the shift shows in byte 5 of CONFIG.BIN alone.
    return wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 29);
}

// As long as a real mark file but filled with one repeated byte, so comparing the whole file
// afterwards tells whether OK touched it.
const std::vector<uint8_t> oldMarkFile(kivora::kMarkFileSize, 0x5A);

wxString CountLine(wxWindow* box)
{
    return Control<wxStaticText>(box, "ID_STATICTEXTCOUNT")->GetLabel();
}

// Expects the success box with this message, its count begun, and its OK
// worded `ok`; `use` acts on the box while it shows, and OK ends it.
class ExpectRestartBox : public wxExpectModalBase<kivora::RestartCountdown, ExpectRestartBox>
{
public:
    // Without `use` the box is checked and answered without being put on the screen. The defaults
    // are the English wording, so a test in another language passes both strings.
    explicit ExpectRestartBox(const wxString& message = successMessage, const wxString& ok = "OK",
                              std::function<void(kivora::RestartCountdown&)> use = {})
        : message(message), ok(ok), use(std::move(use))
    {
    }

protected:
    // The modal hook calls this in place of the box's own modal loop, and the value returned
    // becomes the result that the dialog under test gets from the box.
    int OnInvoked(kivora::RestartCountdown* box) const override
    {
        EXPECT_EQ(box->GetTitle(), "Message");
        EXPECT_EQ(Control<wxStaticText>(box, "ID_STATICTEXTMESSAGE")->GetLabel(), message);
        // The digits are looked for rather than the sentence, so the check holds in any language
        // whose line writes the number as 20.
        EXPECT_NE(CountLine(box).Find("20"), wxNOT_FOUND) << CountLine(box);
        EXPECT_EQ(Control<wxButton>(box, "ID_BUTTONRESTARTOK")->GetLabel(), ok);
        if (use)
        {
            // The hook keeps the box from showing itself, so it must be shown here before `use`
            // can click its buttons, and hidden again before the answer is returned.
            box->Show();
            use(*box);
            box->Hide();
        }
        return wxID_OK;
    }

private:
    wxString message;
    wxString ok;
    std::function<void(kivora::RestartCountdown&)> use;
};

// The local time `when` as a file's time.
std::filesystem::file_time_type FileTime(const wxDateTime& when)
{
    // The file clock may count from another epoch than the system clock, so the distance of `when`
    // from now is carried over instead of the value. The two readings of now lie moments apart, an
    // error far below the seconds these tests look at.
    return std::filesystem::file_time_type::clock::now() +
           (std::chrono::system_clock::from_time_t(when.GetTicks()) - std::chrono::system_clock::now());
}

class OkSequenceTest : public ::testing::Test
{
protected:
    // Builds the dialog from a VER.BIN with these first five bytes.
    std::unique_ptr<kivoraDialog> Open(std::vector<uint8_t> settings)
    {
        // VER.BIN must be there before the dialog is built: the dialog takes its starting choices
        // from it, and OK writes the same five values back when a test changes none of them.
        drive.Write("VER.BIN", VersionFile(std::move(settings)));
        auto dialog = std::make_unique<kivoraDialog>(nullptr);
        // The clock is replaced before OK can be pressed; otherwise the time bytes in CONFIG.BIN
        // would differ from run to run.
        dialog->SetClock(FixedClock);
        ShowOnScreen(dialog.get());
        return dialog;
    }

    void PressOk(kivoraDialog& dialog, const wxString& message, const wxString& caption, const wxString& ok = "OK")
    {
        wxTEST_DIALOG(PressOkAndWait(dialog), ExpectMessageBox(message, caption, ok));
    }

    void PressOkToSucceed(kivoraDialog& dialog) { wxTEST_DIALOG(PressOkAndWait(dialog), ExpectRestartBox()); }

    ScratchDrive drive;
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(OkSequenceTest, MarkOffWritesOnlyTheSettings)
{
    drive.Write("WM.BIN", oldMarkFile);
    // VGA, 15 fps, 60 s, timestamp on, mark off, light on.
    auto dialog = Open({0, 1, 1, 1, 1});
    PressOkToSucceed(*dialog);

    // Six bytes of time (24, 3, 5, 14, 7, 9), the five settings as VER.BIN had them, and a last
    // byte that brings the sum to 256: the first eleven add up to 66, and 0xBE is 190.
    EXPECT_EQ(drive.Read("CONFIG.BIN"),
              (std::vector<uint8_t>{0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x00, 0x01, 0x01, 0x01, 0x01, 0xBE}));
    EXPECT_EQ(drive.Read("WM.BIN"), oldMarkFile);
    // The full listing also shows that OK leaves no temporary file on the drive.
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OkSequenceTest, MarkOnWithoutTextLeavesMarkFileAlone)
{
    TestLanguage chinese(wxLANGUAGE_CHINESE_SIMPLIFIED);
    drive.Write("WM.BIN", oldMarkFile);
    auto dialog = Open({0, 2, 2, 2, 0});
    wxTEST_DIALOG(PressOkAndWait(*dialog), ExpectRestartBox(L"请在20秒内重启设备\uFF0C使参数生效\uFF01", L"确定"));

    const auto config = drive.Read("CONFIG.BIN");
    ASSERT_TRUE(config);
    // Dropping the six time bytes in front and the last byte leaves 12 - 6 - 1 = 5 bytes, the
    // settings.
    EXPECT_EQ(std::vector<uint8_t>(config->begin() + 6, config->end() - 1), (std::vector<uint8_t>{0, 2, 2, 2, 0}));
    EXPECT_EQ(drive.Read("WM.BIN"), oldMarkFile);
}

// A field of spaces looks empty, and OK treats it so: the camera keeps
// burning the stored mark rather than an empty picture.
TEST_F(OkSequenceTest, MarkOnWithOnlySpacesLeavesMarkFileAlone)
{
    drive.Write("WM.BIN", oldMarkFile);
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "   ");
    PressOkToSucceed(*dialog);

    EXPECT_EQ(drive.Read("WM.BIN"), oldMarkFile);
    ASSERT_TRUE(drive.Read("CONFIG.BIN"));
    // Index 9 is the fourth setting after the six time bytes. It is 2 here as in VER.BIN; the test
    // with the mark off has 1 there.
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[9], 2) << "the mark stays on";
}

TEST_F(OkSequenceTest, MarkWithTextWritesThePictureAsPreviewed)
{
    auto dialog = Open({0, 1, 0, 2, 1});
    // Thirty W's are wider than the picture's 96 pixels, so this covers a text that the preview
    // cuts.
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // Rendered before OK is pressed, so the expected file comes from what the preview stood for at
    // that moment.
    const wxImage picture = dialog->RenderMarkPicture();
    PressOkToSucceed(*dialog);

    const auto markFile = drive.Read("WM.BIN");
    ASSERT_TRUE(markFile);
    EXPECT_EQ(*markFile, kivora::EncodeMark(picture.GetData(), 96, 64));
    ASSERT_TRUE(drive.Read("CONFIG.BIN"));
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[9], 2);
}

TEST_F(OkSequenceTest, RefusedMarkFileKeepsTheDialogOpenAndOkStartsOver)
{
    std::filesystem::create_directory(drive.Path("WM.BIN"));
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "Shed");
    PressOk(*dialog, markFailed, "Error");

    EXPECT_TRUE(dialog->IsShown());
    ASSERT_TRUE(drive.Read("CONFIG.BIN"));
    // 29 - 20 = 9: the settings went out with the new time although the mark failed.
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[5], 9);
    EXPECT_EQ(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK")->GetValue(), "Shed");
    // WM.BIN in this list is the directory made above, not a file.
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));

    // Once the drive takes the file, OK again stamps the new time.
    std::filesystem::remove(drive.Path("WM.BIN"));
    dialog->SetClock([] { return FixedClock() + wxTimeSpan::Seconds(30); });
    PressOkToSucceed(*dialog);
    // The clock now reads 14:07:59, and 59 - 20 = 39. A 9 here would mean that the second OK had
    // kept the record of the first.
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[5], 39);
    EXPECT_EQ(drive.Read("WM.BIN")->size(), kivora::kMarkFileSize);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OkSequenceTest, RefusedSettingsFileWritesNothing)
{
    std::filesystem::create_directory(drive.Path("CONFIG.BIN"));
    drive.Write("WM.BIN", oldMarkFile);
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "Shed");
    PressOk(*dialog, settingsFailed, "Error");

    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(drive.Read("WM.BIN"), oldMarkFile);
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));
}

TEST_F(OkSequenceTest, PulledDriveTakesNothingUntilPluggedBackIn)
{
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
    // Built by hand because Open does not pass a folder, and this test needs the dialog tied to
    // the drive's place.
    kivoraDialog dialog(nullptr, wxID_ANY, drive.Folder());
    dialog.SetClock(FixedClock);
    ShowOnScreen(&dialog);

    // Pulled: what stays at the drive's place is a folder without VER.BIN.
    std::filesystem::remove(drive.Path("VER.BIN"));
    PressOk(dialog,
            "The camera's drive is no longer at " + drive.Folder() +
                ". Plug the camera back in there and press OK again.",
            "Error");
    {
        // The same open dialog is used, so the message must be translated when OK is pressed and
        // not when the dialog is built.
        TestLanguage japanese(wxLANGUAGE_JAPANESE);
        PressOk(
            dialog,
            wxString::FromUTF8(
                "カメラのドライブが " + drive.Folder() +
                " にありません。カメラを接続し直し、同じ場所にマウントされてから、もう一度「適用」を押してください。"),
            "Error");
    }
    EXPECT_TRUE(dialog.IsShown());
    // An empty folder proves that OK did not write into what was left at the mount point.
    EXPECT_EQ(drive.Names(), std::vector<std::string>{});

    // Plugged back in at the same place.
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
    PressOkToSucceed(dialog);
    // No WM.BIN appears because no text was typed, although the mark is on.
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN"}));
    EXPECT_FALSE(dialog.IsShown());
}

TEST_F(OkSequenceTest, WriteAgainRenewsTheClockOnlyOnceTheCountHasPassed)
{
    wxDateTime now = FixedClock();
    auto dialog = Open({0, 1, 0, 2, 1});
    // The clock reads `now` by reference, so adding to it below moves the time for the dialog and
    // the count without waiting 20 real seconds.
    dialog->SetClock([&now] { return now; });
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "Shed");
    std::optional<std::vector<uint8_t>> mark;

    const auto waitForWriteAgain = [&](kivora::RestartCountdown& box) {
        auto* writeAgain = Control<wxButton>(&box, "ID_BUTTONWRITEAGAIN");
        // Half a second remains after 19.5 s, and the line must round it up to 1; the next half
        // second completes the 20. The label follows once events are pumped, hence PumpUntil.
        now += wxTimeSpan::Milliseconds(19500);
        EXPECT_TRUE(PumpUntil([&] { return CountLine(&box) == "Restart the camera now: 1 second left"; }));
        EXPECT_FALSE(writeAgain->IsShown());
        now += wxTimeSpan::Milliseconds(500);
        EXPECT_TRUE(PumpUntil([&] {
            return CountLine(&box) == "The 20 seconds have passed: press Write again before you restart the camera.";
        }));
        EXPECT_TRUE(writeAgain->IsShown() && writeAgain->IsEnabled());
        return writeAgain;
    };
    const auto use = [&](kivora::RestartCountdown& box) {
        // Read while the box is up, after OK's own write and before Write again, to have something
        // to compare the second write with.
        mark = drive.Read("WM.BIN");
        ClickOn(waitForWriteAgain(box));
        // 14:07:49 less 20 s, the same settings, and the mark as OK wrote it.
        EXPECT_TRUE(PumpUntil([&] { return CountLine(&box) == "Restart the camera now: 20 seconds left"; }))
            << CountLine(&box);
        // 49 - 20 = 29, which is 0x1D. The first eleven bytes now add up to 86, so the last one is
        // 0xAA, or 170, to reach 256.
        EXPECT_EQ(drive.Read("CONFIG.BIN"),
                  (std::vector<uint8_t>{0x18, 0x03, 0x05, 0x0E, 0x07, 0x1D, 0x00, 0x01, 0x00, 0x02, 0x01, 0xAA}));
        EXPECT_EQ(drive.Read("WM.BIN"), mark);
        EXPECT_FALSE(Control<wxButton>(&box, "ID_BUTTONWRITEAGAIN")->IsShown());

        // A failure is told as OK's, and Write again is offered once more.
        std::filesystem::remove(drive.Path("CONFIG.BIN"));
        std::filesystem::create_directory(drive.Path("CONFIG.BIN"));
        auto* writeAgain = waitForWriteAgain(box);
        ClickOn(writeAgain);
        // The button being enabled again marks the end of the failed attempt. The line must still
        // say that the time has passed, as no new count begins without a written file.
        EXPECT_TRUE(PumpUntil([&] { return writeAgain->IsEnabled(); }));
        EXPECT_EQ(CountLine(&box), "The 20 seconds have passed: press Write again before you restart the camera.");
    };
    // Pressed without a click: the box's count runs in an event loop of the
    // test's, which cannot run inside the one that a click runs in.
    wxCommandEvent press(wxEVT_BUTTON, kivoraDialog::ID_BUTTONOK);
    // The expectations are met in this order: the error box comes up from within `use`, while the
    // restart box is still open.
    wxTEST_DIALOG(dialog->ProcessWindowEvent(press), ExpectRestartBox(successMessage, "OK", use),
                  ExpectMessageBox(settingsFailed, "Error"));
    // `mark` stays empty unless `use` ran and found WM.BIN, so this also guards the dereference
    // below.
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->size(), kivora::kMarkFileSize);
    // The dialog closes although the last Write again failed, since OK's own write had succeeded.
    EXPECT_FALSE(dialog->IsShown());
}

// CONFIG.BIN written, WM.BIN not: the line about waiting settings tells of
// the new CONFIG.BIN, as a new start would.
TEST_F(OkSequenceTest, PartlyFailedWriteShowsWhatTheCardHolds)
{
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
    // VER.BIN is dated a month before CONFIG.BIN, the state in which the dialog shows its line
    // about waiting settings at start-up.
    std::filesystem::last_write_time(drive.Path("VER.BIN"), FileTime(wxDateTime(1, wxDateTime::Jan, 2024, 9, 0, 0)));
    kivora::CameraSettings settings;
    settings.mark = true;
    const kivora::ConfigRecord earlier = kivora::BuildConfigRecord(wxDateTime(1, wxDateTime::Feb, 2024, 10, 0, 20),
                                                                   settings);
    drive.Write("CONFIG.BIN", {earlier.begin(), earlier.end()});
    std::filesystem::last_write_time(drive.Path("CONFIG.BIN"),
                                     FileTime(wxDateTime(1, wxDateTime::Feb, 2024, 10, 0, 0)));
    std::filesystem::create_directory(drive.Path("WM.BIN"));
    auto dialog = std::make_unique<kivoraDialog>(nullptr);
    dialog->SetClock(FixedClock);
    ShowOnScreen(dialog.get());
    auto* line = Control<wxStaticText>(dialog.get(), "ID_STATICTEXTWAITING");
    ASSERT_TRUE(line->IsShown());
    // 10:00:00 is the file time just given to CONFIG.BIN, while the record was built with
    // 10:00:20.
    ASSERT_NE(line->GetLabelText().Find("10:00:00"), wxNOT_FOUND) << line->GetLabelText();

    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "Shed");
    PressOk(*dialog, markFailed, "Error");

    // The reverse of FileTime. The expected time is read from the file because the drive stamps it
    // with the real time; FixedClock reaches the record inside but not the file's date.
    const wxDateTime written(std::chrono::system_clock::to_time_t(
        std::chrono::system_clock::now() +
        (std::filesystem::last_write_time(drive.Path("CONFIG.BIN")) - std::filesystem::file_time_type::clock::now())));
    EXPECT_TRUE(line->IsShown());
    EXPECT_EQ(line->GetLabelText(), "The settings written on " + written.Format("%x") + " at " + written.Format("%X") +
                                        " wait for the camera's restart.");
}

}  // namespace
