// The program's command line and what it decides for the run.
#pragma once

#include <wx/cmdline.h>
#include <wx/arrstr.h>
#include <wx/language.h>

#include <optional>

extern const wxCmdLineEntryDesc cmdLineDesc[];

struct StartOptions
{
    // The usage text when -h/--help asked for it; the run then does
    // nothing else, and the other members keep their defaults.
    wxString usage;
    bool showVersion = false;
    bool noCheck = false;
    // --show, --set-clock: the run prints the camera's settings or sets its
    // clock, and opens no window (app/ScriptCommands.h).
    bool show = false;
    bool setClock = false;
    // The language of the run; ReadCommandLine resolves wxLANGUAGE_DEFAULT
    // to the system's.
    int language = wxLANGUAGE_DEFAULT;
    // The camera's drive as given, when not the working directory.
    std::optional<wxString> drive;
};

// Parses argv with cmdLineDesc, reading the arguments in the encoding of
// the user's locale as the toolkit does. Malformed arguments and a bad
// language are reported through wxMessageOutput and otherwise ignored, as
// if absent.
StartOptions ReadCommandLine(int argc, char** argv);
// The same for arguments already read as text, the program's name first.
StartOptions ReadCommandLine(const wxArrayString& arguments);
