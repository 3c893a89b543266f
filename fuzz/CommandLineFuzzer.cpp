// The command line as a user or a script may type it: any arguments, any
// bytes. The input is the arguments after the program's name, each ended by
// a zero byte; it is read as on Linux, and as on Windows after its habits.
// - a run asking for the help does nothing else and reports nothing;
// - a command line is malformed exactly when something was reported, and
//   an option taken for a mistyped command is reported with its hint;
// - the DRIVE is one of the arguments as given, byte for byte;
// - a mistyped option is only ever taken for the help or a command.
#include "FuzzCheck.h"

#include "app/CommandLine.h"
#include "tests/support/CapturedOutput.h"

#include <wx/init.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kivora;

namespace
{

void CheckOptions(const StartOptions& options, const wxString& reports,
                  const std::vector<std::filesystem::path>& arguments)
{
    if (!options.usage.empty())
    {
        FUZZ_CHECK(reports.empty());
        FUZZ_CHECK(!options.showVersion && !options.noCheck && !options.show && !options.setClock && !options.drive &&
                   !options.malformed && !options.mistaken && options.settings.empty() && !options.all &&
                   !options.json);
        return;
    }
    FUZZ_CHECK(options.malformed == !reports.empty());
    FUZZ_CHECK(!options.mistaken || (options.malformed && reports.Contains("did you mean ")));
    if (options.drive)
        FUZZ_CHECK(std::find(arguments.begin() + 1, arguments.end(), *options.drive) != arguments.end());
}

void ReadAsOnLinux(const std::vector<std::string>& arguments)
{
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    std::vector<std::filesystem::path> paths;
    for (std::string& argument : copies)
    {
        argv.push_back(argument.data());
        paths.emplace_back(argument);
    }
    argv.push_back(nullptr);
    CapturedOutput reports;
    const StartOptions options = ReadCommandLine(static_cast<int>(arguments.size()), argv.data());
    CheckOptions(options, reports.captured, paths);
}

void ReadAsOnWindows(const std::vector<std::string>& arguments)
{
    std::vector<wxString> texts;
    for (size_t n = 1; n < arguments.size(); ++n)
        texts.push_back(wxString::FromUTF8(arguments[n].data(), arguments[n].size()));
    std::vector<ProgramArgument> given = {{"kivora", "kivora"}};
    std::vector<std::filesystem::path> paths = {"kivora"};
    for (const wxString& text : WithWindowsHabits(texts))
    {
        // Windows' paths are wide; here the same text as UTF-8, which every
        // text has, where the C locale's conversion throws on most.
        given.push_back({text, std::filesystem::u8path(std::string(text.utf8_str()))});
        paths.push_back(given.back().path);
    }
    CapturedOutput reports;
    const StartOptions options = ReadCommandLine(given);
    CheckOptions(options, reports.captured, paths);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return wxInitialize() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> arguments = {"kivora"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The usage and the parser's work grow with the arguments; a shell's
    // line of them is enough.
    if (arguments.size() > 64)
        return 0;
    for (size_t n = 1; n < arguments.size(); ++n)
        if (const std::optional<wxString> meant = MistakenCommand(wxString::FromUTF8(arguments[n])))
            FUZZ_CHECK(meant->StartsWith("--help") || meant->StartsWith("--show") || meant->StartsWith("--set"));
    ReadAsOnLinux(arguments);
    ReadAsOnWindows(arguments);
    return 0;
}
