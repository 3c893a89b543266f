// The program's command line and what it decides for the run.
#pragma once

#include <wx/cmdline.h>
#include <wx/arrstr.h>
#include <wx/language.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace kivora
{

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
    // --set KEY=VALUE, each as given, in their order: the run writes them
    // as OK would (app/ScriptCommands.h).
    std::vector<wxString> settings;
    // --all: the command acts on every camera drive mounted; --json: --show
    // prints JSON.
    bool all = false;
    bool json = false;
    // The language of the run; wxLANGUAGE_DEFAULT for the system's, which
    // ResolveLanguage names.
    int language = wxLANGUAGE_DEFAULT;
    // The camera's drive as given, when not the working directory: the
    // argument itself, not its text, so that a folder named in any
    // encoding is found.
    std::optional<std::filesystem::path> drive;
    // Something on the command line was reported and left out: an unknown
    // option, an option without its value, a bad language, a second DRIVE.
    // The dialog goes on without it; a script's command is not done.
    bool malformed = false;
    // An option was taken for a mistyped --show, --set-clock or --help
    // (MistakenCommand) and reported with a hint: the run ends with status
    // 1 before any window, as a script that asked for a command must not
    // get the dialog instead.
    bool mistaken = false;
};

// One argument as the system gives it: its text, for the options, and the
// same as a path, for the DRIVE.
struct ProgramArgument
{
    wxString text;
    std::filesystem::path path;
};

// What the refused option `argument` (dashes and any "=value" included) was
// most likely meant as, when that is a command for a script or the help:
// "--show", "--set-clock" (or "--show or --set-clock" where both fit
// alike), with a value given to it "--show E:", and "--help" for "-?".
// A name counts as meant for a command when it and the command's name, or
// the part of that name from one of its later words on ("clock" of
// "set-clock"), begin one with the other, or lie at most two typing
// mistakes (a letter added, left out, changed, or two neighbours swapped;
// case aside) apart, and no other option of the program is closer. Nothing
// for any other option: such a mistake is reported and skipped, but for a
// script's command (StartOptions::malformed).
std::optional<wxString> MistakenCommand(const wxString& argument);

// Parses argv with the program's options, reading the options in the encoding of the
// user's locale as the toolkit does, and the DRIVE byte for byte. Malformed
// arguments and a bad language are reported through wxMessageOutput and
// otherwise ignored, as if absent; an option MistakenCommand takes for a
// command is reported with "did you mean --show?" after it.
StartOptions ReadCommandLine(int argc, char** argv);
// The same for arguments already read, the program's name first.
StartOptions ReadCommandLine(const std::vector<ProgramArgument>& arguments);

// The arguments after the program's name as a Windows user means them:
// "/show", "/n", "/l:ja" and any other "/word" are switches, "/?" asks for
// the help, and "E:\" as the C runtime splits it, E:", names E:\ (and
// takes any arguments that came after it in the same command line along,
// as arguments of their own).
std::vector<wxString> WithWindowsHabits(const std::vector<wxString>& arguments);

}  // namespace kivora
