#include "app/kivoraApp.h"

#include "KivoraVersion.h"
#include "app/DriveClaims.h"
#include "app/ProcessStart.h"
#include "app/ScriptCommands.h"
#include "app/ScriptMark.h"
#include "app/kivoraAppTraits.h"
#include "device/CameraFiles.h"
#include "device/DriveFile.h"
#include "device/DriveDiscovery.h"
#include "dialog/DefaultFont.h"
#include "dialog/MessageBox.h"
#include "dialog/ProgramIcon.h"
#include "dialog/kivoraDialog.h"
#include "i18n/RunLanguage.h"
#include "i18n/Translation.h"

#include <wx/build.h>
#include <wx/choicdlg.h>
#include <wx/dirdlg.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
// After wx/msgdlg.h, which declares its base.
#include <wx/generic/msgdlgg.h>
#include <wx/msgout.h>
#include <wx/sizer.h>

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

// A folder that kept a look waiting is left out; the user learns which.
void ReportNotAnswering(const std::filesystem::path& folder)
{
    wxMessageOutput::Get()->Printf("%s does not answer; left out\n", kivora::PathText(folder));
}

// The drive for this run, as far as it needs no question; the DRIVE given
// must be a folder.
std::optional<kivora::DriveChoice> ChooseDriveAtStart(const kivora::StartOptions& options)
{
    if (options.drive)
    {
        const std::filesystem::path drive = kivora::DriveFolder(*options.drive);
        if (const std::error_code error = kivora::CheckDriveFolder(drive))
        {
            wxMessageOutput::Get()->Printf("Cannot open the camera's drive '%s': %s\n",
                                           kivora::PathText(*options.drive), kivora::ReasonText(error));
            return std::nullopt;
        }
        return kivora::ChooseDrive(drive, {});
    }
    const kivora::DriveSurroundings surroundings = kivora::LookAround();
    for (const std::filesystem::path& folder : surroundings.notAnswering)
        ReportNotAnswering(folder);
    // --all: every camera found, wherever the run started.
    if (options.all)
        return kivora::DriveChoice{kivora::DriveChoice::Kind::Ask, {}, surroundings.cameras};
    const kivora::DriveChoice choice = kivora::ChooseDrive(std::nullopt, surroundings);
    if (choice.kind == kivora::DriveChoice::Kind::OnlyCamera)
        kivora::PrintNote(wxString::Format("Using the camera's drive %s\n", kivora::PathText(choice.drive)));
    return choice;
}

// Whether the drive is known only once the user has answered a window.
bool NeedsQuestion(const kivora::DriveChoice& choice)
{
    return choice.kind == kivora::DriveChoice::Kind::Ask || choice.kind == kivora::DriveChoice::Kind::Browse;
}

// wxWidgets makes a list of up to three items three rows tall, shorter than
// the least length of GTK's scroll bar beside it, which GTK then reports at
// every layout. Four rows hold it; the dialog is fitted again around them.
void MakeRoomForScrollBar(wxSingleChoiceDialog& question)
{
    constexpr int shortRows = 3;
    for (wxWindow* child : question.GetChildren())
        if (auto* list = wxDynamicCast(child, wxListBox); list && list->GetCount() < shortRows + 1)
            list->SetMinSize(wxSize(-1, list->GetBestSize().y * (shortRows + 1) / shortRows));
    question.GetSizer()->SetSizeHints(&question);
    question.Centre();
}

// Whether to take a folder that does not look like the camera's drive. The
// toolkit's own message box cannot carry the program's icon on GTK: this
// one, drawn by wxWidgets, can.
bool TakeFolderAnyway(const std::filesystem::path& folder, const wxIconBundle& icons)
{
    wxGenericMessageDialog question(
        nullptr,
        wxString::Format(Translate(L"%s does not look like the camera's drive. Use it anyway?"),
                         kivora::PathText(folder)),
        "kivora", wxYES_NO | wxNO_DEFAULT | wxCENTRE);
    question.SetYesNoLabels(wxString(Translate(L"question", L"Yes")), wxString(Translate(L"question", L"No")));
    // Escape and the close box answer No, as they would Cancel: wxWidgets
    // takes the affirmative Yes for them in a box without Cancel.
    question.SetEscapeId(wxID_NO);
    question.SetIcons(icons);
    return question.ShowModal() == wxID_YES;
}

// GTK words a button whose id is a stock item's, and whose label is that
// item's English one, itself from its own catalog: the Japanese question's
// "OK" came out as GTK's "OK(O)". Set while the button has no stock id,
// the label is the one given.
void SetOwnLabel(wxWindow* button, const wxString& label)
{
    const wxWindowID id = button->GetId();
    button->SetId(wxID_NONE);
    button->SetLabel(label);
    button->SetId(id);
}

