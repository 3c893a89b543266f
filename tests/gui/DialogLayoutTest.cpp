// The dialog as built: every control, its texts in each language, its
// settings, and the window's own properties.
#include "GuiTestSupport.h"

#include "dialog/kivoraDialog.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/display.h>
#include <wx/image.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>
#include <utility>

namespace
{

struct Texts
{
    int language;
    const wchar_t* title;
    // Labels in the order of `labelled` below, then the choices.
    std::vector<wxString> labels;
    std::vector<wxString> frameRates;
    std::vector<wxString> recordTimes;
};

// Window names of the labelled controls, in the order of Texts::labels.
const char* const labelled[] = {
    "ID_STATICTEXT1", "ID_STATICTEXT2", "ID_STATICTEXT3",   "ID_CHECKBOXINDILIGHT", "ID_CHECKBOXTIMESTAMP",
    "ID_CHECKBOXDS",  "ID_STATICTEXT7", "ID_STATICTEXTDT",  "ID_STATICTEXT5",       "ID_STATICTEXT4",
    "ID_BUTTONOK",    "ID_BUTTONQUIT",  "ID_BUTTONDEFAULT",
};

const Texts languages[] = {
    // English alone has access keys; the translated labels keep their texts.
    {wxLANGUAGE_ENGLISH_US,
     L"Config V1.2.5",
     {L"&Resolution", L"&Frame Rate", L"R&ecord Time", L"Enable indicator &light", L"Enable &timestamp",
      L"Enable &description mark", L"Description &Mark", L"Date Time", L"Version", L"Description Mark Demo:", L"&OK",
      L"&Quit", L"&Set to Default"},
     {L"10 fps", L"15 fps", L"30 fps"},
     {L"30s", L"60s", L"180s"}},
    {wxLANGUAGE_CHINESE_SIMPLIFIED,
     L"高级参数设置 V1.2.5",
     {L"分辨率", L"帧率", L"最短录像时长", L"指示灯", L"时间戳", L"录像说明", L"录像说明", L"日期和时间", L"版本",
      L"录像说明预览", L"确定", L"退出", L"恢复默认"},
     {L"10 帧/秒", L"15 帧/秒", L"30 帧/秒"},
     {L"30秒", L"60秒", L"180秒"}},
    {wxLANGUAGE_JAPANESE_JAPAN,
     L"設定 V1.2.5",
     {L"録画解像度", L"フレームレート", L"録画時間", L"インジケーターLED", L"タイムスタンプ", L"画像テキスト",
      L"テキスト(英数)", L"日付", L"バージョン", L"テキストプレビュー", L"適用", L"キャンセル", L"初期設定"},
     {L"10fps", L"15fps", L"30fps"},
     {L"30秒", L"60秒", L"180秒"}},
};

std::vector<wxString> Choices(wxRadioBox* radio)
{
    std::vector<wxString> choices;
    for (unsigned item = 0; item < radio->GetCount(); ++item)
        choices.push_back(radio->GetString(item));
    return choices;
}

// The dialog's client area as the screen shows it.
wxImage OnScreen(wxWindow* dialog)
{
    const wxSize size = dialog->GetClientSize();
    wxBitmap shot(size);
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    const wxPoint origin = dialog->ClientToScreen(wxPoint(0, 0));
    memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    memory.SelectObject(wxNullBitmap);
    return shot.ConvertToImage();
}

// The screen shows the dialog as it draws itself anew as a whole, but for
// the clock, which may tick in between.
::testing::AssertionResult DrawnAsAWhole(wxWindow* dialog, wxWindow* clock)
{
    const wxImage shown = OnScreen(dialog);
    dialog->Refresh();
    dialog->Update();
    Pump(300);
    const wxImage redrawn = OnScreen(dialog);
    if (shown.GetSize() != redrawn.GetSize())
        return ::testing::AssertionFailure() << "the dialog changed its size";
    const wxRect ticking(dialog->ScreenToClient(clock->GetScreenPosition()), clock->GetSize());
    int differing = 0;
    wxPoint first;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            if (!ticking.Contains(x, y) &&
                std::make_tuple(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)) !=
                    std::make_tuple(redrawn.GetRed(x, y), redrawn.GetGreen(x, y), redrawn.GetBlue(x, y)) &&
                differing++ == 0)
                first = wxPoint(x, y);
    if (differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ once drawn anew, the first at " << first.x
                                         << "," << first.y << " of " << shown.GetWidth() << "x" << shown.GetHeight();
}

class DialogLayoutTest : public ::testing::TestWithParam<Texts>
{
protected:
    ScratchDrive drive;
};

TEST_P(DialogLayoutTest, TextsAndControls)
{
    const Texts& texts = GetParam();
    TestLanguage language(texts.language);
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}));
    kivoraDialog dialog(nullptr);

    EXPECT_EQ(dialog.GetTitle(), wxString(texts.title));
    EXPECT_EQ(dialog.GetName(), "wxID_ANY");
    for (size_t n = 0; n < std::size(labelled); ++n)
    {
        wxWindow* control = Control<wxWindow>(&dialog, labelled[n]);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetLabel(), texts.labels[n]) << labelled[n];
    }

    auto* resolution = Control<wxRadioBox>(&dialog, "ID_RADIOBOXRESOLUTION");
    auto* frameRate = Control<wxRadioBox>(&dialog, "ID_RADIOBOXFRAMERATE");
    auto* recordTime = Control<wxRadioBox>(&dialog, "ID_RADIOBOXRECORDTIME");
    ASSERT_TRUE(resolution && frameRate && recordTime);
    EXPECT_EQ(Choices(resolution), (std::vector<wxString>{"VGA(640*480)", "QVGA(320*240)"}));
    EXPECT_EQ(Choices(frameRate), texts.frameRates);
    EXPECT_EQ(Choices(recordTime), texts.recordTimes);
    for (wxRadioBox* radio : {resolution, frameRate, recordTime})
    {
        EXPECT_EQ(radio->GetLabel(), wxString()) << radio->GetName();
        // One row: every choice side by side.
        EXPECT_EQ(radio->GetRowCount(), 1u) << radio->GetName();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, DialogLayoutTest, ::testing::ValuesIn(languages),
                         [](const auto& info) { return std::to_string(info.param.language); });

class DialogWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1})); }
    ScratchDrive drive;
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

// A title bar with its close box, not resized, minimised or maximised; OK
// is the default button.
TEST_F(DialogWindowTest, TitleBarAndDefaultButton)
{
    kivoraDialog dialog(nullptr);
    EXPECT_EQ(dialog.GetWindowStyleFlag() &
                  (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
              wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    EXPECT_EQ(dialog.GetDefaultItem(), Control<wxButton>(&dialog, "ID_BUTTONOK"));
}

// The date and time and the version are there to be read and copied: keys
// typed into them change nothing.
TEST_F(DialogWindowTest, ReadOnlyFieldsRefuseTypedText)
{
    kivoraDialog dialog(nullptr);
    dialog.SetClock([] { return wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 29); });
    ShowOnScreen(&dialog);
    auto* dateTime = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    auto* version = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLVERSION");
    ASSERT_TRUE(dateTime && version);
    ASSERT_TRUE(PumpUntil([dateTime] { return !dateTime->IsEmpty(); }));
    const wxString time = dateTime->GetValue();
    // The clock's next tick would put back a changed text; the change is
    // seen as it comes.
    int changes = 0;
    dateTime->Bind(wxEVT_TEXT, [&changes](wxCommandEvent& event) {
        ++changes;
        event.Skip();
    });

    TypeInto(dateTime, "x9 ");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dateTime->GetValue(), time);
    // Hidden, the version's field takes no keys; the toolkit's own field
    // says whether it would.
    EXPECT_FALSE(version->IsEditable());
}

