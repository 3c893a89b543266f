// The dialog's behaviour: the mark rule, the factory defaults, start-up
// from the camera's files, the clock and Quit.
#include "GuiTestSupport.h"

#include "dialog/DefaultFont.h"
#include "dialog/kivoraDialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A WM.BIN whose preview strip is plainly not black: mid grey everywhere.
std::vector<uint8_t> GreyMarkFile()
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
          mark(Control<wxCheckBox>(dialog, "ID_CHECKBOXDS")), text(Control<wxTextCtrl>(dialog, "ID_TEXTCTRLWATERMARK")),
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

// A click on a check box's box, at its left end; waits for its effect,
// which comes late under an emulator.
void Toggle(wxCheckBox* box)
{
    const bool before = box->GetValue();
    ClickOn(box, wxPoint(8, box->GetSize().y / 2));
    PumpUntil([&] { return box->GetValue() != before; });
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
        // VGA, timestamp and mark on.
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
    drive.Write("WM.BIN", GreyMarkFile());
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
        bool markFile;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "VER.BIN " << c.version << ", WM.BIN " << c.markFile);
        ScratchDrive scratch;
        if (c.version)
            scratch.Write("VER.BIN", VersionFile({0, 2, 2, 3, 1}, "1.0.4"));
        if (c.markFile)
            scratch.Write("WM.BIN", GreyMarkFile());

        std::unique_ptr<kivoraDialog> dialog;
        if (c.version)
            dialog = std::make_unique<kivoraDialog>(nullptr);
        else
            wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr),
                          ExpectMessageBox(NoFilesMessage(scratch.Folder()), "Message"));
        Controls controls(dialog.get());

        // With the mark on, the stored picture stays until the user types;
        // the defaults switch the mark off and redraw the preview empty.
        EXPECT_EQ(PreviewIsBlack(dialog.get()), !(c.version && c.markFile));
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
        wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr),
                      ExpectMessageBox(NoFilesMessage(scratch.Folder()), "Message"));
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

// The box names the drive's folder and what OK does there, in the run's
// language, as its button is; its caption stays "Message".
TEST_F(DialogBehaviourTest, MissingFilesMessageIsTranslatedButNotItsCaption)
{
    const std::filesystem::path camera = std::filesystem::path(drive.Folder()) / "CAM";
    std::filesystem::create_directory(camera);
    const struct
    {
        int language;
        const wchar_t* message;
        const wchar_t* ok;
    } languages[] = {
        {wxLANGUAGE_ENGLISH_US, L"No configuration files\nThe dialog shows the factory settings; OK writes them to %s.",
         L"OK"},
        {wxLANGUAGE_CHINESE_SIMPLIFIED, L"无法读取配置文件\n当前显示的是出厂设置，点击“确定”将写入 %s。", L"确定"},
        {wxLANGUAGE_JAPANESE,
         L"初期設定ファイルを作成します。\n初期設定を表示しています。「適用」を押すと %s に保存します。", L"OK"},
    };
    for (const auto& l : languages)
    {
        SCOPED_TRACE(l.language);
        TestLanguage shown(l.language);
        std::unique_ptr<kivoraDialog> dialog;
        wxTEST_DIALOG(dialog = std::make_unique<kivoraDialog>(nullptr, wxID_ANY, camera),
                      ExpectMessageBox(wxString::Format(l.message, camera.string()), "Message", l.ok));
    }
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

// The default font is settled in the C collation; the locale keeps its own,
// in which lower case sorts before the next capital as in a dictionary.
TEST_F(DialogBehaviourTest, SettlingTheDefaultFontKeepsTheLocalesCollation)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    const char* const english = std::setlocale(LC_ALL, "en_US.UTF-8")                  ? "en_US.UTF-8"
                                : std::setlocale(LC_ALL, "English_United States.1252") ? "English_United States.1252"
                                                                                       : nullptr;
    if (!english)
        GTEST_SKIP() << "no English locale on this system";
    kivora::SettleDefaultFont();
    const std::string collation = std::setlocale(LC_COLLATE, nullptr);
    const int order = std::strcoll("a", "B");
    std::setlocale(LC_ALL, before.c_str());

    EXPECT_EQ(collation, english);
    EXPECT_LT(order, 0);
    EXPECT_TRUE(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).IsOk());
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
        scratch.Write("WM.BIN", GreyMarkFile());
        kivoraDialog dialog(nullptr);
        Controls c(&dialog);
        c.text->SetValue("typed");
        const auto names = scratch.Names();

        EXPECT_EQ(RunModal(dialog, [&] { close(dialog); }), wxID_CANCEL);
        EXPECT_EQ(scratch.Names(), names);
        EXPECT_EQ(scratch.Read("WM.BIN"), GreyMarkFile());
    }
}

