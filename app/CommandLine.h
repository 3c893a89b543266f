// The program's command line and what it decides for the run.
#pragma once

#include <wx/cmdline.h>
#include <wx/arrstr.h>
#include <wx/language.h>

#include <filesystem>
#include <optional>
#include <vector>

// The program's options and the usage's lines, up to wxCMD_LINE_NONE.
const wxCmdLineEntryDesc* CommandLineDescription();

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
    // The camera's drive as given, when not the working directory: the
    // argument itself, not its text, so that a folder named in any
    // encoding is found.
    std::optional<std::filesystem::path> drive;
};

// One argument as the system gives it: its text, for the options, and the
// same as a path, for the DRIVE.
struct ProgramArgument
{
    wxString text;
    std::filesystem::path path;
};

// Parses argv with the program's options, reading the options in the encoding of the
// user's locale as the toolkit does, and the DRIVE byte for byte. Malformed
// arguments and a bad language are reported through wxMessageOutput and
// otherwise ignored, as if absent.
StartOptions ReadCommandLine(int argc, char** argv);
// The same for arguments already read, the program's name first.
StartOptions ReadCommandLine(const std::vector<ProgramArgument>& arguments);

// The arguments after the program's name as a Windows user means them:
// "/?" asks for the help, and "E:\" as the C runtime splits it, E:", names
// E:\ (and takes any arguments that came after it in the same command
// line along, as arguments of their own).
std::vector<wxString> WithWindowsHabits(const std::vector<wxString>& arguments);
