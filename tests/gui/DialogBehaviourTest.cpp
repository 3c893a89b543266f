// The dialog's behaviour: the mark rule, the factory defaults, start-up
// from the camera's files, the clock and Quit.
#include "GuiTestSupport.h"

#include "dialog/kivoraDialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <filesystem>

namespace
{

const wchar_t noFilesMessage[] = L"No configuration files";

// A WM.BIN whose preview strip is plainly not black: mid grey everywhere.
std::vector<uint8_t> GreyWatermark()
{
    std::vector<uint8_t> bytes;
    for (int group = 0; group < 64 * 60; ++group)
        bytes.insert(bytes.end(), {0x80, 0x80, 0x80, 0x80});
    return bytes;
}

bool PreviewIsBlack(wxWindow* dialog)
{
    const wxImage image = Control<wxStaticBitmap>(dialog, "ID_STATICBITMAPWM")->GetBitmap().ConvertToImage();
    const unsigned char* data = image.GetData();
    return std::all_of(data, data + image.GetWidth() * image.GetHeight() * 3, [](unsigned char v) { return v == 0; });
}

// The dialog's controls, found by their window names.
struct Controls
{
    explicit Controls(wxWindow* dialog)
        : resolution(Control<wxRadioBox>(dialog, "ID_RADIOBOXRESOLUTION")),
          frameRate(Control<wxRadioBox>(dialog, "ID_RADIOBOXFRAMERATE")),
          recordTime(Control<wxRadioBox>(dialog, "ID_RADIOBOXRECORDTIME")),
          light(Control<wxCheckBox>(dialog, "ID_CHECKBOXINDILIGHT")),
          timestamp(Control<wxCheckBox>(dialog, "ID_CHECKBOXTIMESTAMP")),
          mark(Control<wxCheckBox>(dialog, "ID_CHECKBOXDS")),
          text(Control<wxTextCtrl>(dialog, "ID_TEXTCTRLWATERMARK")),
          dateTime(Control<wxTextCtrl>(dialog, "ID_TEXTCTRLDATETIME")),
          version(Control<wxTextCtrl>(dialog, "ID_TEXTCTRLVERSION"))
    {
    }
    wxRadioBox* resolution;
    wxRadioBox* frameRate;
    wxRadioBox* recordTime;
    wxCheckBox* light;
    wxCheckBox* timestamp;
    wxCheckBox* mark;
    wxTextCtrl* text;
    wxTextCtrl* dateTime;
    wxTextCtrl* version;
};

// A click on a check box's box, at its left end.
void Toggle(wxCheckBox* box)
{
    ClickOn(box, wxPoint(8, box->GetSize().y / 2));
}

class DialogBehaviourTest : public ::testing::Test
{
protected:
    void TearDown() override { g_qvgaCheck = true; }

    ScratchDrive drive;
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(DialogBehaviourTest, MarkRuleOutcomes)
{
    const struct
    {
        bool qvgaCheck;
        int resolution;
        bool markBefore;
        bool markEnabled, markChecked, timestampEnabled, timestampChecked, textEnabled, textKept;
    } rows[] = {
        {true, 1, true, false, false, false, false, false, false},
        {true, 1, false, false, false, false, false, false, false},
        {true, 0, true, true, true, true, true, true, true},
        {true, 0, false, true, false, true, true, false, false},
        {false, 1, true, true, true, true, true, true, true},
        {false, 0, true, true, true, true, true, true, true},
        {false, 1, false, true, false, true, true, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "qvgaCheck " << row.qvgaCheck << ", resolution " << row.resolution
                                          << ", mark before " << row.markBefore);
        g_qvgaCheck = row.qvgaCheck;
        // VGA, timestamp and description mark on.
        drive.Write("VER.BIN", VersionFile({0, 1, 0, 3, 1}));
        kivoraDialog dialog(nullptr);
        ShowOnScreen(&dialog);
        Controls c(&dialog);
        TypeInto(c.text, "Cam 7");
        ASSERT_EQ(c.text->GetValue(), "Cam 7");
        if (!row.markBefore)
            Toggle(c.mark);
        ASSERT_EQ(c.mark->GetValue(), row.markBefore);

        ChooseRadioItem(c.resolution, row.resolution);

        EXPECT_EQ(c.mark->IsEnabled(), row.markEnabled);
        EXPECT_EQ(c.mark->GetValue(), row.markChecked);
        EXPECT_EQ(c.timestamp->IsEnabled(), row.timestampEnabled);
        EXPECT_EQ(c.timestamp->GetValue(), row.timestampChecked);
        EXPECT_EQ(c.text->IsEnabled(), row.textEnabled);
        EXPECT_EQ(c.text->GetValue(), row.textKept ? "Cam 7" : "");
        EXPECT_EQ(PreviewIsBlack(&dialog), !row.textKept);
        EXPECT_TRUE(c.light->GetValue());
        EXPECT_EQ(c.frameRate->GetSelection(), 1);
    }
}

TEST_F(DialogBehaviourTest, LockedMarkIsNotRestoredWithVga)
{
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 3, 1}));
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    Controls c(&dialog);
    TypeInto(c.text, "old");

    ChooseRadioItem(c.resolution, 1);
    ChooseRadioItem(c.resolution, 0);
    EXPECT_TRUE(c.mark->IsEnabled());
    EXPECT_FALSE(c.mark->GetValue());
    EXPECT_TRUE(c.timestamp->IsEnabled());
    EXPECT_FALSE(c.timestamp->GetValue());
    EXPECT_FALSE(c.text->IsEnabled());

    Toggle(c.mark);
    EXPECT_TRUE(c.text->IsEnabled());
    EXPECT_EQ(c.text->GetValue(), "");
}

