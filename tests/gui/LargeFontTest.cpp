// The dialog at a 14-point desktop font, the common setting for larger
// text: every text fits its control in each language. Run by its own CTest
// entry with that font set through XDG_CONFIG_HOME.
#include "GuiTestSupport.h"

#include "dialog/kivoraDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace
{

class LargeFontTest : public ::testing::TestWithParam<int>
{
protected:
    ScratchDrive drive;
};

// Whether `control` is as large as its text needs, and lies inside the
// dialog's client area.
void ExpectWhole(wxWindow* dialog, wxControl* control)
{
    const wxSize size = control->GetSize();
    const wxSize needed = control->GetBestSize();
    EXPECT_GE(size.x, needed.x) << control->GetName();
    EXPECT_GE(size.y, needed.y) << control->GetName();
    const wxSize text = control->GetTextExtent(control->GetLabelText());
    EXPECT_GE(size.x, text.x) << control->GetName();
    EXPECT_GE(size.y, text.y) << control->GetName();
    EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(control->GetRect())) << control->GetName();
}

// Whether a text field shows `text` whole: as wide as the text and the
// field's margins, and taller than the text by at least a frame (a field
// left at its small-font height is not).
void ExpectRoomFor(wxTextCtrl* field, const wxString& text)
{
    const wxSize extent = field->GetTextExtent(text);
    EXPECT_GE(field->GetSize().x, field->GetSizeFromTextSize(extent.x).x) << field->GetName() << ": " << text;
    EXPECT_GE(field->GetSize().y, extent.y + 8) << field->GetName() << ": " << text;
}

TEST_P(LargeFontTest, EveryTextFitsItsControl)
{
    ASSERT_EQ(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetPointSize(), 14)
        << "run with XDG_CONFIG_HOME holding gtk-3.0/settings.ini at Sans 14";
    TestLanguage language(GetParam());
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 0, 1}));
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);

    for (const char* name : {"ID_STATICTEXT1", "ID_STATICTEXT2", "ID_STATICTEXT3", "ID_STATICTEXT7",
                             "ID_STATICTEXTDT", "ID_STATICTEXT4", "ID_CHECKBOXINDILIGHT", "ID_CHECKBOXTIMESTAMP",
                             "ID_CHECKBOXDS", "ID_BUTTONOK", "ID_BUTTONQUIT", "ID_BUTTONDEFAULT"})
        ExpectWhole(&dialog, Control<wxControl>(&dialog, name));

    auto* mark = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    auto* dateTime = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    ASSERT_TRUE(mark && dateTime);
    // Tall letters and descenders, and the script of the run's language.
    ExpectRoomFor(mark, wxString::FromUTF8("Ägy ") + Control<wxControl>(&dialog, "ID_STATICTEXT7")->GetLabelText());
    // Long month and weekday names, two-digit hours, the afternoon.
    for (const wxDateTime& at : {wxDateTime(30, wxDateTime::Sep, 2026, 22, 58, 58),
                                 wxDateTime(31, wxDateTime::Dec, 2026, 23, 59, 59),
                                 wxDateTime(13, wxDateTime::May, 2026, 10, 0, 0)})
        ExpectRoomFor(dateTime, at.Format());
    ASSERT_TRUE(PumpUntil([dateTime] { return !dateTime->IsEmpty(); }));
    ExpectRoomFor(dateTime, dateTime->GetValue());
    EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(dateTime->GetRect()));
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, LargeFontTest,
                         ::testing::Values(wxLANGUAGE_ENGLISH_US, wxLANGUAGE_CHINESE_SIMPLIFIED,
                                           wxLANGUAGE_JAPANESE_JAPAN),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
