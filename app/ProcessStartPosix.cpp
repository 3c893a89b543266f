#include "app/ProcessStart.h"

#include <wx/log.h>
#include <wx/msgout.h>

#include <cerrno>
#include <cstdio>

namespace kivora
{

std::vector<const char*> DriveUsageLines()
{
    return {
        "DRIVE: the camera's folder. Without it: the working directory if it holds",
        "VER.BIN or WM.BIN or is a FAT/exFAT root, else the mounted camera drive",
        "(a question among several); with none, a folder chooser when started from",
        "your home folder or /, else the working directory",
    };
}

StartOptions ReadProgramCommandLine(int argc, char** argv)
{
    return ReadCommandLine(argc, argv);
}

// The terminal is there already, or the desktop keeps what is printed.
void ConnectOutput()
{
    // Set returns the output it replaces, which is then the caller's to delete.
    delete wxMessageOutput::Set(new wxMessageOutputStderr);
}

bool PrintResult(const wxString& text)
{
    // The failed write, a buffered one at the flush, leaves its reason.
    errno = 0;
    wxMessageOutputStderr(stdout).Output(text);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    wxMessageOutput::Get()->Printf("Cannot write the result to standard output: %s\n", wxSysErrorMsgStr(errno));
    return false;
}

void PrintNote(const wxString& text)
{
    wxMessageOutput::Get()->Output(text);
}

bool EndsAtBadOption()
{
    return false;
}

std::optional<int> HandOverToWindowProgram()
{
    // Empty lets main() go on to the dialog in this same process.
    return std::nullopt;
}

void SetRunLocale(wxLocale& locale, int language)
{
    // The toolkit's own texts are English and it has no English catalog:
    // an English run would only look for one, in a dozen folders.
    const bool english = wxLocale::GetLanguageCanonicalName(language).StartsWith("en");
    locale.Init(language, english ? 0 : wxLOCALE_LOAD_DEFAULT);
}

}  // namespace kivora
