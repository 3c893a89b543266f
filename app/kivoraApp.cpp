#include "app/kivoraApp.h"

#include "KivoraVersion.h"
#include "app/ProcessStart.h"
#include "app/ScriptCommands.h"
#include "app/kivoraAppTraits.h"
#include "device/CameraFiles.h"
#include "device/DriveDiscovery.h"
#include "dialog/kivoraDialog.h"
#include "i18n/Translation.h"

#include <wx/build.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

#include <cstdlib>

namespace
{

// The folder chooser's answer as a path. fn_str() is the file system's own
// text: wide on Windows, bytes in the locale's encoding elsewhere.
std::filesystem::path PathFrom(const wxString& text)
{
    const auto name = text.fn_str();
    return std::filesystem::path(static_cast<const std::filesystem::path::value_type*>(name));
}

// The drive for this run, as far as it needs no question; the DRIVE given
// must be a folder.
std::optional<DriveChoice> ChooseDriveAtStart(const StartOptions& options)
{
    if (options.drive)
    {
        const std::filesystem::path drive = kivora::DriveFolder(*options.drive);
        if (const std::error_code error = kivora::CheckDriveFolder(drive))
        {
            wxMessageOutput::Get()->Printf("Cannot open the camera's drive '%s': %s\n",
                                           kivora::PathText(*options.drive), wxString(error.message()));
            return std::nullopt;
        }
        return ChooseDrive(drive, {});
    }
    const DriveChoice choice = ChooseDrive(std::nullopt, kivora::LookAround());
    if (choice.kind == DriveChoice::Kind::Found)
        wxMessageOutput::Get()->Printf("Using the camera's drive %s\n", kivora::PathText(choice.drive));
    return choice;
}

} // namespace

// The command line is read before the toolkit starts, which on GTK opens
// the display: the usage and a drive that cannot be used need none.
int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();
    // Reports from before the application exists go to the terminal, as do
    // those after: see kivoraAppTraits. Without a time stamp, as a terminal
    // program's lines are.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::DisableTimestamp();
    delete wxMessageOutput::Set(new wxMessageOutputStderr);

    AttachToParentConsole();
    const StartOptions options = ReadProgramCommandLine(argc, argv);
    if (!options.usage.empty())
    {
        wxMessageOutputStderr(stdout).Output(options.usage);
        return EXIT_SUCCESS;
    }
    if (IsScriptCommand(options))
        return RunScriptCommand(options, ChooseDriveAtStart);
    const std::optional<DriveChoice> drive = ChooseDriveAtStart(options);
    if (!drive)
        return EXIT_FAILURE;
    // Every camera file is named by the drive's absolute path from here on.
    kivora::LeaveWorkingDirectory();

    // What wxIMPLEMENT_APP's factory checks: the headers and the library
    // this program was built with are of one configuration.
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    wxApp::SetInstance(new kivoraApp(options, *drive));
    return wxEntry(argc, argv);
}

kivoraApp::kivoraApp(const StartOptions& options, const DriveChoice& drive) : options(options), drive(drive) {}

kivoraApp::~kivoraApp() = default;

std::optional<std::filesystem::path> kivoraApp::AskForDrive() const
{
    using Kind = DriveChoice::Kind;
    if (drive.kind == Kind::Ask)
    {
        wxArrayString items;
        for (const std::filesystem::path& found : drive.found)
            items.Add(kivora::DriveDisplayName(found));
        wxSingleChoiceDialog question(nullptr, Translate(L"Several cameras are connected. Which one do you want to set up?"),
                                      "kivora", items);
        // The toolkit words its own buttons from catalogs that kivora.exe
        // does not carry; kivora's own follow the dialog's language.
        question.FindWindow(wxID_OK)->SetLabel(Translate(L"question", L"OK"));
        question.FindWindow(wxID_CANCEL)->SetLabel(Translate(L"question", L"Cancel"));
        if (question.ShowModal() != wxID_OK)
            return std::nullopt;
        return drive.found[question.GetSelection()];
    }
    // Any folder can be chosen, the home folder too: one that is no
    // camera's is taken only when the user insists.
    while (drive.kind == Kind::Browse)
    {
        wxDirDialog chooser(nullptr, Translate(L"Choose the folder of the camera's drive"),
                            kivora::PathText(drive.drive), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (chooser.ShowModal() != wxID_OK)
            return std::nullopt;
        const std::filesystem::path folder = kivora::DriveFolder(PathFrom(chooser.GetPath()));
        if (kivora::LooksLikeCameraDrive(folder) ||
            wxMessageBox(wxString::Format(Translate(L"%s does not look like the camera's drive. Use it anyway?"),
                                          kivora::PathText(folder)),
                         "kivora", wxYES_NO | wxNO_DEFAULT) == wxYES)
            return folder;
    }
    return drive.drive;
}

wxAppTraits* kivoraApp::CreateTraits()
{
    return new kivoraAppTraits;
}

bool kivoraApp::OnInit()
{
    if (options.showVersion)
        wxMessageBox(programVersion, "Version", wxOK | wxCENTRE);
    if (options.noCheck)
        g_qvgaCheck = false;

    appLocale = std::make_unique<wxLocale>();
    // Initialising the unknown language makes no sense to the toolkit; the
    // texts then simply stay English.
    if (options.language != wxLANGUAGE_UNKNOWN)
        appLocale->Init(options.language, wxLOCALE_LOAD_DEFAULT);
    wxInitAllImageHandlers();
    BuildTranslationCatalogs();

    // Cancel ends the run like Quit: nothing is written.
    const std::optional<std::filesystem::path> folder = AskForDrive();
    if (!folder)
        return false;
    {
        kivoraDialog dialog(nullptr, wxID_ANY, *folder);
        SetTopWindow(&dialog);
        dialog.ShowModal();
    }
    return false;
}
