// The program's command line and what it decides for the run.
#pragma once

#include <wx/cmdline.h>

// Whether the resolution check of the description mark applies: while it
// is set, choosing QVGA locks the timestamp and the description mark.
// Cleared by -n/--no-check; read once by the dialog when it is built.
extern bool g_qvgaCheck;

extern const wxCmdLineEntryDesc cmdLineDesc[];

struct StartOptions
{
    bool showVersion = false;
    bool noCheck = false;
    // The language of the run, never wxLANGUAGE_DEFAULT.
    int language = 0;
};

// Parses argv with cmdLineDesc. Malformed arguments and a bad language are
// reported through wxMessageOutput and otherwise ignored, as if absent.
StartOptions ReadCommandLine(int argc, wxChar** argv);
