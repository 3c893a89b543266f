#include "app/ProcessStart.h"

#include <cstdio>
#include <io.h>
#include <vector>

#include <windows.h>
#include <shellapi.h>

namespace
{

// A stream that the C library already connected at start-up (to a pipe or
// a file the caller redirected to) stays where it goes.
void ToConsole(FILE* stream)
{
    const int descriptor = _fileno(stream);
    if (descriptor >= 0 && _get_osfhandle(descriptor) >= 0)
        return;
    if (std::freopen("CONOUT$", "w", stream))
        std::setvbuf(stream, nullptr, _IONBF, 0);
}

} // namespace

StartOptions ReadProgramCommandLine(int, char**)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<ProgramArgument> given;
    for (int n = 0; n < count; ++n)
        given.push_back({wxString(arguments[n]), std::filesystem::path(arguments[n])});
    LocalFree(arguments);
    return ReadCommandLine(given);
}

// Started from cmd.exe or PowerShell, the parent's console is there to
// attach to; started from Explorer there is none, and nothing is printed.
void AttachToParentConsole()
{
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    ToConsole(stdout);
    ToConsole(stderr);
}
