#include "app/kivoraApp.h"

#include "app/CommandLine.h"
#include "app/Version.h"
#include "dialog/kivoraDialog.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

wxIMPLEMENT_APP(kivoraApp);

kivoraApp::~kivoraApp() = default;

bool kivoraApp::OnInit()
{
    // The toolkit's own start-up reports (a malformed command line, a locale
    // the C library cannot set) go to the terminal. A log box left pending
    // when OnInit returns would keep the process from ending.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    delete wxMessageOutput::Set(new wxMessageOutputStderr);

    const StartOptions options = ReadCommandLine(argc, argv);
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
