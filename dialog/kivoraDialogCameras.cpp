// The dialog's side of several cameras set up at once: their names, and
// OK's write to each of them with one clock.
#include "dialog/kivoraDialog.h"

#include "device/CameraFiles.h"
#include "device/CardTask.h"
#include "device/CardWork.h"
#include "device/DriveDiscovery.h"
#include "device/DriveFile.h"
#include "device/DriveLock.h"
#include "device/DrivesInTurn.h"
#include "dialog/MessageBox.h"
#include "i18n/Translation.h"

#include <wx/msgdlg.h>

#include <memory>

using namespace kivora;

namespace
{

// Why one camera took nothing, or not all: the file and the reason, as the
// box of one camera says them; a drive that left its place took nothing.
wxString FailureText(const SettingsWrite& written)
{
    const wxString reason = ReasonText(written.driveLeft ? make_error_code(DriveError::DriveRemoved) : written.error);
    // The writer's own reasons are catalogued; the system's pass as they are.
    const wxString shown = Translate(reason.wc_str());
    return written.driveLeft ? shown : wxString(written.failedFile) + ": " + shown;
}

}  // namespace

wxString kivoraDialog::DriveNames(wxString (*name)(const std::filesystem::path&)) const
{
    wxString names = name(drive);
    for (const std::filesystem::path& more : moreDrives)
        names << ", " << name(more);
    return names;
}

void kivoraDialog::WriteEveryCamera(const ConfigRecord& record, const std::vector<uint8_t>& markFile,
                                    std::function<void(const std::vector<SettingsWrite>&)> reported)
{
    std::vector<DriveAtLoad> drives{{drive, presence}};
    drives.insert(drives.end(), moreAtLoad.begin(), moreAtLoad.end());
    // With the mark on and nothing typed, no WM.BIN: each camera keeps its
    // own. Each write in the drive's turn, as OK takes it for one camera.
    const DriveWriter write = [record, markFile](const DriveAtLoad& at, CardFile& file) {
        const DriveLock turn(at.drive);
        return WriteCameraSettings(turn, at.presence, record, markFile.empty() ? nullptr : &markFile, file);
    };
    auto writing = std::make_shared<CardTask<std::vector<SettingsWrite>>>(
        [drives, write](CardFile& file) { return WriteDrivesInTurn(drives, write, file, kCardWriteLimit); });
    // The line that says the card does not answer comes when the first
    // camera's write would be given up.
    WaitForCard(Awaited<std::vector<SettingsWrite>>(writing, std::move(reported), kCardWriteLimit));
}

bool kivoraDialog::ReportCamerasFailed(const std::vector<SettingsWrite>& written)
{
    std::vector<std::filesystem::path> drives{drive};
    drives.insert(drives.end(), moreDrives.begin(), moreDrives.end());
    wxString failures;
    wxString took;
    for (size_t at = 0; at < written.size(); ++at)
    {
        if (!written[at].Done())
            failures << "\n" << DriveTitleName(drives[at]) << ": " << FailureText(written[at]);
        if (written[at].settingsWritten)
            took << (took.empty() ? "" : ", ") << DriveTitleName(drives[at]);
    }
    if (failures.empty())
        return false;
    wxString message = wxString(Translate(L"Failed to write config")) + failures;
    if (!took.empty())
        message << "\n" << wxString::Format(wxString(Translate(L"The settings were written to %s.")), took);
    ShowMessageBox(message, "Error", wxOK | wxCENTRE | wxICON_ERROR);
    return true;
}
