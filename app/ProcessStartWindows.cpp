#include "app/ProcessStart.h"

#include <wx/log.h>
#include <wx/msgout.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>
#include <shellapi.h>

namespace kivora
{

namespace
{

// kivora.com and kivora.exe are one program built twice, as a console
// program and as one with a window; the image says which this is.
bool IsConsoleProgram()
{
    const auto* image = reinterpret_cast<const BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    return headers->OptionalHeader.Subsystem == IMAGE_SUBSYSTEM_WINDOWS_CUI;
}

// A standard handle that leads somewhere: a console, a pipe or a file.
bool Leads(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A stream the caller redirected (to a pipe or a file) stays where it
// goes; the others go to the console just attached to, for the toolkit's
// own reports on the C library's streams as well as for kivora's.
void ToConsole(DWORD which, FILE* stream)
{
    if (Leads(GetStdHandle(which)))
        return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    SetStdHandle(which, console);
    if (std::freopen("CONOUT$", "w", stream))
        std::setvbuf(stream, nullptr, _IONBF, 0);
}

// Writes `text` where the standard handle `which` leads: as UTF-16 to a
// console, which then shows every character whatever its code page, as
// UTF-8 to a pipe or a file. False when it leads nowhere or not all of
// the text got there.
bool WriteTo(DWORD which, const wxString& text)
{
    const HANDLE handle = GetStdHandle(which);
    if (!Leads(handle))
        return false;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode))
    {
        const std::wstring wide = text.ToStdWstring();
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
               written == wide.size();
    }
    const wxScopedCharBuffer bytes = text.utf8_str();
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.length()), &written, nullptr) &&
           written == bytes.length();
}

void ShowBox(const wxString& text, UINT icon)
{
    MessageBoxW(nullptr, wxString(text).Trim().wc_str(), L"kivora", MB_OK | icon);
}

// Reports: standard error, or a box where that leads nowhere.
class ReportOutput : public wxMessageOutput
{
public:
    void Output(const wxString& text) override
    {
        if (!WriteTo(STD_ERROR_HANDLE, text))
            ShowBox(text, MB_ICONERROR);
    }
};

std::wstring ProgramPath()
{
    std::array<wchar_t, 32768> name{};
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    return std::wstring(name.data(), length < name.size() ? length : 0);
}

// The command line after the program's name, as it was typed: the
// arguments go on as they came, quotes and all. The name ends at its
// closing quote, or unquoted at the first blank.
std::wstring ArgumentsText(const wchar_t* commandLine)
{
    const std::wstring line(commandLine);
    if (line.empty())
        return line;
    const size_t end = line[0] == L'"' ? line.find(L'"', 1) : line.find_first_of(L" \t");
    return end == std::wstring::npos ? std::wstring() : line.substr(line[0] == L'"' ? end + 1 : end);
}

}  // namespace

std::vector<const char*> DriveUsageLines()
{
    return {
        "Each option also with a slash, as Windows programs take them: /show,",
        "/set-clock, /n, /v, /l:ja, /help or /? (this help)",
        "DRIVE: the camera's folder, as E: or E:\\. Without it:",
        "the working folder or the program's folder if it holds VER.BIN, else the",
        "removable or FAT/exFAT drive with VER.BIN at its root (a question among",
        "several), else a folder chooser",
    };
}

StartOptions ReadProgramCommandLine(int, char**)
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<wxString> texts;
    for (int n = 1; n < count; ++n)
        texts.emplace_back(arguments[n]);
    std::vector<ProgramArgument> given;
    if (count > 0)
        given.push_back({wxString(arguments[0]), std::filesystem::path(arguments[0])});
    LocalFree(arguments);
    for (const wxString& text : WithWindowsHabits(texts))
        given.push_back({text, std::filesystem::path(text.ToStdWstring())});
    return ReadCommandLine(given);
}

// Started from cmd.exe or PowerShell, kivora.exe attaches to the console
// there; kivora.com has its own.
void ConnectOutput()
{
    if (!IsConsoleProgram() && AttachConsole(ATTACH_PARENT_PROCESS))
    {
        ToConsole(STD_OUTPUT_HANDLE, stdout);
        ToConsole(STD_ERROR_HANDLE, stderr);
    }
    delete wxMessageOutput::Set(new ReportOutput);
}

bool PrintResult(const wxString& text)
{
    if (!Leads(GetStdHandle(STD_OUTPUT_HANDLE)))
    {
        ShowBox(text, MB_ICONINFORMATION);
        return true;
    }
    if (WriteTo(STD_OUTPUT_HANDLE, text))
        return true;
    const DWORD error = GetLastError();
    wxMessageOutput::Get()->Printf("Cannot write the result to standard output: %s\n", wxSysErrorMsgStr(error));
    return false;
}

void PrintNote(const wxString& text)
{
    WriteTo(STD_ERROR_HANDLE, text);
}

bool EndsAtBadOption()
{
    return IsConsoleProgram();
}

std::optional<int> HandOverToWindowProgram()
{
    if (!IsConsoleProgram())
        return std::nullopt;
    const std::filesystem::path program = std::filesystem::path(ProgramPath()).replace_extension(L".exe");
    std::wstring commandLine = L"\"" + program.wstring() + L"\"" + ArgumentsText(GetCommandLineW());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &process))
    {
        wxMessageOutput::Get()->Printf("Cannot start '%s': %s\n", program.wstring(), wxSysErrorMsgStr(GetLastError()));
        return EXIT_FAILURE;
    }
    // Left alone, kivora.exe would attach to this console while this
    // program still runs, and not once it has ended; without it, its
    // reports always come in boxes, as when started from Explorer.
    FreeConsole();
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return EXIT_SUCCESS;
}

void SetRunLocale(wxLocale& locale, int language)
{
    // The C runtime takes the user's own locale from "" at once, but a named
    // one it looks up through a table of every locale, which is slow and
    // keeps the table and its code pages in memory: the desktop's own
    // language is set as the system's default. The toolkit's message
    // catalogs do not come with the program here.
    locale.Init(language == wxLocale::GetSystemLanguage() ? wxLANGUAGE_DEFAULT : language, 0);
}

}  // namespace kivora
