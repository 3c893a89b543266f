#include "app/CommandLine.h"

#include "app/ProcessStart.h"
#include "i18n/RunLanguage.h"

#include <wx/intl.h>
#include <wx/msgout.h>

#include <numeric>
#include <string>
#include <vector>

// The usage fits 80 columns. The parser starts each description after a
// tab at column 24, and prints a usage text as it is, so the lines that go
// on with the language's description start there too. The lines on the
// DRIVE follow the system's own rules (app/ProcessStart.h).
const wxCmdLineEntryDesc* CommandLineDescription()
{
    static const std::vector<wxCmdLineEntryDesc> description = [] {
        std::vector<wxCmdLineEntryDesc> entries = {
            {wxCMD_LINE_SWITCH, "h", "help", "Display this help and exit", wxCMD_LINE_VAL_NONE,
             wxCMD_LINE_OPTION_HELP},
            {wxCMD_LINE_SWITCH, "v", "version", "Show kivora's version in a box before the dialog",
             wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_SWITCH, "n", "no-check", "Allow the timestamp and the description mark with QVGA",
             wxCMD_LINE_VAL_NONE, 0},
            // A number or a language name, hence a string.
            {wxCMD_LINE_OPTION, "l", "language", "Language: 44 or zh_CN for Chinese (Simplified),",
             wxCMD_LINE_VAL_STRING, 0},
            {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
             "                        110 or ja for Japanese, 0 for the system's language,", wxCMD_LINE_VAL_NONE,
             0},
            {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
             "                        or any other language name, e.g. de (English texts)", wxCMD_LINE_VAL_NONE,
             0},
            // For scripts: no window, no display needed (app/ScriptCommands.h).
            {wxCMD_LINE_SWITCH, nullptr, "show", "Print the camera's settings and exit", wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_SWITCH, nullptr, "set-clock", "Set the camera's clock as OK would, and exit",
             wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_PARAM, nullptr, nullptr, "DRIVE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        };
        // A parameter gets no line of its own in the usage.
        for (const char* line : DriveUsageLines())
            entries.push_back({wxCMD_LINE_USAGE_TEXT, nullptr, nullptr, line, wxCMD_LINE_VAL_NONE, 0});
        entries.push_back({wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
                           "--show, --set-clock: exit status 0 when done, 1 on failure, 2 if both given",
                           wxCMD_LINE_VAL_NONE, 0});
        entries.push_back({wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0});
        return entries;
    }();
    return description.data();
}

namespace
{


// The arguments as the toolkit reads them: in the encoding of the user's
// locale, or as UTF-8 where that fails; and as the bytes they are.
std::vector<ProgramArgument> ArgumentsOf(int argc, char** argv)
{
    std::vector<ProgramArgument> arguments;
    for (int n = 0; n < argc; ++n)
    {
        wxString text(argv[n]);
        if (text.empty() && argv[n][0])
            text = wxString::FromUTF8(argv[n]);
        arguments.push_back({text, std::filesystem::path(argv[n])});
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
    parser.SetDesc(CommandLineDescription());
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

// The arguments the parser is given, by their places on the command line,
// and the place of the DRIVE among them: the first that is neither an
// option nor an option's value.
struct KeptArguments
{
    std::vector<size_t> places;
    std::optional<size_t> drive;
};

// The parser stops at the first bad option and drops all that follows,
// a DRIVE among it. Each option is therefore tried on its own first: a bad
// one is reported, as the parser reports it, and left out. Help ends the
// run wherever it stands, so then nothing is left out or reported.
KeptArguments WithoutBadOptions(const wxArrayString& arguments)
{
    KeptArguments kept;
    kept.places.push_back(0);
    const auto keepParameter = [&kept](size_t place) {
        if (!kept.drive)
            kept.drive = place;
        kept.places.push_back(place);
    };
    HeldReports reports;
    for (size_t n = 1; n < arguments.size(); ++n)
    {
        const wxString& argument = arguments[n];
        if (argument == "--")
        {
            kept.places.push_back(n);
            while (++n < arguments.size())
                keepParameter(n);
            break;
        }
        if (!argument.StartsWith("-") || argument == "-")
        {
            keepParameter(n);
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
        {
            kept.places.resize(arguments.size());
            std::iota(kept.places.begin(), kept.places.end(), 0);
            return kept;
        }
        if (result > 0)
            continue;
        for (size_t taken = 1; taken < trial.size(); ++taken)
            kept.places.push_back(n + taken - 1);
        n += trial.size() - 2;
    }
    reports.Release();
    return kept;
}

// Where a command line splits its arguments.
bool IsBlank(wxUniChar c)
{
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<wxString> WithWindowsHabits(const std::vector<wxString>& arguments)
{
    std::vector<wxString> fixed;
    for (const wxString& argument : arguments)
    {
        if (argument == "/?")
        {
            fixed.push_back("--help");
            continue;
        }
        // No file name holds a quote: this one closed a quoted folder that
        // ended in a backslash, which made it a quote. Whatever followed in
        // the same command line came along: arguments of their own.
        const size_t quote = argument.find('"');
        if (quote == wxString::npos)
        {
            fixed.push_back(argument);
            continue;
        }
        wxString folder = argument.substr(0, quote);
        if (!folder.empty() && !folder.EndsWith("\\") && !folder.EndsWith("/"))
            folder += "\\";
        if (!folder.empty())
            fixed.push_back(folder);
        std::vector<wxString> rest(1);
        for (const wxUniChar c : argument.substr(quote + 1))
        {
            if (!IsBlank(c))
                rest.back() += c;
            else if (!rest.back().empty())
                rest.emplace_back();
        }
        if (rest.back().empty())
            rest.pop_back();
        for (const wxString& more : WithWindowsHabits(rest))
            fixed.push_back(more);
    }
    return fixed;
}

StartOptions ReadCommandLine(int argc, char** argv)
{
    return ReadCommandLine(ArgumentsOf(argc, argv));
}

StartOptions ReadCommandLine(const std::vector<ProgramArgument>& arguments)
{
    wxArrayString texts;
    for (const ProgramArgument& argument : arguments)
        texts.Add(argument.text);
    const KeptArguments kept = WithoutBadOptions(texts);
    wxArrayString keptTexts;
    for (const size_t place : kept.places)
        keptTexts.Add(texts[place]);
    wxCmdLineParser parser;
    SetArguments(parser, keptTexts);
    StartOptions options;
    // -1: the help switch, which ends the parse.
    if (parser.Parse(false) == -1)
    {
        options.usage = parser.GetUsageString();
        return options;
    }

    options.showVersion = parser.Found("v");
    options.noCheck = parser.Found("n");
    options.show = parser.Found("show");
    options.setClock = parser.Found("set-clock");
    wxString value;
    if (parser.Found("l", &value))
    {
        if (const auto language = LanguageFromOption(value))
            options.language = *language;
        else
            wxMessageOutput::Get()->Printf("'%s' is not a correct language for option 'l'.\n", value);
    }
    options.language = ResolveLanguage(options.language);
    if (kept.drive)
        options.drive = arguments[*kept.drive].path;
    return options;
}
