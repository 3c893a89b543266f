#include "app/CommandLine.h"

#include "app/ProcessStart.h"
#include "i18n/RunLanguage.h"

#include <wx/intl.h>
#include <wx/msgout.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kivora
{

// The usage fits 80 columns. The parser starts each description after a
// tab at column 24, and prints a usage text as it is, so the lines that go
// on with the language's description start there too. The lines on the
// DRIVE follow the system's own rules (app/ProcessStart.h).
const wxCmdLineEntryDesc* CommandLineDescription()
{
    static const std::vector<wxCmdLineEntryDesc> description = [] {
        std::vector<wxCmdLineEntryDesc> entries = {
            {wxCMD_LINE_SWITCH, "h", "help", "Display this help and exit", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
            {wxCMD_LINE_SWITCH, "v", "version", "Show kivora's version in a box before the dialog", wxCMD_LINE_VAL_NONE,
             0},
            {wxCMD_LINE_SWITCH, "n", "no-check", "Allow the timestamp and the description mark with QVGA",
             wxCMD_LINE_VAL_NONE, 0},
            // A number or a language name, hence a string.
            {wxCMD_LINE_OPTION, "l", "language", "Language: 44, zh_CN or zh-CN for Chinese (Simplified),",
             wxCMD_LINE_VAL_STRING, 0},
            {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
             "                        110, ja or ja-JP for Japanese, 0 for the system's one,", wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
             "                        or any other language name, e.g. de (English texts)", wxCMD_LINE_VAL_NONE, 0},
            // For scripts: no window, no display needed (app/ScriptCommands.h).
            {wxCMD_LINE_SWITCH, nullptr, "show", "Print the camera's settings and exit", wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_SWITCH, nullptr, "json", "With --show: print the settings as JSON", wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_SWITCH, nullptr, "set-clock", "Set the camera's clock as OK would, and exit",
             wxCMD_LINE_VAL_NONE, 0},
            // Repeatable: the parser keeps every one (ReadCommandLine).
            {wxCMD_LINE_OPTION, nullptr, "set", "Write KEY=VALUE as OK would, and exit; again for",
             wxCMD_LINE_VAL_STRING, 0},
            {wxCMD_LINE_USAGE_TEXT, nullptr, nullptr,
             "                        more, KEY as --show names it, or mark-text=TEXT", wxCMD_LINE_VAL_NONE, 0},
            {wxCMD_LINE_SWITCH, nullptr, "all", "With --show, --set-clock or --set: every camera", wxCMD_LINE_VAL_NONE,
             0},
            {wxCMD_LINE_PARAM, nullptr, nullptr, "DRIVE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        };
        // A parameter gets no line of its own in the usage.
        for (const char* line : DriveUsageLines())
            entries.push_back({wxCMD_LINE_USAGE_TEXT, nullptr, nullptr, line, wxCMD_LINE_VAL_NONE, 0});
        for (const char* line : {"--show, --set-clock, --set: exit status 0 when done, 1 on failure and on any",
                                 "bad option or argument (then nothing is done), 2 if misused"})
            entries.push_back({wxCMD_LINE_USAGE_TEXT, nullptr, nullptr, line, wxCMD_LINE_VAL_NONE, 0});
        entries.push_back({wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0});
        return entries;
    }();
    return description.data();
}

namespace
{

// A switch as Windows programs take it, in any case, as its dash form:
// "/show" is "--show", "/n" is "-n", "/l:ja" is "-lja", "/language=ja" is
// "--language=ja"; "/?" is the help. A "/word" that is no option of kivora's
// becomes one all the same, for the parser to report and a mistyped
// command to get its hint: no folder on Windows is named that way. A path
// with more in it, "/photos/2024" or "/", is no switch.
std::optional<wxString> WindowsSwitchAsOption(const wxString& argument)
{
    if (argument == "/?")
        return wxString("--help");
    if (!argument.StartsWith("/"))
        return std::nullopt;
    const size_t valueAt = argument.find_first_of(":=");
    const wxString name = argument.substr(1, valueAt == wxString::npos ? wxString::npos : valueAt - 1).Lower();
    const auto isLetter = [](wxUniChar c) { return c >= 'a' && c <= 'z'; };
    const auto inName = [&isLetter](wxUniChar c) {
        return isLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
    };
    if (name.empty() || !isLetter(name[0]) || !std::all_of(name.begin(), name.end(), inName))
        return std::nullopt;
    const wxString value = valueAt == wxString::npos ? wxString() : argument.substr(valueAt + 1);
    if (name.length() == 1)
        return "-" + name + value;
    return "--" + name + (valueAt == wxString::npos ? wxString() : "=" + value);
}

// The options for scripts, which a mistyped option must not turn into a
// run of the dialog.
bool IsCommand(const wxString& option)
{
    return option == "show" || option == "set-clock" || option == "set";
}

// How many typing mistakes turn `typed` into `meant`: a character added,
// left out or changed, or two neighbours swapped, each one mistake.
size_t TypingMistakes(const std::wstring& typed, const std::wstring& meant)
{
    // mistakes[i][j]: between the first i characters of `typed` and the
    // first j of `meant`.
    std::vector<std::vector<size_t>> mistakes(typed.size() + 1, std::vector<size_t>(meant.size() + 1));
    for (size_t i = 0; i <= typed.size(); ++i)
        mistakes[i][0] = i;
    for (size_t j = 0; j <= meant.size(); ++j)
        mistakes[0][j] = j;
    for (size_t i = 1; i <= typed.size(); ++i)
        for (size_t j = 1; j <= meant.size(); ++j)
        {
            mistakes[i][j] = std::min({mistakes[i - 1][j] + 1, mistakes[i][j - 1] + 1,
                                       mistakes[i - 1][j - 1] + (typed[i - 1] == meant[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && typed[i - 1] == meant[j - 2] && typed[i - 2] == meant[j - 1])
                mistakes[i][j] = std::min(mistakes[i][j], mistakes[i - 2][j - 2] + 1);
        }
    return mistakes[typed.size()][meant.size()];
}

// The mistakes the typed name counts as for an option's long name: none
// when the name begins it ("--sh" for "--show"), else its typing mistakes;
// nothing beyond two.
std::optional<size_t> CountedMistakes(const wxString& typed, const wxString& option)
{
    if (option.StartsWith(typed))
        return 0;
    // An option with more after it counts as two mistakes, so that an
    // option a mistake away ("--set-clok") wins over a shorter one it
    // begins with ("--set").
    const size_t more = typed.StartsWith(option) ? 2 : 3;
    // Each mistake changes the length by one at the most.
    if (std::max(typed.length(), option.length()) - std::min(typed.length(), option.length()) > 2)
        return more <= 2 ? std::optional<size_t>(more) : std::nullopt;
    const size_t mistakes = std::min(more, TypingMistakes(typed.ToStdWstring(), option.ToStdWstring()));
    return mistakes <= 2 ? std::optional<size_t>(mistakes) : std::nullopt;
}

// The fewest of them for the name's parts a user may type for it: the
// whole name, or the name from one of its later words on, as "--clock" for
// "--set-clock".
std::optional<size_t> CountedMistakesForName(const wxString& typed, const wxString& longName)
{
    std::optional<size_t> fewest = CountedMistakes(typed, longName);
    for (size_t dash = longName.find('-'); dash != wxString::npos; dash = longName.find('-', dash + 1))
    {
        const std::optional<size_t> mistakes = CountedMistakes(typed, longName.substr(dash + 1));
        if (mistakes && (!fewest || *mistakes < *fewest))
            fewest = mistakes;
    }
    return fewest;
}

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

// Whether the argument is an option that takes the next one as its value:
// an option of the table named alone, "-l" but not "-lja".
bool TakesValue(const wxString& argument)
{
    for (const wxCmdLineEntryDesc* entry = CommandLineDescription(); entry->kind != wxCMD_LINE_NONE; ++entry)
    {
        if (entry->kind != wxCMD_LINE_OPTION)
            continue;
        if ((entry->shortName && argument == wxString("-") + entry->shortName) ||
            (entry->longName && argument == wxString("--") + entry->longName))
            return true;
    }
    return false;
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
    // Some option was left out; one of them was a mistaken command.
    bool skipped = false;
    bool mistaken = false;
};

// The parser stops at the first bad option and drops all that follows,
// a DRIVE among it. Each option is therefore tried on its own first: a bad
// one is reported, as the parser reports it, and left out; one taken for a
// command gets a hint too. Help ends the run wherever it stands, so then
// the parser is given the help alone and nothing is reported.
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
            kept.places = {0, n};
            return kept;
        }
        if (result > 0)
        {
            kept.skipped = true;
            if (const std::optional<wxString> meant = MistakenCommand(argument))
            {
                kept.mistaken = true;
                wxMessageOutput::Get()->Printf("did you mean %s?\n", *meant);
            }
            continue;
        }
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

// The usage with its first line, which names every option, broken before
// 80 columns between the options, the lines after it under its first.
wxString WithSynopsisWrapped(const wxString& usage)
{
    constexpr size_t columns = 80;
    wxString rest;
    const wxString synopsis = usage.BeforeFirst('\n', &rest);
    const wxArrayString pieces = wxSplit(synopsis, '[', '\0');
    wxString wrapped = pieces[0];
    const wxString indent(' ', wrapped.length());
    size_t lineStart = 0;
    for (size_t n = 1; n < pieces.size(); ++n)
    {
        const wxString piece = "[" + pieces[n].Strip(wxString::trailing);
        if (wrapped.length() - lineStart + piece.length() >= columns)
        {
            wrapped.Trim();
            wrapped << "\n" << indent;
            lineStart = wrapped.length() - indent.length();
        }
        wrapped << piece << " ";
    }
    return wrapped.Trim() + "\n" + rest;
}

}  // namespace

std::optional<wxString> MistakenCommand(const wxString& argument)
{
    if (!argument.StartsWith("-"))
        return std::nullopt;
    wxString value;
    const wxString written = argument.Mid(argument.StartsWith("--") ? 2 : 1);
    const wxString name = written.BeforeFirst('=', &value).Lower();
    if (name == "?")
        return wxString("--help");
    if (name.empty())
        return std::nullopt;
    // An option that only lacks its value is no mistaken command: the
    // parser says what it lacks.
    for (const wxCmdLineEntryDesc* entry = CommandLineDescription(); entry->kind != wxCMD_LINE_NONE; ++entry)
        if (entry->kind == wxCMD_LINE_OPTION && entry->longName && name == entry->longName)
            return std::nullopt;
    // The commands among the options nearest to the name, with the fewest
    // mistakes; a command wins a tie with another option.
    std::optional<size_t> fewest;
    std::vector<wxString> commands;
    for (const wxCmdLineEntryDesc* entry = CommandLineDescription(); entry->kind != wxCMD_LINE_NONE; ++entry)
    {
        if (!entry->longName)
            continue;
        const std::optional<size_t> mistakes = CountedMistakesForName(name, entry->longName);
        if (!mistakes || (fewest && *mistakes > *fewest))
            continue;
        if (!fewest || *mistakes < *fewest)
            commands.clear();
        fewest = mistakes;
        if (IsCommand(entry->longName))
            commands.push_back(entry->longName);
    }
    if (commands.empty())
        return std::nullopt;
    // A value meant as the DRIVE, as it would be typed after the command.
    if (!value.empty())
        value = value.find_first_of(" \t") == wxString::npos ? " " + value : " \"" + value + "\"";
    wxString meant;
    for (const wxString& command : commands)
    {
        // "--s": --set-clock, and not --set beside it.
        const auto longer = [&command](const wxString& other) { return other != command && other.StartsWith(command); };
        if (std::none_of(commands.begin(), commands.end(), longer))
            meant << (meant.empty() ? "" : " or ") << "--" << command << value;
    }
    return meant;
}

std::vector<wxString> WithWindowsHabits(const std::vector<wxString>& arguments)
{
    std::vector<wxString> fixed;
    for (const wxString& argument : arguments)
    {
        if (const std::optional<wxString> option = WindowsSwitchAsOption(argument))
        {
            fixed.push_back(*option);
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
    const int parsed = parser.Parse(false);
    if (parsed == -1)
    {
        options.usage = WithSynopsisWrapped(parser.GetUsageString());
        return options;
    }
    options.malformed = kept.skipped || parsed != 0;
    options.mistaken = kept.mistaken;

    options.showVersion = parser.Found("v");
    options.noCheck = parser.Found("n");
    options.show = parser.Found("show");
    options.setClock = parser.Found("set-clock");
    options.all = parser.Found("all");
    options.json = parser.Found("json");
    for (const wxCmdLineArg& argument : parser.GetArguments())
        if (argument.GetKind() == wxCMD_LINE_OPTION && argument.GetLongName() == "set")
            options.settings.push_back(argument.GetStrVal());
    wxString value;
    if (parser.Found("l", &value))
    {
        if (const auto language = LanguageFromOption(value))
            options.language = *language;
        else
        {
            wxMessageOutput::Get()->Printf("'%s' is not a correct language for option 'l'.\n", value);
            options.malformed = true;
        }
    }
    if (kept.drive)
        options.drive = arguments[*kept.drive].path;
    return options;
}

}  // namespace kivora
