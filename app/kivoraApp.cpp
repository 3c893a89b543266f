#include "app/kivoraApp.h"

#include "app/kivoraAppTraits.h"

#include "KivoraVersion.h"
#include "dialog/kivoraDialog.h"

#include <wx/build.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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

    const StartOptions options = ReadCommandLine(argc, argv);
    if (!options.usage.empty())
    {
        wxMessageOutputStderr(stdout).Output(options.usage);
        return EXIT_SUCCESS;
    }
    // Every camera file is named relative to the working directory. The
    // path goes back to bytes through the converter that read it.
    if (options.drive && chdir(options.drive->mb_str(wxConvLocal)) != 0)
    {
        const int error = errno;
        wxMessageOutput::Get()->Printf("Cannot open the camera's drive '%s': %s\n", *options.drive,
                                       std::strerror(error));
        return EXIT_FAILURE;
    }

    // What wxIMPLEMENT_APP's factory checks: the headers and the library
    // this program was built with are of one configuration.
    wxAppConsole::CheckBuildOptions(WX_BUILD_OPTIONS_SIGNATURE, "your program");
    wxApp::SetInstance(new kivoraApp(options));
    return wxEntry(argc, argv);
}

kivoraApp::kivoraApp(const StartOptions& options) : options(options) {}

kivoraApp::~kivoraApp() = default;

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

    {
        kivoraDialog dialog(nullptr, wxID_ANY);
        SetTopWindow(&dialog);
        dialog.ShowModal();
    }
    return false;
}
