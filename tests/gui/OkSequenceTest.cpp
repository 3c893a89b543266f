// OK: CONFIG.BIN and WM.BIN written through the real button, the boxes,
// and what a drive that refuses a file leaves behind.
#include "GuiTestSupport.h"

#include "device/WatermarkCodec.h"
#include "dialog/kivoraDialog.h"

#include <wx/button.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace
{

const wchar_t successMessage[] = L"Please reboot the device in 20 seconds to bring the config into effect!";
// The error box names the file that failed and the system's reason.
const wchar_t settingsFailed[] = L"Failed to write config\nCONFIG.BIN: Is a directory";
const wchar_t markFailed[] =
    L"Failed to write config\nThe settings were written, but the description mark was not.\nWM.BIN: Is a directory";

// 5 March 2024, 14:07:29 local time: CONFIG.BIN says 14:07:09.
wxDateTime FixedClock()
{
    return wxDateTime(5, wxDateTime::Mar, 2024, 14, 7, 29);
}

const std::vector<uint8_t> oldWatermark(kivora::kWatermarkFileSize, 0x5A);

class OkSequenceTest : public ::testing::Test
{
protected:
    // Builds the dialog from a VER.BIN with these first five bytes.
    std::unique_ptr<kivoraDialog> Open(std::vector<uint8_t> settings)
    {
        drive.Write("VER.BIN", VersionFile(std::move(settings)));
        auto dialog = std::make_unique<kivoraDialog>(nullptr);
        dialog->SetClock(FixedClock);
        ShowOnScreen(dialog.get());
        return dialog;
    }

    void PressOk(kivoraDialog& dialog, const wxString& message, const wxString& caption, const wxString& ok = "OK")
    {
        wxTEST_DIALOG(PressOkAndWait(dialog), ExpectMessageBox(message, caption, ok));
    }

    ScratchDrive drive;
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(OkSequenceTest, MarkOffWritesOnlyTheSettings)
{
    drive.Write("WM.BIN", oldWatermark);
    // VGA, 15 fps, 60 s, timestamp on, mark off, light on.
    auto dialog = Open({0, 1, 1, 1, 1});
    PressOk(*dialog, successMessage, "Message");

    EXPECT_EQ(drive.Read("CONFIG.BIN"),
              (std::vector<uint8_t>{0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0x00, 0x01, 0x01, 0x01, 0x01, 0xBE}));
    EXPECT_EQ(drive.Read("WM.BIN"), oldWatermark);
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OkSequenceTest, MarkOnWithoutTextLeavesWatermarkAlone)
{
    TestLanguage chinese(wxLANGUAGE_CHINESE_SIMPLIFIED);
    drive.Write("WM.BIN", oldWatermark);
    auto dialog = Open({0, 2, 2, 2, 0});
    PressOk(*dialog, L"请在20秒内重启设备\uFF0C使参数生效\uFF01", "Message", L"确定");

    const auto config = drive.Read("CONFIG.BIN");
    ASSERT_TRUE(config);
    EXPECT_EQ(std::vector<uint8_t>(config->begin() + 6, config->end() - 1), (std::vector<uint8_t>{0, 2, 2, 2, 0}));
    EXPECT_EQ(drive.Read("WM.BIN"), oldWatermark);
}

// A field of spaces looks empty, and OK treats it so: the camera keeps
// burning the stored mark rather than an empty picture.
TEST_F(OkSequenceTest, MarkOnWithOnlySpacesLeavesWatermarkAlone)
{
    drive.Write("WM.BIN", oldWatermark);
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "   ");
    PressOk(*dialog, successMessage, "Message");

    EXPECT_EQ(drive.Read("WM.BIN"), oldWatermark);
    ASSERT_TRUE(drive.Read("CONFIG.BIN"));
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[9], 2) << "the mark stays on";
}

TEST_F(OkSequenceTest, MarkWithTextWritesThePictureAsPreviewed)
{
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    const wxImage picture = dialog->RenderMarkPicture();
    PressOk(*dialog, successMessage, "Message");

    const auto watermark = drive.Read("WM.BIN");
    ASSERT_TRUE(watermark);
    EXPECT_EQ(*watermark, kivora::EncodeWatermark(picture.GetData(), 96, 64));
    ASSERT_TRUE(drive.Read("CONFIG.BIN"));
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[9], 2);
}

TEST_F(OkSequenceTest, RefusedWatermarkKeepsTheDialogOpenAndOkStartsOver)
{
    std::filesystem::create_directory(drive.Path("WM.BIN"));
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "Shed");
    PressOk(*dialog, markFailed, "Error");

    EXPECT_TRUE(dialog->IsShown());
    ASSERT_TRUE(drive.Read("CONFIG.BIN"));
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[5], 9);
    EXPECT_EQ(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK")->GetValue(), "Shed");
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));

    // Once the drive takes the file, OK again stamps the new time.
    std::filesystem::remove(drive.Path("WM.BIN"));
    dialog->SetClock([] { return FixedClock() + wxTimeSpan::Seconds(30); });
    PressOk(*dialog, successMessage, "Message");
    EXPECT_EQ((*drive.Read("CONFIG.BIN"))[5], 39);
    EXPECT_EQ(drive.Read("WM.BIN")->size(), kivora::kWatermarkFileSize);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(OkSequenceTest, RefusedSettingsFileWritesNothing)
{
    std::filesystem::create_directory(drive.Path("CONFIG.BIN"));
    drive.Write("WM.BIN", oldWatermark);
    auto dialog = Open({0, 1, 0, 2, 1});
    TypeInto(Control<wxTextCtrl>(dialog.get(), "ID_TEXTCTRLWATERMARK"), "Shed");
    PressOk(*dialog, settingsFailed, "Error");

    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(drive.Read("WM.BIN"), oldWatermark);
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN", "WM.BIN"}));
}

TEST_F(OkSequenceTest, PulledDriveTakesNothingUntilPluggedBackIn)
{
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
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
        TestLanguage japanese(wxLANGUAGE_JAPANESE);
        PressOk(
            dialog,
            wxString::FromUTF8(
                "カメラのドライブが " + drive.Folder() +
                " にありません。カメラを接続し直し、同じ場所にマウントされてから、もう一度「適用」を押してください。"),
            "Error");
    }
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(drive.Names(), std::vector<std::string>{});

    // Plugged back in at the same place.
    drive.Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
    PressOk(dialog, successMessage, "Message");
    EXPECT_EQ(drive.Names(), (std::vector<std::string>{"CONFIG.BIN", "VER.BIN"}));
    EXPECT_FALSE(dialog.IsShown());
}

}  // namespace
