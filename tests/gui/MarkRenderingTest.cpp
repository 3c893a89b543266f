// The mark: the live preview, the camera's 96x64 picture, and
// a stored WM.BIN shown at start-up.
#include "GuiTestSupport.h"

#include "device/MarkCodec.h"
#include "dialog/MarkPixels.h"
#include "dialog/kivoraDialog.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <set>

namespace
{

wxImage Preview(wxWindow* dialog)
{
    return Control<wxStaticBitmap>(dialog, "ID_STATICBITMAPWM")->GetBitmap().ConvertToImage();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Rows [first, last] of the image that hold any pixel that is not black.
std::pair<int, int> LitRows(const wxImage& image)
{
    int first = image.GetHeight(), last = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) || image.GetGreen(x, y) || image.GetBlue(x, y))
            {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    return {first, last};
}

// Widths in the mark's font, measured here independently of the dialog.
int MarkWidth(const wxString& text)
{
    wxBitmap scratch(1, 1);
    wxMemoryDC dc(scratch);
    dc.SetFont(kivora::MarkFont());
    return dc.GetTextExtent(text).x;
}

// The longest start of `text` narrower than the camera's 96 pixels.
wxString LongestFittingStart(const wxString& text)
{
    wxString fitting;
    for (const wxUniChar c : text)
    {
        if (MarkWidth(fitting + c) >= 96)
            break;
        fitting += c;
    }
    return fitting;
}

// A text exactly 96 pixels wide: the widest that must lose its last letter.
wxString ExactlyAtTheLimit()
{
    for (int wide = 0; wide < 12; ++wide)
        for (int narrow = 0; narrow < 30 - wide; ++narrow)
        {
            const wxString text = wxString('W', wide) + wxString('l', narrow);
            if (MarkWidth(text) == 96)
                return text;
        }
    return wxString();
}

// Every pixel of the picture is one of the source's colours: no smoothing.
bool OnlyColoursOf(const wxImage& picture, const wxImage& source)
{
    std::set<unsigned long> colours;
    const auto colour = [](const unsigned char* rgb) { return rgb[0] << 16 | rgb[1] << 8 | rgb[2]; };
    for (int i = 0; i < source.GetWidth() * source.GetHeight(); ++i)
        colours.insert(colour(source.GetData() + 3 * i));
    for (int i = 0; i < picture.GetWidth() * picture.GetHeight(); ++i)
        if (!colours.count(colour(picture.GetData() + 3 * i)))
            return false;
    return true;
}

// The picture magnified by a whole `factor`: each source pixel a square
// block of its colour.
bool IsMagnifiedBlockwise(const wxImage& picture, const wxImage& source, int factor)
{
    if (picture.GetSize() != source.GetSize() * factor)
        return false;
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x)
            if (picture.GetRed(x, y) != source.GetRed(x / factor, y / factor) ||
                picture.GetGreen(x, y) != source.GetGreen(x / factor, y / factor) ||
                picture.GetBlue(x, y) != source.GetBlue(x / factor, y / factor))
                return false;
    return true;
}

class MarkRenderingTest : public ::testing::Test
{
protected:
    void SetUp() override { drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1})); }

    ScratchDrive drive;
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(MarkRenderingTest, PreviewShowsTheLongestStartThatFits)
{
    const wxString limit = ExactlyAtTheLimit();
    ASSERT_FALSE(limit.empty());
    ASSERT_EQ(LongestFittingStart(limit), limit.substr(0, limit.size() - 1));
    const wxString texts[] = {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "Front door 12", limit, ""};
    for (const wxString& typed : texts)
    {
        SCOPED_TRACE(typed.utf8_string());
        kivoraDialog dialog(nullptr);
        ShowOnScreen(&dialog);
        auto* text = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
        TypeInto(text, typed);
        ASSERT_EQ(text->GetValue(), typed) << "the box keeps everything typed";

        kivoraDialog reference(nullptr);
        Control<wxTextCtrl>(&reference, "ID_TEXTCTRLWATERMARK")->SetValue(LongestFittingStart(typed));
        EXPECT_TRUE(SamePixels(Preview(&dialog), Preview(&reference)));
        EXPECT_TRUE(SamePixels(dialog.RenderMarkPicture(), reference.RenderMarkPicture()));
        EXPECT_EQ(LitRows(Preview(&dialog)).second == -1, typed.empty());
    }
}

