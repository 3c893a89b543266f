#include "app/CommandLine.h"

#include "i18n/RunLanguage.h"

#include <wx/intl.h>
#include <wx/msgout.h>

#include <string>
#include <vector>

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

namespace
{

// The arguments as the toolkit reads them: in the encoding of the user's
// locale, or as UTF-8 where that fails.
wxArrayString ArgumentStrings(int argc, char** argv)
{
    wxArrayString arguments;
    for (int n = 0; n < argc; ++n)
    {
        wxString argument(argv[n]);
        if (argument.empty() && argv[n][0])
            argument = wxString::FromUTF8(argv[n]);
        arguments.Add(argument);
    }
    return arguments;
}

// A parser of this program's options over `arguments`, the program first.
void SetArguments(wxCmdLineParser& parser, const wxArrayString& arguments)
{
    std::vector<std::wstring> texts;
    for (const wxString& argument : arguments)
        texts.push_back(argument.ToStdWstring());
    std::vector<wxChar*> argv;
    for (std::wstring& text : texts)
        argv.push_back(text.data());
    parser.SetCmdLine(static_cast<int>(argv.size()), argv.data());
    // Options start with '-' only: Windows' default also takes '/', with
    // which a drive's path may start.
    parser.SetSwitchChars("-");
    parser.SetDesc(cmdLineDesc);
}

bool TakesValue(const wxString& argument)
{
    return argument == "-l" || argument == "--language";
}

// Holds back what the parser reports while options are tried on their own.
class HeldReports : public wxMessageOutput
{
public:
    HeldReports() : previous(wxMessageOutput::Set(this)) {}
    ~HeldReports() override { wxMessageOutput::Set(previous); }
    void Output(const wxString& text) override { held += text; }
    // Passes on what was held.
    void Release() const
    {
        if (previous && !held.empty())
            previous->Output(held);
    }

private:
    wxMessageOutput* previous;
    wxString held;
};

// The parser stops at the first bad option and drops all that follows,
// a DRIVE among it. Each option is therefore tried on its own first: a bad
// one is reported, as the parser reports it, and left out. Help ends the
// run wherever it stands, so then nothing is left out or reported.
wxArrayString WithoutBadOptions(const wxArrayString& arguments)
{
    wxArrayString kept;
    kept.Add(arguments[0]);
    HeldReports reports;
    for (size_t n = 1; n < arguments.size(); ++n)
    {
        const wxString& argument = arguments[n];
        if (argument == "--")
        {
            for (; n < arguments.size(); ++n)
                kept.Add(arguments[n]);
            break;
        }
        if (!argument.StartsWith("-") || argument == "-")
        {
            kept.Add(argument);
            continue;
        }
        wxArrayString trial;
        trial.Add(arguments[0]);
        trial.Add(argument);
        if (TakesValue(argument) && n + 1 < arguments.size())
            trial.Add(arguments[n + 1]);
        wxCmdLineParser parser;
        SetArguments(parser, trial);
        const int result = parser.Parse(false);
        if (result == -1)
            return arguments;
        if (result > 0)
            continue;
        for (size_t taken = 1; taken < trial.size(); ++taken)
            kept.Add(trial[taken]);
        n += trial.size() - 2;
    }
    reports.Release();
    return kept;
}

} // namespace

StartOptions ReadCommandLine(int argc, char** argv)
{
    return ReadCommandLine(ArgumentStrings(argc, argv));
}

StartOptions ReadCommandLine(const wxArrayString& arguments)
{
    wxCmdLineParser parser;
    SetArguments(parser, WithoutBadOptions(arguments));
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
