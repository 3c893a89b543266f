// The dialog with the desktop's font at 14, 18 and 22 points on a 1024x600
// screen: every text fits its control in each language, the window stays
// inside the screen's work area, the check boxes wrap when they must, what
// does not fit scrolls while the buttons stay in view, and the preview
// grows with the font. Run by CTest
// entries of their own (gui_large_font_<points>) with that font set through
// XDG_CONFIG_HOME and KIVORA_EXPECTED_POINTS naming it.
#include "GuiTestSupport.h"

#include "dialog/FieldHeight.h"
#include "dialog/kivoraDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/radiobox.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <map>

namespace
{

class LargeFontTest : public ::testing::TestWithParam<int>
{
protected:
    ScratchDrive drive;
};

// Whether `control` is as large as its text needs, and lies inside its
// parent: the panel that scrolls, or for the buttons the dialog.
void ExpectWhole(wxControl* control)
{
    const wxSize size = control->GetSize();
    const wxSize needed = control->GetBestSize();
    EXPECT_GE(size.x, needed.x) << control->GetName();
    EXPECT_GE(size.y, needed.y) << control->GetName();
    const wxSize text = control->GetTextExtent(control->GetLabelText());
    EXPECT_GE(size.x, text.x) << control->GetName();
    EXPECT_GE(size.y, text.y) << control->GetName();
    EXPECT_TRUE(wxRect(control->GetParent()->GetClientSize()).Contains(control->GetRect())) << control->GetName();
}

// Whether a text field shows `text` whole: as wide as the text and the
// field's margins, as tall as the toolkit wants the field (a field left at
// its small-font height is not), and taller than the text by its frame.
void ExpectRoomFor(wxTextCtrl* field, const wxString& text)
{
    const wxSize extent = field->GetTextExtent(text);
    EXPECT_GE(field->GetSize().x, field->GetSizeFromTextSize(extent.x).x) << field->GetName() << ": " << text;
    EXPECT_GE(field->GetSize().y, kivora::FieldHeight(field)) << field->GetName();
    EXPECT_GE(field->GetSize().y, extent.y + 2) << field->GetName() << ": " << text;
}

int ExpectedPoints()
{
    const char* points = std::getenv("KIVORA_EXPECTED_POINTS");
    return points ? std::atoi(points) : 0;
}

TEST_P(LargeFontTest, EveryTextFitsItsControlOnTheScreen)
{
    const int points = ExpectedPoints();
    ASSERT_EQ(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(), points)
        << "run with XDG_CONFIG_HOME holding gtk-3.0/settings.ini at that size and KIVORA_EXPECTED_POINTS";
    ASSERT_EQ(wxDisplay(0u).GetGeometry().GetSize(), wxSize(1024, 600));
    TestLanguage language(GetParam());
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}));
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);

    EXPECT_TRUE(wxDisplay(&dialog).GetClientArea().Contains(dialog.GetScreenRect()))
        << "the dialog at " << dialog.GetScreenRect().x << "," << dialog.GetScreenRect().y << " "
        << dialog.GetScreenRect().width << "x" << dialog.GetScreenRect().height;
    for (const char* name :
         {"ID_STATICTEXT1", "ID_STATICTEXT2", "ID_STATICTEXT3", "ID_STATICTEXT7", "ID_STATICTEXTDT", "ID_STATICTEXT4",
          "ID_RADIOBOXRESOLUTION", "ID_RADIOBOXFRAMERATE", "ID_RADIOBOXRECORDTIME", "ID_CHECKBOXINDILIGHT",
          "ID_CHECKBOXTIMESTAMP", "ID_CHECKBOXDS", "ID_BUTTONOK", "ID_BUTTONQUIT", "ID_BUTTONDEFAULT"})
        ExpectWhole(Control<wxControl>(&dialog, name));
    // In English the check boxes stand in one row at 14 points, and take
    // more rows from 18 points on.
    if (GetParam() == wxLANGUAGE_ENGLISH_US)
    {
        EXPECT_EQ(Control<wxWindow>(&dialog, "ID_CHECKBOXDS")->GetPosition().y >
                      Control<wxWindow>(&dialog, "ID_CHECKBOXINDILIGHT")->GetRect().GetBottom(),
                  points >= 18);
    }
    // The buttons are never scrolled away.
    for (const char* name : {"ID_BUTTONOK", "ID_BUTTONQUIT", "ID_BUTTONDEFAULT"})
        EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(Control<wxButton>(&dialog, name)->GetRect())) << name;

    auto* mark = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    auto* dateTime = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    ASSERT_TRUE(mark && dateTime);
    // Tall letters and descenders, and the script of the run's language.
    ExpectRoomFor(mark, wxString::FromUTF8("Ägy ") + Control<wxControl>(&dialog, "ID_STATICTEXT7")->GetLabelText());
    // Long month and weekday names, two-digit hours, the afternoon.
    for (const wxDateTime& at :
         {wxDateTime(30, wxDateTime::Sep, 2026, 22, 58, 58), wxDateTime(31, wxDateTime::Dec, 2026, 23, 59, 59),
          wxDateTime(13, wxDateTime::May, 2026, 10, 0, 0)})
        ExpectRoomFor(dateTime, at.Format());
    ASSERT_TRUE(PumpUntil([dateTime] { return !dateTime->IsEmpty(); }));
    ExpectRoomFor(dateTime, dateTime->GetValue());
}