TEST_F(MarkRenderingTest, CameraPictureIsThePreviewAtRow28)
{
    kivoraDialog dialog(nullptr);
    Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK")->SetValue("Cam 7 jpgy|");
    const wxImage picture = dialog.RenderMarkPicture();
    const wxImage preview = Preview(&dialog);
    ASSERT_EQ(picture.GetSize(), wxSize(96, 64));

    EXPECT_TRUE(SamePixels(picture.GetSubImage(wxRect(0, 28, 96, 16)), preview));
    const auto [first, last] = LitRows(picture);
    EXPECT_GE(first, 28);
    EXPECT_LE(last, 43);
    // Only black, the outline, the text colour and blends of them.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x)
        {
            ASSERT_LE(picture.GetRed(x, y), 200) << x << "," << y;
            ASSERT_LE(picture.GetGreen(x, y), 191) << x << "," << y;
            ASSERT_LE(picture.GetBlue(x, y), 48) << x << "," << y;
        }
    // Both colours are really there: the outline's grey (smoothed edges
    // may blend it with black) and the text colour itself.
    bool outline = false, text = false;
    for (int y = 28; y <= 43; ++y)
        for (int x = 0; x < 96; ++x)
        {
            const int r = picture.GetRed(x, y), g = picture.GetGreen(x, y), b = picture.GetBlue(x, y);
            outline |= r > 0 && r == g && g == b;
            text |= r == 200 && g == 191 && b == 48;
        }
    EXPECT_TRUE(outline);
    EXPECT_TRUE(text);
}

TEST_F(MarkRenderingTest, StoredMarkShowsOneRowLowerAtStartUp)
{
    wxImage live;
    {
        kivoraDialog writer(nullptr);
        Control<wxTextCtrl>(&writer, "ID_TEXTCTRLWATERMARK")->SetValue("Garage");
        const wxImage picture = writer.RenderMarkPicture();
        drive.Write("WM.BIN", kivora::EncodeMark(picture.GetData(), picture.GetWidth(), picture.GetHeight()));
        live = Preview(&writer);
    }

    kivoraDialog dialog(nullptr);
    const wxImage stored = Preview(&dialog);
    ASSERT_EQ(stored.GetSize(), wxSize(96, 16));
    const auto [liveFirst, liveLast] = LitRows(live);
    const auto [storedFirst, storedLast] = LitRows(stored);
    EXPECT_EQ(storedFirst, liveFirst + 1);
    // Whatever reached the strip's last row falls off it.
    EXPECT_EQ(storedLast, std::min(liveLast + 1, 15));

    // The first change of the text replaces the stored picture.
    Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK")->SetValue("Garage");
    EXPECT_TRUE(SamePixels(Preview(&dialog), live));
}

