// The Windows side of a drive's turns: a mutex of the whole computer,
// named after the drive's folder by its volume's serial and its file id, so
// that every path and drive letter of the folder, in every user's session,
// names the same one. Windows hands a mutex whose holder ended without
// letting go to the next writer.
#include "device/DriveLock.h"

#include "device/DriveFile.h"

#include <cwchar>
#include <optional>
#include <string>

#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

namespace kivora
{

namespace
{

// Any user may wait for the mutex and let go of it, whoever made it.
constexpr wchar_t kAnyUserMayTakeTurns[] = L"D:(A;;0x00100001;;;WD)";

// The mutex's name for the folder `drive`; none when it cannot be opened.
std::optional<std::wstring> TurnName(const std::filesystem::path& drive)
{
    const HANDLE folder = CreateFileW(drive.empty() ? L"." : drive.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(folder, &info);
    CloseHandle(folder);
    if (!known)
        return std::nullopt;
    wchar_t name[64];
    std::swprintf(name, std::size(name), L"Global\\kivora-drive-%08lx-%08lx%08lx", info.dwVolumeSerialNumber,
                  info.nFileIndexHigh, info.nFileIndexLow);
    return name;
}

HANDLE OpenTurn(const std::wstring& name)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kAnyUserMayTakeTurns, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    // Opens the mutex another user made as well, with the rights it gives.
    const HANDLE mutex = CreateMutexExW(&attributes, name.c_str(), 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
    LocalFree(descriptor);
    return mutex;
}

}  // namespace

// A folder that cannot be named, or a mutex the system refuses, is written
// without a turn, as before there were turns.
DriveLock::DriveLock(const std::filesystem::path& drive, std::chrono::milliseconds limit) : drive_(drive)
{
    const std::optional<std::wstring> name = TurnName(drive);
    const HANDLE mutex = name ? OpenTurn(*name) : nullptr;
    if (!mutex)
        return;
    switch (WaitForSingleObject(mutex, static_cast<DWORD>(limit.count())))
    {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:
        held_ = reinterpret_cast<std::intptr_t>(mutex);
        return;
    case WAIT_TIMEOUT:
        error_ = DriveError::Busy;
        break;
    }
    CloseHandle(mutex);
}

DriveLock::~DriveLock()
{
    if (held_ == -1)
        return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(held_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

}  // namespace kivora
