// The Windows side of one dialog per drive: the first kivora owns a mutex
// named after the drive and puts its process id in a shared section of the
// same name. A later start, which the user has just launched and which may
// therefore take the foreground, brings the first's window forward itself.
// Windows lets go of a killed run's mutex, and the next start takes it.
#include "app/DriveInstance.h"

#include "device/CameraFiles.h"

#include <wx/log.h>
#include <wx/msgout.h>

#include <vector>

#include <windows.h>

namespace kivora
{

namespace fs = std::filesystem;

namespace
{

// The drive's folder as the file system names it after every link,
// upper-cased, as Windows names are alike in either case.
std::string CanonicalPath(const fs::path& drive)
{
    std::wstring name = drive.lexically_normal().wstring();
    const HANDLE folder = CreateFileW(drive.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder != INVALID_HANDLE_VALUE)
    {
        std::vector<wchar_t> final(32768);
        const DWORD length = GetFinalPathNameByHandleW(folder, final.data(), static_cast<DWORD>(final.size()),
                                                       FILE_NAME_NORMALIZED);
        if (length > 0 && length < final.size())
            name.assign(final.data(), length);
        CloseHandle(folder);
    }
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return wxString(name).utf8_string();
}

// The process that holds the drive, as it wrote itself into the section;
// 0 until it has.
DWORD FirstProcess(const std::wstring& sectionName)
{
    const HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, sectionName.c_str());
    if (!section)
        return 0;
    DWORD process = 0;
    if (const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof process))
    {
        process = *static_cast<const DWORD*>(view);
        UnmapViewOfFile(view);
    }
    CloseHandle(section);
    return process;
}

// The process's topmost window that takes input: its dialog, or the box
// the dialog waits for.
HWND FrontWindow(DWORD process)
{
    struct Search
    {
        DWORD process;
        HWND found;
    } search{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            const bool titled = (GetWindowLongW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
            if (owner != search.process || !titled || !IsWindowVisible(window) || !IsWindowEnabled(window))
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The later start has the foreground, which it hands to the first's window.
bool BringForward(DWORD process)
{
    const HWND window = FrontWindow(process);
    if (!window)
        return false;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    if (!SetForegroundWindow(window))
        FlashWindow(window, TRUE);
    return true;
}

}  // namespace

// The drive's mutex and the section that names the process holding it.
struct DriveInstance::Claim
{
    HANDLE mutex = nullptr;
    HANDLE section = nullptr;

    ~Claim()
    {
        if (section)
            CloseHandle(section);
        if (mutex)
        {
            ReleaseMutex(mutex);
            CloseHandle(mutex);
        }
    }
};

DriveInstance::DriveInstance(const fs::path& drive)
{
    // Local\: the user's session, where the dialog is.
    const std::wstring name = L"Local\\kivora-" +
                              wxString::FromUTF8(DriveInstanceKey(CanonicalPath(drive))).ToStdWstring();
    const std::wstring sectionName = name + L"-process";
    auto claimed = std::make_unique<Claim>();
    claimed->mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!claimed->mutex)
    {
        // Better a second dialog than none.
        wxMessageOutput::Get()->Printf("Cannot tell whether kivora shows this drive already: %s\n",
                                       wxSysErrorMsgStr(GetLastError()));
        return;
    }

    // WAIT_ABANDONED: the first was killed; the mutex is this run's now.
    endStatus = ClaimOrAskFirst(
        drive,
        [&] {
            const DWORD wait = WaitForSingleObject(claimed->mutex, 0);
            return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        },
        [&](std::chrono::steady_clock::time_point) { return BringForward(FirstProcess(sectionName)); });
    if (endStatus)
        return;

    claimed->section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                          sectionName.c_str());
    if (claimed->section)
        if (void* view = MapViewOfFile(claimed->section, FILE_MAP_WRITE, 0, 0, sizeof(DWORD)))
        {
            *static_cast<DWORD*>(view) = GetCurrentProcessId();
            UnmapViewOfFile(view);
        }
    claim = std::move(claimed);
}

DriveInstance::~DriveInstance() = default;

// The later start brings the window forward itself.
void DriveInstance::AnswerLaterStarts() {}

}  // namespace kivora