// At 200 % a 96-pixel "Hello 2024" once came out cut to "lo 202": the
// screen must get the camera's pixels whole, as blocks, at any scaling.
TEST_F(MarkRenderingTest, DisplayedPreviewIsTheWholePictureMagnified)
{
    kivoraDialog dialog(nullptr);
    Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK")->SetValue("Hello 2024");
    const wxImage camera = dialog.RenderMarkPicture().GetSubImage(wxRect(0, 28, 96, 16));
    for (const double scale : {1.0, 1.25, 1.5, 2.0, 3.0})
    {
        SCOPED_TRACE(scale);
        const wxBitmap shown = kivora::PictureForDisplay(camera, scale);
        EXPECT_EQ(shown.GetDIPSize(), wxSize(96, 16));
        EXPECT_EQ(shown.GetSize(), wxSize(wxRound(96 * scale), wxRound(16 * scale)));
        EXPECT_TRUE(OnlyColoursOf(shown.ConvertToImage(), camera));
        if (scale == int(scale))
        {
            EXPECT_TRUE(IsMagnifiedBlockwise(shown.ConvertToImage(), camera, int(scale)));
        }
    }

    // What the dialog's control holds, at this screen's scaling, and room
    // for all of it. This test also runs on screens scaled to 200 %
    // (GDK_SCALE=2, 192 DPI under Wine), which name the scale they expect.
    ShowOnScreen(&dialog);
    auto* preview = Control<wxStaticBitmap>(&dialog, "ID_STATICBITMAPWM");
    const double factor = preview->GetDPIScaleFactor();
    if (const char* expected = std::getenv("KIVORA_EXPECTED_SCALE"))
    {
        ASSERT_DOUBLE_EQ(factor, std::atof(expected));
    }
    const wxBitmap shown = preview->GetBitmap();
    EXPECT_EQ(shown.GetDIPSize(), wxSize(96, 16));
    EXPECT_DOUBLE_EQ(shown.GetScaleFactor(), std::max(factor, 1.0));
    EXPECT_GE(preview->GetSize().x, preview->FromDIP(96));
    EXPECT_GE(preview->GetSize().y, preview->FromDIP(16));
    if (factor == int(factor))
    {
        EXPECT_TRUE(IsMagnifiedBlockwise(shown.ConvertToImage(), camera, int(factor)));
    }
}

// The field takes 30 characters, the camera's 96 pixels fewer: a line under
// the field says how many fit while the preview cuts the text, and only then.
TEST_F(MarkRenderingTest, LineUnderTheFieldSaysHowMuchFits)
{
    const wxString limit = ExactlyAtTheLimit();
    ASSERT_FALSE(limit.empty());
    const wxString cut = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    const int fits = LongestFittingStart(cut).length();
    const struct
    {
        wxString typed;
        wxString line;
    } cases[] = {
        {cut, wxString::Format("%d of 30 characters fit", fits)},
        {limit, wxString::Format("%zu of %zu characters fit", limit.length() - 1, limit.length())},
        {"Front door 12", ""},
        {"", ""},
    };
    kivoraDialog dialog(nullptr);
    ShowOnScreen(&dialog);
    auto* text = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK");
    auto* line = Control<wxStaticText>(&dialog, "ID_STATICTEXTMARKFIT");
    auto* dateTime = Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLDATETIME");
    ASSERT_TRUE(text && line && dateTime);
    const wxSize fitting = dialog.GetSize();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed.utf8_string());
        // Typed over the whole of the last text.
        ClickOn(text);
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_CONTROL);
        keys.Char(WXK_BACK);
        keys.Text(c.typed.utf8_str());
        Pump(100);
        ASSERT_EQ(text->GetValue(), c.typed);
        EXPECT_EQ(line->IsShown(), !c.line.empty());
        if (c.line.empty())
        {
            EXPECT_EQ(dialog.GetSize(), fitting) << "the line takes no room while hidden";
            continue;
        }
        EXPECT_EQ(line->GetLabel(), c.line);
        // Under the field, above the next row, whole.
        EXPECT_GE(line->GetPosition().y, text->GetRect().GetBottom());
        EXPECT_LE(line->GetRect().GetBottom(), dateTime->GetPosition().y);
        EXPECT_GE(line->GetSize().x, line->GetBestSize().x);
        EXPECT_EQ(line->GetPosition().x, text->GetPosition().x);
    }
}

TEST_F(MarkRenderingTest, LineAboutTheFitIsTranslated)
{
    const struct
    {
        int language;
        const wchar_t* line;
    } languages[] = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, L"只能显示前 %d 个字符（已输入 30 个）"},
        {wxLANGUAGE_JAPANESE, L"収まるのは %d 文字までです（入力 30 文字）"},
    };
    const wxString typed = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    for (const auto& l : languages)
    {
        TestLanguage language(l.language);
        kivoraDialog dialog(nullptr);
        Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK")->SetValue(typed);
        auto* line = Control<wxStaticText>(&dialog, "ID_STATICTEXTMARKFIT");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetLabel(), wxString::Format(l.line, static_cast<int>(LongestFittingStart(typed).length())));
    }
}

}  // namespace
