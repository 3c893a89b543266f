#include "app/CommandLine.h"

#include "i18n/RunLanguage.h"

#include <wx/intl.h>
#include <wx/msgout.h>

const wxCmdLineEntryDesc cmdLineDesc[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "Display this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "v", "version", "Display version", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_SWITCH, "n", "no-check", "No check", wxCMD_LINE_VAL_NONE, 0},
    // A number or a language name, hence a string.
    {wxCMD_LINE_OPTION, "l", "language", "specify language", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "DRIVE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    // A parameter gets no line of its own in the usage.
    {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr, "DRIVE: the folder of the camera's drive; without it, the working directory",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

StartOptions ReadCommandLine(int argc, char** argv)
{
    wxCmdLineParser parser(argc, argv);
    parser.SetDesc(cmdLineDesc);
    StartOptions options;
    // -1: the help switch, which ends the parse.
    if (parser.Parse(false) == -1)
    {
        options.usage = parser.GetUsageString();
        return options;
    }

    options.showVersion = parser.Found("v");
    options.noCheck = parser.Found("n");
    wxString value;
    if (parser.Found("l", &value))
    {
        if (const auto language = LanguageFromOption(value))
            options.language = *language;
        else
            wxMessageOutput::Get()->Printf("'%s' is not a correct language for option 'l'.\n", value);
    }
    options.language = ResolveLanguage(options.language);
    if (parser.GetParamCount() > 0)
        options.drive = parser.GetParam(0);
    return options;
}
