#include "app/CommandLine.h"

#include "i18n/RunLanguage.h"

#include <wx/intl.h>
#include <wx/msgout.h>

// The usage fits 80 columns. The parser starts each description after a
// tab at column 24, and prints a usage text as it is, so the lines that go
// on with the language's description start there too.
const wxCmdLineEntryDesc cmdLineDesc[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "Display this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "v", "version", "Show kivora's version in a box before the dialog", wxCMD_LINE_VAL_NONE,
     0},
    {wxCMD_LINE_SWITCH, "n", "no-check", "Allow the timestamp and the description mark with QVGA",
     wxCMD_LINE_VAL_NONE, 0},
    // A number or a language name, hence a string.
    {wxCMD_LINE_OPTION, "l", "language", "Language: 44 or zh_CN for Chinese (Simplified),",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
     "                        110 or ja for Japanese, 0 for the system's language,", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
     "                        or any other language name, e.g. de (English texts)", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "DRIVE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
    // A parameter gets no line of its own in the usage.
    {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
     "DRIVE: the camera's folder. Without it: the working directory if it holds", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
     "VER.BIN or WM.BIN or is a FAT/exFAT root, else the mounted camera drive", wxCMD_LINE_VAL_NONE, 0},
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