// The preview's picture is magnified by whole pixels, about as tall as a
// line of text, and can be scrolled into view when the controls do not
// fit, as a control that takes the keyboard is.
TEST_P(LargeFontTest, PreviewGrowsWithTheFontAndControlsScrollIntoView)
{
    const std::map<int, int> magnification = {{14, 1}, {18, 2}, {22, 2}};
    ASSERT_EQ(magnification.count(ExpectedPoints()), 1u) << "KIVORA_EXPECTED_POINTS";
    const int times = magnification.at(ExpectedPoints());
    TestLanguage language(GetParam());
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    auto* text = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    auto* preview = Control<wxStaticBitmap>(&dialog, "ID_STATICBITMAPWM");
    ASSERT_TRUE(text && preview);
    text->SetValue("Cam 7");

    const wxImage camera = dialog.RenderMarkPicture().GetSubImage(wxRect(0, 28, 96, 16));
    const wxImage shown = preview->GetBitmap().ConvertToImage();
    ASSERT_EQ(shown.GetSize(), camera.GetSize() * times);
    const auto rgb = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) << 16 | image.GetGreen(x, y) << 8 | image.GetBlue(x, y);
    };
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x)
            ASSERT_EQ(rgb(shown, x, y), rgb(camera, x / times, y / times)) << x << "," << y;
    EXPECT_GE(preview->GetSize().x, 96 * times);
    EXPECT_GE(preview->GetSize().y, 16 * times);

    auto* view = Control<wxScrolledWindow>(&dialog, "ID_SCROLLEDCONTROLS");
    ASSERT_NE(view, nullptr);
    view->Scroll(view->GetVirtualSize().x, view->GetVirtualSize().y);
    Pump(100);
    const wxRect inView(view->ClientToScreen(wxPoint()), view->GetClientSize());
    EXPECT_TRUE(inView.Contains(preview->GetScreenRect()));
    EXPECT_TRUE(inView.Contains(text->GetScreenRect()));
    // A control that takes the keyboard comes into view with it.
    auto* resolution = Control<wxRadioBox>(&dialog, "ID_RADIOBOXRESOLUTION");
    ASSERT_NE(resolution, nullptr);
    text->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == text; }));
    resolution->SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return inView.Contains(resolution->GetScreenRect()); }));
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LargeFontTest,
                         ::testing::Values(wxLANGUAGE_ENGLISH_US, wxLANGUAGE_CHINESE_SIMPLIFIED,
                                           wxLANGUAGE_JAPANESE_JAPAN),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