TEST_F(DialogBehaviourTest, SetToDefaultFromAChangedState)
{
    g_qvgaCheck = false;
    // QVGA, 30 fps, 180 s, timestamp and mark on, light off.
    drive.Write("VER.BIN", VersionFile({1, 2, 2, 3, 0}, "FW 3.1"));
    drive.Write("WM.BIN", GreyWatermark());
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    Controls c(&dialog);
    TypeInto(c.text, "Backyard");
    const auto before = drive.Names();

    ClickOn(Control<wxButton>(&dialog, "ID_BUTTONDEFAULT"));

    EXPECT_EQ(c.resolution->GetSelection(), 0);
    EXPECT_EQ(c.frameRate->GetSelection(), 1);
    EXPECT_EQ(c.recordTime->GetSelection(), 0);
    EXPECT_TRUE(c.light->GetValue());
    EXPECT_FALSE(c.timestamp->GetValue());
    EXPECT_TRUE(c.timestamp->IsEnabled());
    EXPECT_FALSE(c.mark->GetValue());
    EXPECT_TRUE(c.mark->IsEnabled());
    EXPECT_FALSE(c.text->IsEnabled());
    EXPECT_EQ(c.text->GetValue(), "");
    EXPECT_TRUE(PreviewIsBlack(&dialog));
    EXPECT_EQ(c.version->GetValue(), "FW 3.1");
    EXPECT_EQ(drive.Names(), before);
}

TEST_F(DialogBehaviourTest, StartUpFromTheCameraFiles)
{
    const struct
    {
        bool version;
        bool watermark;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "VER.BIN " << c.version << ", WM.BIN " << c.watermark);
        ScratchDrive scratch;
        if (c.version)
            scratch.Write("VER.BIN", VersionFile({0, 2, 2, 3, 1}, "1.0.4"));
        if (c.watermark)
            scratch.Write("WM.BIN", GreyWatermark());

        std::unique_ptr<kivoraDialog> dialog;
        if (c.version)
            dialog = std::make_unique<kivoraDialog>(nullptr);
        else
            wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr),
                          ExpectMessageBox(noFilesMessage, "Message"));
        Controls controls(dialog.get());

        // With the mark on, the stored picture stays until the user types;
        // the defaults switch the mark off and redraw the preview empty.
        EXPECT_EQ(PreviewIsBlack(dialog.get()), !(c.version && c.watermark));
        EXPECT_EQ(controls.frameRate->GetSelection(), c.version ? 2 : 1);
        EXPECT_EQ(controls.recordTime->GetSelection(), c.version ? 2 : 0);
        EXPECT_EQ(controls.timestamp->GetValue(), c.version);
        EXPECT_EQ(controls.mark->GetValue(), c.version);
        EXPECT_EQ(controls.text->IsEnabled(), c.version);
        EXPECT_EQ(controls.version->GetValue(), c.version ? "1.0.4" : "");
        EXPECT_TRUE(controls.light->GetValue());
    }
}

TEST_F(DialogBehaviourTest, UnreadableSettingsCountAsMissing)
{
    const std::function<void(const ScratchDrive&)> drives[] = {
        [](const ScratchDrive& d) { d.Write("VER.BIN", std::vector<uint8_t>(31, 1)); },
        [](const ScratchDrive& d) { std::filesystem::create_directory(d.Path("VER.BIN")); },
    };
    for (const auto& prepare : drives)
    {
        ScratchDrive scratch;
        prepare(scratch);
        std::unique_ptr<kivoraDialog> dialog;
        wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr), ExpectMessageBox(noFilesMessage, "Message"));
        Controls c(dialog.get());
        EXPECT_EQ(c.frameRate->GetSelection(), 1);
        EXPECT_TRUE(c.light->GetValue());
    }
}