// With the mark on and nothing typed, OK leaves WM.BIN as it is and the
// camera burns the stored mark: the preview shows it, also after the mark
// box has been switched off (which empties the field) and on again.
TEST_F(DialogBehaviourTest, EmptyFieldShowsTheMarkTheCameraKeeps)
{
    for (const bool stored : {true, false})
    {
        SCOPED_TRACE(stored ? "WM.BIN" : "no WM.BIN");
        ScratchDrive scratch;
        scratch.Write("VER.BIN", VersionFile({0, 1, 0, 3, 1}));
        if (stored)
            scratch.Write("WM.BIN", GreyMarkFile());
        kivoraDialog dialog(nullptr);
        ShowOnScreen(&dialog);
        Controls c(&dialog);
        const wxImage atStart = Control<wxStaticBitmap>(&dialog, "ID_STATICBITMAPWM")->GetBitmap().ConvertToImage();
        const auto showsStoredMark = [&] {
            const wxImage now = Control<wxStaticBitmap>(&dialog, "ID_STATICBITMAPWM")->GetBitmap().ConvertToImage();
            return !PreviewIsBlack(&dialog) &&
                   std::equal(now.GetData(), now.GetData() + now.GetWidth() * now.GetHeight() * 3, atStart.GetData());
        };
        EXPECT_EQ(showsStoredMark(), stored);

        Toggle(c.mark);
        ASSERT_FALSE(c.mark->GetValue());
        EXPECT_TRUE(PreviewIsBlack(&dialog)) << "the mark off";
        Toggle(c.mark);
        ASSERT_TRUE(c.mark->GetValue());
        EXPECT_EQ(c.text->GetValue(), "");
        EXPECT_EQ(showsStoredMark(), stored) << "the mark on again";
        EXPECT_EQ(PreviewIsBlack(&dialog), !stored);

        TypeInto(c.text, "I");
        EXPECT_FALSE(showsStoredMark()) << "the typed text";
        EXPECT_FALSE(PreviewIsBlack(&dialog));
        wxUIActionSimulator().Char(WXK_BACK);
        ASSERT_TRUE(PumpUntil([&] { return c.text->IsEmpty(); }));
        EXPECT_EQ(showsStoredMark(), stored) << "the typed text erased";
        EXPECT_EQ(PreviewIsBlack(&dialog), !stored);

        // Spaces look like an empty field, and are one, however many.
        TypeInto(c.text, std::string(30, ' '));
        ASSERT_EQ(c.text->GetValue(), wxString(30, ' '));
        EXPECT_EQ(showsStoredMark(), stored) << "spaces";
        EXPECT_EQ(PreviewIsBlack(&dialog), !stored);
        EXPECT_FALSE(Control<wxStaticText>(&dialog, "ID_STATICTEXTMARKFIT")->IsShown()) << "spaces";
        c.text->SetValue(L"\u3000\u3000");
        EXPECT_EQ(showsStoredMark(), stored) << "ideographic spaces";
        c.text->SetValue(L"\u3000A");
        EXPECT_FALSE(showsStoredMark()) << "a letter after a space";
        EXPECT_FALSE(PreviewIsBlack(&dialog));

        // QVGA locks the mark off.
        ChooseRadioItem(c.resolution, 1);
        EXPECT_TRUE(PreviewIsBlack(&dialog)) << "QVGA";
    }
}

// While QVGA locks the timestamp and the mark, a line under them says why
// and how to lift the lock; the keyboard cannot reach the disabled boxes'
// tooltips, and Windows shows none on disabled controls.
TEST_F(DialogBehaviourTest, LineExplainsTheQvgaLock)
{
    // The line names what starts kivora with -n where this system starts
    // it: the menu entry's action, or the Start menu's shortcut, whose
    // names packaging_translations holds against the catalog.
    const struct
    {
        int language;
        std::vector<const wchar_t*> shows;
    } languages[] = {
        {wxLANGUAGE_ENGLISH_US, {L"start kivora with -n, as the", L"QVGA with timestamp and mark"}},
        {wxLANGUAGE_CHINESE_SIMPLIFIED, {L"请使用 -n 参数启动 kivora", L"“"}},
        {wxLANGUAGE_JAPANESE, {L"kivora を -n オプション付きで起動してください", L"「"}},
    };
    for (const auto& l : languages)
    {
        SCOPED_TRACE(l.language);
        TestLanguage shown(l.language);
        drive.Write("VER.BIN", VersionFile({0, 1, 0, 3, 1}));
        kivoraDialog dialog(nullptr);
        ShowOnScreen(&dialog);
        Controls c(&dialog);
        auto* line = Control<wxStaticText>(&dialog, "ID_STATICTEXTLOCK");
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->IsShown());
        const wxSize unlocked = dialog.GetSize();

        ChooseRadioItem(c.resolution, 1);
        EXPECT_TRUE(line->IsShown());
        for (const wchar_t* part : l.shows)
            EXPECT_NE(line->GetLabel().Find(part), wxNOT_FOUND) << line->GetLabel();
        EXPECT_EQ(line->GetLabel().Find("README"), wxNOT_FOUND);
        EXPECT_EQ(c.timestamp->GetToolTipText(), line->GetLabel());
        // Under the check boxes, whole, inside the dialog.
        EXPECT_GT(line->GetPosition().y, c.mark->GetRect().GetBottom());
        EXPECT_GE(line->GetSize().x, line->GetBestSize().x);
        EXPECT_LE(line->GetRect().GetRight(), dialog.GetClientSize().x);
        EXPECT_LE(line->GetRect().GetBottom(), c.text->GetPosition().y);

        ChooseRadioItem(c.resolution, 0);
        EXPECT_FALSE(line->IsShown());
        EXPECT_EQ(c.timestamp->GetToolTipText(), "");
        EXPECT_EQ(dialog.GetSize(), unlocked);
    }
    // -n: no lock, no line.
    g_qvgaCheck = false;
    kivoraDialog dialog(nullptr);
    ChooseRadioItem(Control<wxRadioBox>(&dialog, "ID_RADIOBOXRESOLUTION"), 1);
    EXPECT_FALSE(Control<wxStaticText>(&dialog, "ID_STATICTEXTLOCK")->IsShown());
}