// Whether the command line, reported as malformed already, ends the run
// before any window and any file: always for a mistaken command (with its
// hint); for a script's command, which does only what it was asked; and
// in kivora.com.
bool EndsAtReport(const kivora::StartOptions& options)
{
    return options.mistaken || (options.malformed && (kivora::IsScriptCommand(options) || kivora::EndsAtBadOption()));
}

// The drives of the question's answer that another kivora shows already
// are left out of this run's dialog: the user learns which.
void ReportLeftOut(const std::vector<std::filesystem::path>& leftOut)
{
    wxString message;
    for (const std::filesystem::path& drive : leftOut)
        message << (message.empty() ? "" : "\n")
                << wxString::Format(wxString(Translate(L"Another kivora window shows %s; this one leaves it out.")),
                                    kivora::DriveDisplayName(drive));
    kivora::ShowMessageBox(message, "Message", wxOK | wxCENTRE);
}

// The cameras the user chooses among several: one, or all of them; none
// when the user cancels.
std::vector<std::filesystem::path> AskWhichCameras(const std::vector<std::filesystem::path>& cameras,
                                                   const wxIconBundle& icons)
{
    wxArrayString items;
    for (const std::filesystem::path& camera : cameras)
        items.Add(kivora::DriveDisplayName(camera));
    // Last, one dialog for them all.
    items.Add(wxString::Format(wxString(Translate(L"All cameras (%d)")), static_cast<int>(cameras.size())));
    wxSingleChoiceDialog question(
        nullptr, Translate(L"Several cameras are connected. Which one do you want to set up?"), "kivora", items);
    // The toolkit words its own buttons from catalogs that kivora.exe
    // does not carry; kivora's own follow the dialog's language.
    SetOwnLabel(question.FindWindow(wxID_OK), Translate(L"question", L"OK"));
    SetOwnLabel(question.FindWindow(wxID_CANCEL), Translate(L"question", L"Cancel"));
    question.SetIcons(icons);
    MakeRoomForScrollBar(question);
    if (question.ShowModal() != wxID_OK)
        return {};
    const auto chosen = static_cast<size_t>(question.GetSelection());
    if (chosen == cameras.size())
        return cameras;
    return {cameras[chosen]};
}

// The folder the user chooses, starting in `start`; none when the user
// cancels. Any folder can be chosen, the home folder too: one that is no
// camera's is taken only when the user insists.
std::vector<std::filesystem::path> AskForFolder(const std::filesystem::path& start, const wxIconBundle& icons)
{
    while (true)
    {
        // Named here: the toolkit's default name is kept beside its own
        // folder tree, which would come into the program with it.
        wxDirDialog chooser(nullptr, Translate(L"Choose the folder of the camera's drive"), kivora::PathText(start),
                            wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "driveChooser");
        // GTK's chooser takes an icon only once it has its window.
        chooser.Bind(wxEVT_SHOW, [&](wxShowEvent& event) {
            if (event.IsShown())
                chooser.SetIcons(icons);
            event.Skip();
        });
        if (chooser.ShowModal() != wxID_OK)
            return {};
        const std::filesystem::path folder = kivora::DriveFolder(PathFrom(chooser.GetPath()));
        // A folder that does not answer would hold the dialog up as well:
        // the chooser comes again.
        const std::optional<bool> camera = kivora::LooksLikeCameraDrive(folder);
        if (!camera)
            ReportNotAnswering(folder);
        else if (*camera || TakeFolderAnyway(folder, icons))
            return {folder};
    }
}

// The drives of the user's answer to the question `choice` asks.
std::vector<std::filesystem::path> AskForDrives(const kivora::DriveChoice& choice)
{
    // The windows before the dialog are kivora's too, in the task list and
    // the window switcher.
    const wxIconBundle icons = kivora::ProgramIcon();
    if (choice.kind == kivora::DriveChoice::Kind::Ask)
        return AskWhichCameras(choice.cameras, icons);
    return AskForFolder(choice.drive, icons);
}

}  // namespace