TEST_F(DialogBehaviourTest, OutOfRangeIndicesTakeTheirFallbacks)
{
    drive.Write("VER.BIN", VersionFile({2, 255, 3, 0xFC, 0x80}, "x"));
    kivoraDialog dialog(nullptr);
    Controls c(&dialog);
    EXPECT_EQ(c.resolution->GetSelection(), 0);
    EXPECT_EQ(c.frameRate->GetSelection(), 1);
    EXPECT_EQ(c.recordTime->GetSelection(), 0);
    EXPECT_FALSE(c.timestamp->GetValue());
    EXPECT_FALSE(c.mark->GetValue());
    EXPECT_TRUE(c.light->GetValue());
    EXPECT_EQ(c.version->GetValue(), "x");
}

TEST_F(DialogBehaviourTest, MissingFilesMessageIsTranslatedButNotItsCaption)
{
    TestLanguage chinese(wxLANGUAGE_CHINESE_SIMPLIFIED);
    std::unique_ptr<kivoraDialog> dialog;
    wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr),
                  ExpectMessageBox(L"无法读取配置文件", "Message"));
}

TEST_F(DialogBehaviourTest, ClockShowsTheLocalTimeAfterTheFirstTick)
{
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}));
    kivoraDialog dialog(nullptr);
    Controls c(&dialog);
    EXPECT_EQ(c.dateTime->GetValue(), "");

    ASSERT_TRUE(PumpUntil([&] { return !c.dateTime->GetValue().empty(); }));
    const wxDateTime now = wxDateTime::Now();
    const wxString shown = c.dateTime->GetValue();
    EXPECT_TRUE(shown == now.Format() || shown == (now - wxTimeSpan::Second()).Format()) << shown;
}

// Runs the dialog modally and ends it through `close`; a watchdog ends a
// run that does not close.
int RunModal(kivoraDialog& dialog, std::function<void()> close)
{
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ADD_FAILURE() << "the dialog did not close";
        dialog.EndModal(wxID_ABORT);
    });
    watchdog.StartOnce(10000);
    dialog.CallAfter([&] {
        Pump(300);
        close();
    });
    return dialog.ShowModal();
}

// Alt with a row's underlined letter moves to the row's chosen item, which
// stays chosen (an item that the keyboard moves to is chosen otherwise),
// and Alt+M into the mark's field; the boxes keep their own keys.
TEST_F(DialogBehaviourTest, AccessKeysMoveToTheChosenItemsAndTheMarkField)
{
    drive.Write("VER.BIN", VersionFile({0, 2, 2, 2, 1}));
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    Controls c(&dialog);
    ASSERT_TRUE(c.text->IsEnabled());
    // From the date field, which changes nothing, to where the key leads.
    const auto press = [&](char key, wxWindow* target) {
        ClickOn(c.dateTime);
        wxUIActionSimulator().Char(key, wxMOD_ALT);
        return PumpUntil([target] { return wxWindow::FindFocus() == target; });
    };

    EXPECT_TRUE(press('m', c.text));
    EXPECT_TRUE(press('f', c.frameRate));
    EXPECT_TRUE(press('e', c.recordTime));
    EXPECT_EQ((std::pair(c.frameRate->GetSelection(), c.recordTime->GetSelection())), (std::pair(2, 2)));
    // QVGA, which locks the mark, chosen by its row's key and an arrow.
    ASSERT_TRUE(press('r', c.resolution));
    wxUIActionSimulator().Char(WXK_RIGHT);
    ASSERT_TRUE(PumpUntil([&] { return c.resolution->GetSelection() == 1 && !c.text->IsEnabled(); }));
    EXPECT_TRUE(press('r', c.resolution));
    Pump();
    EXPECT_EQ(c.resolution->GetSelection(), 1);
    EXPECT_TRUE(press('l', c.light));
    EXPECT_TRUE(PumpUntil([&] { return !c.light->GetValue(); }));
}

TEST_F(DialogBehaviourTest, QuitCloseBoxAndEscapeWriteNothing)
{
    const std::function<void(kivoraDialog&)> closers[] = {
        [](kivoraDialog& d) { ClickOn(Control<wxButton>(&d, "ID_BUTTONQUIT")); },
        [](kivoraDialog& d) { d.Close(); },
        [](kivoraDialog& d) {
            ClickOn(Control<wxTextCtrl>(&d, "ID_TEXTCTRLWATERMARK"));
            wxUIActionSimulator().Char(WXK_ESCAPE);
        },
    };
    for (const auto& close : closers)
    {
        ScratchDrive scratch;
        scratch.Write("VER.BIN", VersionFile({0, 1, 0, 3, 1}));
        scratch.Write("WM.BIN", GreyWatermark());
        kivoraDialog dialog(nullptr);
        Controls c(&dialog);
        c.text->SetValue("typed");
        const auto names = scratch.Names();

        EXPECT_EQ(RunModal(dialog, [&] { close(dialog); }), wxID_CANCEL);
        EXPECT_EQ(scratch.Names(), names);
        EXPECT_EQ(scratch.Read("WM.BIN"), GreyWatermark());
    }
}

} // namespace
