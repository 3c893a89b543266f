#include "app/CommandLine.h"
#include "i18n/RunLanguage.h"
#include "tests/support/CapturedOutput.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/utils.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kivora
{

namespace
{

// The system language for these tests: Japanese, as a Japanese desktop
// names it, whether or not the machine has generated that locale.
class JapaneseDesktop : public ::testing::Test
{
private:
    const ScopedVariable lcAll{"LC_ALL", "ja_JP.UTF-8"};
};

// The options as the program takes them to its dialog, with the language
// resolved.
StartOptions Parse(std::vector<std::string> args, wxString* report)
{
    args.insert(args.begin(), "kivora");
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    CapturedOutput output;
    StartOptions options = ReadCommandLine(static_cast<int>(args.size()), argv.data());
    options.language = ResolveLanguage(options.language);
    *report = output.captured;
    return options;
}

using JapaneseDesktopCommandLine = JapaneseDesktop;

TEST_F(JapaneseDesktopCommandLine, ArgumentVectors)
{
    const int system = wxLANGUAGE_JAPANESE_JAPAN;
    const struct
    {
        std::vector<std::string> args;
        bool showVersion;
        bool noCheck;
        int language;
        bool reported;
        std::optional<std::filesystem::path> drive = std::nullopt;
        bool help = false;
    } cases[] = {
        {{}, false, false, system, false},
        {{"-v"}, true, false, system, false},
        {{"--version"}, true, false, system, false},
        {{"-n"}, false, true, system, false},
        {{"--no-check"}, false, true, system, false},
        {{"-l", "44"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"-l44"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"--language=110"}, false, false, wxLANGUAGE_JAPANESE, false},
        {{"-l", "0"}, false, false, system, false},
        {{"-l", "1"}, false, false, wxLANGUAGE_UNKNOWN, false},
        {{"-l", std::to_string(wxLANGUAGE_GERMAN)}, false, false, wxLANGUAGE_GERMAN, false},
        {{"-l", "zh_CN"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"-l", "ja"}, false, false, wxLANGUAGE_JAPANESE, false},
        {{"-l", "ja_JP"}, false, false, wxLANGUAGE_JAPANESE_JAPAN, false},
        {{"-l", "en"}, false, false, wxLANGUAGE_ENGLISH, false},
        // Tags as Windows and browsers write them.
        {{"-l", "zh-CN"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"-l", "zh-Hans"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"-l", "zh-Hans-SG"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"-l", "ja-JP"}, false, false, wxLANGUAGE_JAPANESE_JAPAN, false},
        {{"-l", "de-DE"}, false, false, wxLANGUAGE_GERMAN_GERMANY, false},
        {{"-l", "xx-YY"}, false, false, system, true},
        {{"-l", "zh-"}, false, false, system, true},
        {{"-l", "klingon"}, false, false, system, true},
        {{"-l"}, false, false, system, true},
        {{"-x"}, false, false, system, true},
        // A bad option is reported and skipped; the rest still counts.
        {{"-x", "-n"}, false, true, system, true},
        {{"--bogus", "-l", "44", "CAMERA"}, false, false, wxLANGUAGE_CHINESE_SIMPLIFIED, true, "CAMERA"},
        {{"CAMERA", "-l"}, false, false, system, true, "CAMERA"},
        {{"-v", "-l", "110"}, true, false, wxLANGUAGE_JAPANESE, false},
        {{"--language", "ja", "CAMERA"}, false, false, wxLANGUAGE_JAPANESE, false, "CAMERA"},
        {{"-v", "-n", "-l", "zh_CN"}, true, true, wxLANGUAGE_CHINESE_SIMPLIFIED, false},
        {{"/media/me/CAMERA"}, false, false, system, false, "/media/me/CAMERA"},
        {{"-v", "CAMERA", "-l", "44"}, true, false, wxLANGUAGE_CHINESE_SIMPLIFIED, false, "CAMERA"},
        // A folder that looks like an option, after the end of the options.
        {{"-n", "--", "-camera"}, false, true, system, false, "-camera"},
        // An empty DRIVE is still given: it must not fall back to the
        // working directory.
        {{""}, false, false, system, false, ""},
        {{"one", "two"}, false, false, system, true, "one"},
        {{"-x", "CAMERA"}, false, false, system, true, "CAMERA"},
        // A DRIVE in bytes that are no text of the locale is taken as it
        // is, even where an option's value before it reads as the same.
        {{"/media/me/CAM\xff"}, false, false, system, false, "/media/me/CAM\xff"},
        {{"-l", "\xfe", "CAM\xff"}, false, false, system, true, "CAM\xff"},
        {{"\xff", "\xfe"}, false, false, system, true, "\xff"},
        {{"-x", "--", "\xfe"}, false, false, system, true, "\xfe"},
        // Help ends the parse: nothing else is read or reported.
        {{"-h"}, false, false, system, false, std::nullopt, true},
        {{"--help"}, false, false, system, false, std::nullopt, true},
        {{"-v", "-l", "klingon", "CAMERA", "--help"}, false, false, system, false, std::nullopt, true},
        {{"-h", "-x"}, false, false, system, false, std::nullopt, true},
        {{"-x", "--bogus", "CAMERA", "-h"}, false, false, system, false, std::nullopt, true},
    };
    for (const auto& c : cases)
    {
        std::string args;
        for (const std::string& arg : c.args)
            args += "'" + arg + "' ";
        wxString report;
        const StartOptions options = Parse(c.args, &report);
        EXPECT_EQ(options.showVersion, c.showVersion) << args;
        EXPECT_EQ(options.noCheck, c.noCheck) << args;
        EXPECT_EQ(options.language, c.language) << args;
        EXPECT_EQ(!report.empty(), c.reported) << args << "reported: " << report;
        EXPECT_EQ(options.malformed, c.reported) << args;
        EXPECT_FALSE(options.mistaken) << args;
        EXPECT_EQ(options.drive, c.drive) << args;
        EXPECT_EQ(!options.usage.empty(), c.help) << args;
    }
}

TEST(ScriptOptionsTest, EverySetIsKeptInItsOrderBesideAllAndJson)
{
    wxString report;
    const StartOptions options = Parse(
        {"--set", "resolution=QVGA", "--all", "--set=mark-text=a = b", "--json", "--show", "--set", "frame-rate=30"},
        &report);
    EXPECT_EQ(report, "");
    EXPECT_FALSE(options.malformed);
    EXPECT_EQ(options.settings, (std::vector<wxString>{"resolution=QVGA", "mark-text=a = b", "frame-rate=30"}));
    EXPECT_TRUE(options.all && options.json && options.show);
    EXPECT_FALSE(options.drive);
    // A --set without its value: reported, and no DRIVE taken for it.
    const StartOptions lacking = Parse({"--set"}, &report);
    EXPECT_TRUE(lacking.malformed);
    EXPECT_TRUE(lacking.settings.empty());
    EXPECT_FALSE(lacking.mistaken) << report;
}

TEST_F(JapaneseDesktopCommandLine, BadLanguageIsNamedInTheReport)
{
    wxString report;
    Parse({"-l", "klingon"}, &report);
    EXPECT_NE(report.find("klingon"), wxString::npos) << report;
}

// The same on every system but for the system's own lines, on the DRIVE
// among them, which follow the options; every line within 80 columns.
TEST(CommandLineUsageTest, OptionsThenTheDriveThenTheExitStatus)
{
    const wxString options = "Usage: kivora [-h] [-v] [-n] [-l <str>] [--show] [--json] [--set-clock]\n"
                             "              [--set <str>] [--all] [DRIVE]\n"
                             "  -h, --help          \tDisplay this help and exit\n"
                             "  -v, --version       \tShow kivora's version in a box before the dialog\n"
                             "  -n, --no-check      \tAllow the timestamp and the description mark with QVGA\n"
                             "  -l, --language=<str>\tLanguage: 44, zh_CN or zh-CN for Chinese (Simplified),\n"
                             "                        110, ja or ja-JP for Japanese, 0 for the system's one,\n"
                             "                        or any other language name, e.g. de (English texts)\n"
                             "  --show              \tPrint the camera's settings and exit\n"
                             "  --json              \tWith --show: print the settings as JSON\n"
                             "  --set-clock         \tSet the camera's clock as OK would, and exit\n"
                             "  --set=<str>         \tWrite KEY=VALUE as OK would, and exit; again for\n"
                             "                        more, KEY as --show names it, or mark-text=TEXT\n"
                             "  --all               \tWith --show, --set-clock or --set: every camera\n";
    const wxString exitStatus = "\n--show, --set-clock, --set: exit status 0 when done, 1 on failure and on any\n"
                                "bad option or argument (then nothing is done), 2 if misused\n";
    wxString report;
    const wxString usage = Parse({"--help"}, &report).usage;
    EXPECT_TRUE(usage.StartsWith(options)) << usage;
    EXPECT_NE(usage.find("\nDRIVE: ", options.length() - 1), wxString::npos) << usage;
    EXPECT_TRUE(usage.EndsWith(exitStatus)) << usage;
    for (const wxString& line : wxSplit(usage, '\n', '\0'))
    {
        size_t column = 0;
        for (const wxUniChar c : line)
            column = c == '\t' ? (column / 8 + 1) * 8 : column + 1;
        EXPECT_LE(column, 80u) << line;
    }
}

TEST(MistakenCommandTest, OptionsNearACommandOrTheHelpAndNoOthers)
{
    const struct
    {
        const char* argument;
        const char* meant;  // nullptr: reported and skipped
    } cases[] = {
        // One or two typing mistakes, case aside.
        {"--shw", "--show"},
        {"--sohw", "--show"},
        {"--shot", "--show"},
        {"--SHOW", "--show"},
        {"--set-clok", "--set-clock"},
        {"--setclock", "--set-clock"},
        {"--set_clock", "--set-clock"},
        {"--set-colck", "--set-clock"},
        {"--set-clk", "--set-clock"},
        {"--Set-Clok", "--set-clock"},
        {"--hswo", "--show"},
        // The start of a command, or a command with more after it.
        {"--sh", "--show"},
        {"--sett", "--set"},
        {"--s", "--show or --set-clock"},
        {"--shows", "--show"},
        {"--show-all", "--show"},
        {"--set-clock-now", "--set-clock"},
        // A part of a command's name, from one of its words on.
        {"--clock", "--set-clock"},
        {"--clok", "--set-clock"},
        {"--show-clock", "--show"},
        {"-c", "--set-clock"},
        // One dash.
        {"-show", "--show"},
        {"-set-clock", "--set-clock"},
        {"-s", "--show or --set-clock"},
        {"-?", "--help"},
        {"--?", "--help"},
        // A value given to a command: the DRIVE, as it would be typed.
        {"--show=E:", "--show E:"},
        {"--set-clock=x", "--set-clock x"},
        {"--shw=/media/CAM", "--show /media/CAM"},
        {"--show=My Camera", "--show \"My Camera\""},
        {"--show=", "--show"},
        // An option that only lacks its value.
        {"--set", nullptr},
        // Three mistakes away, or nearer another option, or no option.
        {"--st-clk", nullptr},
        {"--shuffle", nullptr},
        {"--slow-clock", nullptr},
        {"--no", nullptr},
        {"--nocheck", nullptr},
        {"--check", nullptr},
        {"--ck", nullptr},
        // Two mistakes from --show, one from --json after it in the table.
        {"--sjon", nullptr},
        {"--ver", nullptr},
        {"--hepl", nullptr},
        {"--langauge=de", nullptr},
        {"--bogus", nullptr},
        {"-x", nullptr},
        {"-", nullptr},
        {"--", nullptr},
        {"--=show", nullptr},
        {"show", nullptr},
    };
    for (const auto& c : cases)
    {
        const std::optional<wxString> meant = MistakenCommand(c.argument);
        if (c.meant)
            EXPECT_EQ(meant, std::optional<wxString>(c.meant)) << c.argument;
        else
            EXPECT_FALSE(meant) << c.argument << " taken for " << *meant;
    }
}

TEST(MistakenCommandTest, EndsTheRunWithTheHintAfterTheReport)
{
    const struct
    {
        std::vector<std::string> args;
        const char* hint;  // nullptr: not mistaken
        std::optional<std::filesystem::path> drive = std::nullopt;
    } cases[] = {
        {{"--set-clok", "E"}, "Unknown long option 'set-clok'\ndid you mean --set-clock?\n", "E"},
        {{"--show=E"}, "did you mean --show E?\n"},
        {{"-?"}, "Unknown option '?'\ndid you mean --help?\n"},
        {{"-x", "--shw", "CAM", "-n"}, "Unknown long option 'shw'\ndid you mean --show?\n", "CAM"},
        // The help still wins, wherever it stands.
        {{"--shw", "--help"}, nullptr},
        // Any other bad option is skipped, as before.
        {{"-x", "CAM"}, nullptr, "CAM"},
    };
    for (const auto& c : cases)
    {
        wxString report;
        const StartOptions options = Parse(c.args, &report);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(options.mistaken, c.hint != nullptr);
        if (c.hint)
        {
            EXPECT_TRUE(report.EndsWith(c.hint)) << report;
            EXPECT_TRUE(options.malformed);
        }
        else
            EXPECT_EQ(report.find("did you mean"), wxString::npos) << report;
        EXPECT_EQ(options.drive, c.drive);
    }
}

TEST(LanguageFromLocaleNameTest, EncodingAndModifierAreIgnored)
{
    const struct
    {
        const char* name;
        int language;
    } cases[] = {
        {"ja_JP.UTF-8", wxLANGUAGE_JAPANESE_JAPAN},
        {"ja_JP.eucJP", wxLANGUAGE_JAPANESE_JAPAN},
        {"zh_CN.UTF-8", wxLANGUAGE_CHINESE_SIMPLIFIED},
        {"zh_CN.GB18030@stroke", wxLANGUAGE_CHINESE_SIMPLIFIED},
        {"ja", wxLANGUAGE_JAPANESE},
        {"zh_TW.UTF-8", wxLANGUAGE_CHINESE_TAIWAN},
        {"", wxLANGUAGE_UNKNOWN},
        {"no_such_Language", wxLANGUAGE_UNKNOWN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LanguageFromLocaleName(c.name), c.language) << c.name;
}

TEST_F(JapaneseDesktop, SystemLanguageWithoutGeneratedLocale)
{
    // No machine generates this one; the environment still says Japanese.
    wxSetEnv("LC_ALL", "ja_JP.ISO-2022-JP-3");
    EXPECT_EQ(SystemLanguage(), wxLANGUAGE_JAPANESE_JAPAN);
}

// The arguments after the program's name as the C runtime splits a Windows
// command line, and as kivora takes them.
using Texts = std::vector<wxString>;

TEST(WindowsHabitsTest, QuotedFoldersAndTheQuestionMark)
{
    const struct
    {
        const char* typed;
        Texts split, taken;
    } cases[] = {
        {R"(E:)", {"E:"}, {"E:"}},
        {R"(E:\)", {"E:\\"}, {"E:\\"}},
        {R"("E:\")", {"E:\""}, {"E:\\"}},
        {R"(E:/)", {"E:/"}, {"E:/"}},
        {R"(/?)", {"/?"}, {"--help"}},
        {R"("C:\My Camera\")", {"C:\\My Camera\""}, {"C:\\My Camera\\"}},
        // The quote left open swallowed what followed.
        {R"("E:\" --show)", {"E:\" --show"}, {"E:\\", "--show"}},
        {R"("E:\" "F:\")", {"E:\" F:\""}, {"E:\\", "F:\\"}},
        {R"(-l ja "E:\" /?)", {"-l", "ja", "E:\" /?"}, {"-l", "ja", "E:\\", "--help"}},
        // Switches as Windows programs take them, in any case.
        {R"(/show E:)", {"/show", "E:"}, {"--show", "E:"}},
        {R"(/SET-CLOCK E:)", {"/SET-CLOCK", "E:"}, {"--set-clock", "E:"}},
        {R"(/help)", {"/help"}, {"--help"}},
        {R"(/h /v /n)", {"/h", "/v", "/n"}, {"-h", "-v", "-n"}},
        {R"(/l:ja /language=zh_CN)", {"/l:ja", "/language=zh_CN"}, {"-lja", "--language=zh_CN"}},
        // Any other word is no folder but a mistake, for the parser to
        // report: with its hint where it is near a command.
        {R"(/photos /sho /X)", {"/photos", "/sho", "/X"}, {"--photos", "--sho", "-x"}},
        {R"(/shw:E:\)", {"/shw:E:\\"}, {"--shw=E:\\"}},
        // A path with more in it than a word.
        {R"(/photos/2024 / /2024 /a.b)",
         {"/photos/2024", "/", "/2024", "/a.b"},
         {"/photos/2024", "/", "/2024", "/a.b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithWindowsHabits(c.split), c.taken) << c.typed;
}

TEST(WindowsHabitsTest, QuotedDriveIsTheDriveAndTheQuestionMarkTheHelp)
{
    const auto read = [](const Texts& texts) {
        std::vector<ProgramArgument> arguments{{"kivora", "kivora"}};
        for (const wxString& text : WithWindowsHabits(texts))
            arguments.push_back({text, std::filesystem::path(text.ToStdString())});
        return ReadCommandLine(arguments);
    };
    EXPECT_EQ(read({"E:\" --show"}).drive, std::filesystem::path("E:\\"));
    EXPECT_TRUE(read({"E:\" --show"}).show);
    EXPECT_FALSE(read({"/?"}).usage.empty());
    EXPECT_TRUE(read({"/set-clock", "E:"}).setClock);
    EXPECT_EQ(read({"/set-clock", "E:"}).drive, std::filesystem::path("E:"));
    EXPECT_EQ(read({"/n", "/show"}).noCheck && read({"/n", "/show"}).show, true);
    EXPECT_FALSE(read({"/help"}).usage.empty());
    for (const Texts& mistyped : {Texts{"/shw", "E:"}, Texts{"/set-clok", "E:"}, Texts{"/setclock", "E:"}})
    {
        CapturedOutput output;
        const StartOptions options = read(mistyped);
        EXPECT_TRUE(options.mistaken) << mistyped.front();
        EXPECT_EQ(options.drive, std::filesystem::path("E:")) << mistyped.front();
        EXPECT_TRUE(output.captured.Contains("did you mean --s")) << output.captured;
    }
}

}  // namespace

}  // namespace kivora