// The widths the rows hold to, as laid out, and never narrower than a
// control's own text.
TEST_F(DialogWindowTest, ControlsKeepTheirLeastWidths)
{
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    const struct
    {
        const char* name;
        int width;
    } least[] = {
        {"ID_RADIOBOXRESOLUTION", 432},
        {"ID_TEXTCTRLWATERMARK", 292},
        {"ID_STATICTEXT3", 90},
        {"ID_STATICTEXT7", 90},
    };
    for (const auto& control : least)
    {
        auto* window = Control<wxWindow>(&dialog, control.name);
        ASSERT_NE(window, nullptr);
        EXPECT_GE(window->GetSize().x, window->FromDIP(control.width)) << control.name;
        EXPECT_GE(window->GetSize().x, window->GetBestSize().x) << control.name;
    }
}

TEST_F(DialogWindowTest, VersionRowIsHiddenButCountedInTheSize)
{
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);

    auto* versionLabel = Control<wxStaticText>(&dialog, "ID_STATICTEXT5");
    auto* version = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLVERSION");
    ASSERT_TRUE(versionLabel && version);
    EXPECT_FALSE(versionLabel->IsShown());
    EXPECT_FALSE(version->IsShown());
    // The row keeps its place between the date field and the buttons.
    auto* dateTime = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    auto* ok = Control<wxButton>(&dialog, "ID_BUTTONOK");
    ASSERT_TRUE(dateTime && ok);
    EXPECT_GE(ok->GetPosition().y - dateTime->GetRect().GetBottom(), version->GetBestSize().y);
    EXPECT_EQ(dialog.GetMinClientSize(), dialog.GetClientSize());
}

// The size fitted before the dialog is shown is the one it keeps: text
// fields as tall as the toolkit wants them from the start, so the window
// does not grow under the user's eyes once it is on screen.
TEST_F(DialogWindowTest, SizeIsFinalBeforeTheDialogIsShown)
{
    kivoraDialog dialog(nullptr);
    const wxSize fitted = dialog.GetSize();
    ShowOnScreen(&dialog);
    Pump(300);
    EXPECT_EQ(dialog.GetSize(), fitted);
    auto* mark = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    auto* dateTime = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    ASSERT_TRUE(mark && dateTime);
    EXPECT_EQ(dateTime->GetSize().y, mark->GetSize().y);
}