// The start, from the command line to the dialog. Everything up to wxEntry
// runs before the toolkit, which on GTK opens the display: the usage, a
// DRIVE that cannot be used, the commands for scripts and a second start
// on a drive whose dialog is open need none. kivoraApp::OnInit goes on
// with the question of the drive, if one is due, and the dialog.
int main(int argc, char** argv)
{
    wxDISABLE_DEBUG_SUPPORT();
    // Reports from before the application exists go to the terminal, as do
    // those after: see kivoraAppTraits. Without a time stamp, as a terminal
    // program's lines are.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::DisableTimestamp();
    kivora::ConnectOutput();

    kivora::StartOptions options = kivora::ReadProgramCommandLine(argc, argv);
    if (!options.usage.empty())
        return kivora::PrintResult(options.usage) ? EXIT_SUCCESS : EXIT_FAILURE;
    if (EndsAtReport(options))
        return EXIT_FAILURE;
    if (kivora::IsScriptCommand(options))
        return kivora::RunScriptCommand(options, ChooseDriveAtStart, [&](const wxString& text) {
            return kivora::DrawMarkForScript(argv[0], text, options.language);
        });

    const std::optional<kivora::DriveChoice> drive = ChooseDriveAtStart(options);
    if (!drive)
        return EXIT_FAILURE;
    // The dialog's language. One asked for that has no texts is said where
    // it can be read, once: kivora.com says it before it hands the run over.
    const bool languageAsked = options.language != wxLANGUAGE_DEFAULT;
    options.language = kivora::ResolveLanguage(options.language);
    if (const std::optional<wxString> notice = kivora::MissingTextsNotice(options.language); notice && languageAsked)
        kivora::PrintNote(*notice);
    if (const std::optional<int> status = kivora::HandOverToWindowProgram())
        return *status;
    // Every camera file is named by the drive's absolute path from here on.
    kivora::LeaveWorkingDirectory();
    // A drive known without a question is claimed now, so that a second
    // start on it ends here, before the toolkit. The drives of a question's
    // answer are claimed once it is given (OnInit).
    std::unique_ptr<kivora::DriveClaims> claims;
    if (!NeedsQuestion(*drive))
    {
        claims = std::make_unique<kivora::DriveClaims>(std::vector<std::filesystem::path>{drive->drive});
        if (const std::optional<int> status = claims->EndStatus())
            return *status;
    }

    // What wxIMPLEMENT_APP's factory checks: the headers and the library
    // this program was built with are of one configuration.
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    wxApp::SetInstance(new kivoraApp(options, *drive, std::move(claims)));
    return wxEntry(argc, argv);
}

kivoraApp::kivoraApp(const kivora::StartOptions& options, const kivora::DriveChoice& drive,
                     std::unique_ptr<kivora::DriveClaims> claims)
    : options(options), drive(drive), claims(std::move(claims))
{
}

kivoraApp::~kivoraApp() = default;

wxAppTraits* kivoraApp::CreateTraits()
{
    return new kivora::kivoraAppTraits;
}

bool kivoraApp::OnInit()
{
    // A drive claimed before the toolkit answers later starts from now on,
    // while the version box is up too.
    if (claims)
        claims->AnswerLaterStarts();
    if (options.noCheck)
        g_qvgaCheck = false;

    appLocale = std::make_unique<wxLocale>();
    // Initialising the unknown language makes no sense to the toolkit; the
    // texts then simply stay English.
    if (options.language != wxLANGUAGE_UNKNOWN)
        kivora::SetRunLocale(*appLocale, options.language);
    kivora::SettleDefaultFont();
    // Its texts stay as they are in every language; its OK is in the run's.
    if (options.showVersion)
        kivora::ShowMessageBox(programVersion, "Version", wxOK | wxCENTRE);
    wxInitAllImageHandlers();

    // The question, in the run's language, and the claims on the drives of
    // its answer. Cancel ends the run like Quit: nothing is written.
    if (!claims)
    {
        const std::vector<std::filesystem::path> chosen = AskForDrives(drive);
        if (chosen.empty())
            return false;
        claims = std::make_unique<kivora::DriveClaims>(chosen);
        // Every one shows in another kivora: the run ends without a dialog.
        if (claims->EndStatus())
            return true;
        claims->AnswerLaterStarts();
        if (!claims->LeftOut().empty())
            ReportLeftOut(claims->LeftOut());
    }
    {
        const std::vector<std::filesystem::path>& folders = claims->Claimed();
        const std::vector<std::filesystem::path> more(folders.begin() + 1, folders.end());
        kivoraDialog dialog(nullptr, wxID_ANY, folders.front(), more);
        SetTopWindow(&dialog);
        dialog.ShowModal();
    }
    // The drives are free for the next start as soon as the dialog closes.
    claims.reset();
    return false;
}

// Reached only when OnInit has given true, with the claims' end status.
int kivoraApp::OnRun()
{
    return *claims->EndStatus();
}
