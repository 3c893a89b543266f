// One dialog for several cameras: their names, and what OK's box says when
// some of them do not take the settings.
#include "GuiTestSupport.h"

#include "dialog/kivoraDialog.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>

namespace
{

// Last part of the folder path, as the title and the error box are expected to name a camera. A
// path ending in a separator would give an empty name.
std::string NameOf(const ScratchDrive& drive)
{
    return std::filesystem::path(drive.Folder()).filename().string();
}

class SeveralCamerasTest : public ::testing::Test
{
protected:
    SeveralCamerasTest()
    {
        for (const ScratchDrive* drive : {&first, &second})
            drive->Write("VER.BIN", VersionFile({0, 1, 0, 2, 1}));
    }

    ScratchDrive first;
    ScratchDrive second;
    TestLanguage language{wxLANGUAGE_ENGLISH_US};
};

TEST_F(SeveralCamerasTest, EachCameraThatFailsIsNamedWithItsReasonBesideThoseThatTookTheSettings)
{
    // A directory in the place of WM.BIN makes writing that file fail while CONFIG.BIN beside it
    // can still be written.
    std::filesystem::create_directory(first.Path("WM.BIN"));
    kivoraDialog dialog(nullptr, wxID_ANY, first.Folder(), {second.Folder()});
    ShowOnScreen(&dialog);
    // Compares what follows the first hyphen, so hyphens in the folders' own names do no harm.
    EXPECT_EQ(dialog.GetTitle().AfterFirst('-'), " " + NameOf(first) + ", " + NameOf(second));
    EXPECT_EQ(Control<wxStaticText>(&dialog, "ID_STATICTEXTDRIVE")->GetLabel(),
              first.Folder() + ", " + second.Folder());
    TypeInto(Control<wxTextCtrl>(&dialog, "ID_TEXTCTRLWATERMARK"), "Shed");
    // Pulled after the dialog loaded: its mount point stays, empty.
    std::filesystem::remove(second.Path("VER.BIN"));

    wxTEST_DIALOG(PressOkAndWait(dialog),
                  ExpectMessageBox("Failed to write config\n" + NameOf(first) + ": WM.BIN: Is a directory\n" +
                                       NameOf(second) + ": the camera's drive was removed\n" +
                                       "The settings were written to " + NameOf(first) + ".",
                                   "Error"));
    EXPECT_TRUE(dialog.IsShown());
    // This camera is named both as failed and as written: CONFIG.BIN arrived although WM.BIN did
    // not.
    EXPECT_TRUE(first.Read("CONFIG.BIN"));
    // OK must leave nothing behind in the pulled drive's empty mount point.
    EXPECT_EQ(second.Names(), std::vector<std::string>{});
}

}  // namespace