// A line shown or hidden moves the buttons and the drive's line under
// them; Wine once left the buttons drawn where they had stood for a moment,
// until something drew the dialog anew.
TEST_F(DialogWindowTest, LineShownOrHiddenLeavesNothingBehind)
{
    kivoraDialog dialog(nullptr, wxID_ANY, drive.Folder());
    ShowOnScreen(&dialog);
    auto* mark = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    auto* resolution = Control<wxRadioBox>(&dialog, "ID_RADIOBOXRESOLUTION");
    auto* clock = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    ASSERT_TRUE(mark && resolution && clock);
    const struct
    {
        const char* what;
        std::function<void()> change;
        const char* line;
        bool shown;
    } steps[] = {
        {"a mark that does not fit", [mark] { mark->SetValue(wxString('W', 30)); }, "ID_STATICTEXTMARKFIT", true},
        {"the mark cleared", [mark] { mark->Clear(); }, "ID_STATICTEXTMARKFIT", false},
        {"QVGA chosen", [resolution] { ChooseRadioItem(resolution, 1); }, "ID_STATICTEXTLOCK", true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        const wxSize before = dialog.GetSize();
        step.change();
        Pump(500);
        ASSERT_EQ(Control<wxStaticText>(&dialog, step.line)->IsShown(), step.shown);
        ASSERT_NE(dialog.GetSize().y, before.y) << "the buttons moved";
        EXPECT_TRUE(DrawnAsAWhole(&dialog, clock));
    }
}

// The drive's whole path is on a line under the buttons; a path too long
// for it is shortened in its middle and then, only then, told whole by the
// line's tooltip.
TEST_F(DialogWindowTest, DriveLineShowsThePathWholeOrInItsTooltip)
{
    const std::filesystem::path longFolder = std::filesystem::path(drive.Folder()) / std::string(150, 'x') / "CAM";
    std::filesystem::create_directories(longFolder);
    std::filesystem::copy_file(drive.Path("VER.BIN"), longFolder / "VER.BIN");
    for (const std::filesystem::path& folder : {std::filesystem::path(drive.Folder()), longFolder})
    {
        SCOPED_TRACE(folder.string());
        kivoraDialog dialog(nullptr, wxID_ANY, folder);
        ShowOnScreen(&dialog);
        auto* line = Control<wxStaticText>(&dialog, "ID_STATICTEXTDRIVE");
        ASSERT_TRUE(line);
        EXPECT_EQ(line->GetLabel(), folder.string());
        const bool shortened = line->GetTextExtent(folder.string()).x > line->GetClientSize().x;
        EXPECT_EQ(shortened, folder == longFolder);
        EXPECT_EQ(line->GetToolTipText(), shortened ? wxString(folder.string()) : wxString());
        EXPECT_LE(dialog.GetSize().x, wxGetDisplaySize().x);
    }
}

// The title names the drive's folder; on Windows the root of a volume with
// a label as the question among cameras does. tests/windows runs this under
// Wine with KIVORA_LABELLED_DRIVES set and two drives, each with a VER.BIN:
// E: labelled CAM, with a folder DCIM, and F: without a label.
TEST_F(DialogWindowTest, TitleNamesTheDrive)
{
    const std::filesystem::path folder(drive.Folder());
    std::vector<std::pair<std::filesystem::path, wxString>> cases = {
        {folder, folder.filename().string()},
        {folder / "", folder.filename().string()},
    };
    if (std::getenv("KIVORA_LABELLED_DRIVES"))
        cases.insert(cases.end(), {{L"E:\\", "CAM (E:)"}, {L"E:\\DCIM", "DCIM"}, {L"F:\\", "F:\\"}});
    for (const auto& [path, name] : cases)
    {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(kivoraDialog(nullptr, wxID_ANY, path).GetTitle(), "Config V1.2.5 - " + name);
    }
}

// Controls wider than the screen scroll across, and the horizontal scroll
// bar has room of its own under them: it covers no row, and the rows need
// no scrolling down while the screen is tall enough for them.
TEST_F(DialogWindowTest, ScrollingAcrossLeavesEveryRowInView)
{
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    const wxRect area = wxDisplay(&dialog).GetClientArea();
    // A row wider than the screen, as a desktop font too large for it makes
    // one; QVGA then shows the lock's line, and the dialog fits itself anew.
    auto* resolution = Control<wxRadioBox>(&dialog, "ID_RADIOBOXRESOLUTION");
    ASSERT_NE(resolution, nullptr);
    resolution->SetMinSize(wxSize(area.width + 100, -1));
    ChooseRadioItem(resolution, 1);
    Pump(300);

    auto* view = Control<wxScrolledWindow>(&dialog, "ID_SCROLLEDCONTROLS");
    ASSERT_NE(view, nullptr);
    const wxSize shown = view->GetClientSize();
    const wxSize controls = view->GetVirtualSize();
    EXPECT_LT(shown.x, controls.x) << "the controls scroll across";
    EXPECT_GE(shown.y, controls.y) << "the horizontal scroll bar covers the last row";
    // Where it stands is the window manager's once it is on screen.
    EXPECT_TRUE(wxRect(area.GetSize()).Contains(wxRect(dialog.GetSize())));
}

// An id given is the dialog's own; the name stays that of the id the
// program gives it.
TEST_F(DialogWindowTest, TakesTheIdItIsGiven)
{
    constexpr wxWindowID given = wxID_HIGHEST + 1;
    kivoraDialog dialog(nullptr, given);
    EXPECT_EQ(dialog.GetId(), given);
    EXPECT_EQ(dialog.GetName(), "wxID_ANY");
}

TEST_F(DialogWindowTest, DescriptionTakesAtMostThirtyCharacters)
{
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    auto* markBox = Control<wxCheckBox>(&dialog, "ID_CHECKBOXDS");
    auto* mark = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    ASSERT_TRUE(markBox && mark);
    ClickOn(markBox, wxPoint(8, markBox->GetSize().y / 2));
    ASSERT_TRUE(mark->IsEnabled());

    // The 31st character is refused.
    TypeInto(mark, "abcdefghijklmnopqrstuvwxyz 1234");
    EXPECT_EQ(mark->GetValue(), "abcdefghijklmnopqrstuvwxyz 123");
}

}  // namespace