// Escape leaves as Quit does at any moment: from the start, when the first
// control has the keyboard without a click, and wherever the keyboard is.
TEST_F(DialogBehaviourTest, EscapeLeavesWhereverTheKeyboardIs)
{
    const struct
    {
        const char* what;
        const char* focused;        // the control that has the keyboard before Escape
        std::optional<int> clickX;  // clicked first at this x, half-way down, if at all
    } cases[] = {
        {"at start", "ID_RADIOBOXRESOLUTION", std::nullopt},
        {"an item of a row of choices", "ID_RADIOBOXRECORDTIME", 20},
        {"a check box", "ID_CHECKBOXINDILIGHT", 8},
        {"the clock", "ID_TEXTCTRLDATETIME", 10},
        {"a button", "ID_BUTTONDEFAULT", 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScratchDrive scratch;
        scratch.Write("VER.BIN", VersionFile({0, 1, 0, 3, 1}));
        const auto names = scratch.Names();
        kivoraDialog dialog(nullptr);
        wxWindow* focused = nullptr;
        EXPECT_EQ(RunModal(dialog,
                           [&] {
                               wxWindow* control = Control<wxWindow>(&dialog, c.focused);
                               // No window manager gives the keyboard to the
                               // dialog: it goes to the window under the pointer.
                               wxUIActionSimulator keys;
                               keys.MouseMove(dialog.GetScreenPosition() + wxPoint(2, 2));
                               Pump(50);
                               if (c.clickX)
                                   ClickOn(control, wxPoint(*c.clickX, control->GetSize().y / 2));
                               focused = wxWindow::FindFocus();
                               keys.Char(WXK_ESCAPE);
                           }),
                  wxID_CANCEL);
        EXPECT_EQ(focused, Control<wxWindow>(&dialog, c.focused));
        EXPECT_EQ(scratch.Names(), names);
    }
}

// The clock field is rewritten only when its text changes, and keeps the
// caret and a selection made with the keyboard, so that the time can be
// read and copied while it runs.
TEST_F(DialogBehaviourTest, ClockKeepsTheCaretAndTheSelection)
{
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}));
    kivoraDialog dialog(nullptr);
    wxDateTime now(15, wxDateTime::Dec, 2026, 20, 0, 34);
    dialog.SetClock([&now] { return now; });
    ShowOnScreen(&dialog);
    Controls c(&dialog);
    ASSERT_TRUE(PumpUntil([&] { return c.dateTime->GetValue() == now.Format(); }));

    ClickOn(c.dateTime, wxPoint(10, c.dateTime->GetSize().y / 2));
    const auto selection = [&] {
        long from = -1, to = -1;
        c.dateTime->GetSelection(&from, &to);
        return std::make_pair(from, to);
    };
    wxUIActionSimulator keys;
    keys.Char(WXK_HOME);
    for (int step = 0; step < 4; ++step)
        keys.Char(WXK_RIGHT, wxMOD_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return selection() == std::make_pair(0L, 4L); }));

    // Ticks that show the same time, then one that shows another.
    Pump(1200);
    now += wxTimeSpan::Seconds(1);
    ASSERT_TRUE(PumpUntil([&] { return c.dateTime->GetValue() == now.Format(); }));
    EXPECT_EQ(selection(), std::make_pair(0L, 4L));
    // The caret is where the keyboard left it: at the selection's end.
    keys.Char(WXK_RIGHT, wxMOD_SHIFT);
    EXPECT_TRUE(PumpUntil([&] { return selection() == std::make_pair(0L, 5L); }))
        << selection().first << "-" << selection().second;

    // A caret alone stays too.
    keys.Char(WXK_LEFT);
    ASSERT_TRUE(PumpUntil([&] { return !c.dateTime->HasSelection(); }));
    const long caret = c.dateTime->GetInsertionPoint();
    now += wxTimeSpan::Seconds(1);
    ASSERT_TRUE(PumpUntil([&] { return c.dateTime->GetValue() == now.Format(); }));
    EXPECT_EQ(c.dateTime->GetInsertionPoint(), caret);
    EXPECT_FALSE(c.dateTime->HasSelection());
}

}  // namespace
