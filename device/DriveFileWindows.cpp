// The Windows side of the drive's files.
#include "device/DriveFile.h"

#include "device/DrivePresence.h"
#include "device/Win32Error.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cwctype>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;

// An antivirus scanner or indexer that has just opened the old file lets go
// of it within moments: the replace is tried again meanwhile.
constexpr int kReplaceAttempts = 20;
constexpr auto kReplacePause = std::chrono::milliseconds(50);

// WriteFile takes a DWORD; larger buffers are written in parts.
constexpr size_t kMaxWrite = 1u << 30;

// Codes that a drive gives once it is gone: a stick pulled out, a card
// reader emptied.
bool MeansRemoved(DWORD code)
{
    return code == ERROR_NOT_READY || code == ERROR_DEV_NOT_EXIST || code == ERROR_NO_MEDIA_IN_DRIVE ||
           code == ERROR_DEVICE_NOT_CONNECTED || code == ERROR_DEVICE_REMOVED;
}

// Whether the volume that holds `path` is no longer there.
bool VolumeGone(const fs::path& path)
{
    const fs::path root = path.root_path();
    return !root.empty() && GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES;
}

// `code` as a reason; a file or folder missing at `at` because its drive has
// gone is the drive removed, as the user should hear it.
std::error_code FromWin32(DWORD code, const fs::path& at = {})
{
    if (MeansRemoved(code) || ((code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND) && VolumeGone(at)))
        return DriveError::DriveRemoved;
    return Win32Error(code);
}

std::error_code LastError(const fs::path& at = {})
{
    return FromWin32(GetLastError(), at);
}

HANDLE AsHandle(FileWriteSteps::Handle handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Someone else holds the file open for a moment.
bool IsBusy(DWORD code)
{
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
}

// CON, NUL, COM1 and the like, also as "NUL.txt" or "C:\x\CON": Windows
// opens the device whatever the folder or extension. Checked by name, as
// opening a serial port may itself wait.
bool IsDeviceName(const fs::path& path)
{
    std::wstring name = path.filename().wstring();
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(towupper(c));
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (name == device)
            return true;
    return name.size() == 4 && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0) &&
           iswdigit(name[3]);
}

// The path the system finally opens for `path`, links and junctions
// followed; empty when it cannot be opened.
fs::path FinalPath(const fs::path& path)
{
    const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::array<wchar_t, 32768> name{};
    const DWORD length = GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()), 0);
    CloseHandle(file);
    if (length == 0 || length >= name.size())
        return {};
    return fs::path(std::wstring(name.data(), length));
}

// Where the camera file `path` really is: itself, or for a reparse point
// (a symbolic link or junction) the place it leads to, which must lie in
// the drive's folder. A reparse point that leads nowhere counts as leading
// out: what it would create is unknown.
std::error_code FindInDrive(const fs::path& path, fs::path& resolved)
{
    resolved = path;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    const fs::path folder = FinalPath(path.parent_path().empty() ? fs::path(L".") : path.parent_path());
    const fs::path target = FinalPath(path);
    if (folder.empty() || target.empty())
        return DriveError::LeadsOut;
    const fs::path relative = target.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == L".." || relative == L".")
        return DriveError::LeadsOut;
    resolved = path.parent_path() / relative;
    return {};
}

// FILETIME counts 100 ns from 1601; the system clock counts from 1970.
std::chrono::system_clock::time_point ModificationTime(const FILETIME& time)
{
    constexpr std::uint64_t kTicksFrom1601To1970 = 116444736000000000ull;
    const std::uint64_t ticks = (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    const auto since1970 = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
        static_cast<std::int64_t>(ticks) - static_cast<std::int64_t>(kTicksFrom1601To1970));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since1970));
}

// Where the open file or folder `handle` lies, links and junctions
// resolved: its volume, by serial, and its path on that volume. Asked by
// FileNameInfo, which serves paths of any length (Wine's
// GetFinalPathNameByHandleW fails past about 260 characters).
struct Location
{
    DWORD volume = 0;
    fs::path name;
};

std::optional<Location> LocationOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info;
    std::vector<unsigned char> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
    auto* const name = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileNameInfo, buffer.data(), static_cast<DWORD>(buffer.size())))
        return std::nullopt;
    return Location{info.dwVolumeSerialNumber,
                    fs::path(std::wstring(name->FileName, name->FileNameLength / sizeof(wchar_t)))};
}

// Whether the open file `file` lies inside `folder` (the working directory
// when empty), wherever the name that opened it led.
bool OpenedInFolder(HANDLE file, const fs::path& folder)
{
    const HANDLE opened = CreateFileW(folder.empty() ? L"." : folder.c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    const std::optional<Location> inside = LocationOf(opened);
    CloseHandle(opened);
    const std::optional<Location> found = LocationOf(file);
    if (!inside || !found || inside->volume != found->volume)
        return false;
    const fs::path relative = found->name.lexically_relative(inside->name);
    return !relative.empty() && *relative.begin() != L".." && relative != L".";
}

// The folder `path` leads to now is the held one: the same volume, by its
// serial, and the same folder on it, by its file id.
bool SameFolder(const fs::path& path, HANDLE held)
{
    const HANDLE now = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (now == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION heldInfo, nowInfo;
    const bool same = GetFileInformationByHandle(held, &heldInfo) && GetFileInformationByHandle(now, &nowInfo) &&
                      heldInfo.dwVolumeSerialNumber == nowInfo.dwVolumeSerialNumber &&
                      heldInfo.nFileIndexHigh == nowInfo.nFileIndexHigh &&
                      heldInfo.nFileIndexLow == nowInfo.nFileIndexLow;
    CloseHandle(now);
    return same;
}

fs::path FolderPath(const fs::path& drive)
{
    return drive.empty() ? fs::path(L".") : drive;
}

// A process this user may not open runs all the same.
bool ProcessRuns(std::uint64_t id)
{
    if (id > MAXDWORD)
        return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

}  // namespace

// The folder is held without sharing its deletion: it can be neither
// removed nor renamed while kivora writes in it, so its path keeps leading
// to it unless the volume itself goes, which PathLeadsToHeldFolder sees.
std::error_code FileWriteSteps::OpenDrive(const fs::path& drive, Handle& folder)
{
    const HANDLE held = CreateFileW(FolderPath(drive).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        return LastError(FolderPath(drive));
    folder = reinterpret_cast<Handle>(held);
    return {};
}

void FileWriteSteps::CloseDrive(Handle folder)
{
    CloseHandle(AsHandle(folder));
}

// What marks the drive's path, as long as it leads to the held folder.
DrivePresence FileWriteSteps::LookAtHeldFolder(const fs::path& drive, Handle folder)
{
    return SameFolder(FolderPath(drive), AsHandle(folder)) ? LookAtDrive(drive) : DrivePresence{};
}

bool FileWriteSteps::PathLeadsToHeldFolder(const fs::path& drive, Handle folder)
{
    return SameFolder(FolderPath(drive), AsHandle(folder));
}

// A read-only file is refused, named as such, as a write-protected one is
// elsewhere; so is a folder, which would otherwise only fail at the replace.
std::error_code FileWriteSteps::Resolve(const fs::path& drive, Handle, const fs::path& name, WriteTarget& target)
{
    fs::path resolved;
    if (const std::error_code error = FindInDrive(drive / name, resolved))
        return error;
    target.folderPath = resolved.parent_path();
    target.name = resolved.filename();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(resolved.c_str(), GetFileExInfoStandard, &data))
    {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? std::error_code() : FromWin32(code, resolved);
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return std::make_error_code(std::errc::is_a_directory);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return DriveError::ReadOnly;
    target.exists = true;
    target.size = (std::uintmax_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return {};
}

void FileWriteSteps::Release(WriteTarget&) {}

// Always binary: the bytes go through WriteFile untranslated. Opened
// without sharing, the new file cannot be deleted while it is written; the
// process id in its name covers the moment between its close and the
// replace.
std::error_code FileWriteSteps::Create(const WriteTarget& target, const fs::path& name, Handle& handle, Handle&)
{
    const HANDLE file = CreateFileW((target.folderPath / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    handle = reinterpret_cast<Handle>(file);
    return file != INVALID_HANDLE_VALUE ? std::error_code() : LastError(target.folderPath);
}

void FileWriteSteps::Unclaim(Handle) {}

// Asked of the open file: Resolve does not count a file's names here, and
// the file may have changed since it was found.
std::error_code FileWriteSteps::OpenExisting(const WriteTarget& target, Handle& handle)
{
    const HANDLE file = CreateFileW((target.folderPath / target.name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return LastError(target.folderPath);
    BY_HANDLE_FILE_INFORMATION info;
    std::error_code error;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        ((std::uintmax_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow) != target.size)
        error = DriveError::NotRegular;
    else if (!RewritableInPlace(target.size, info.nNumberOfLinks, target.size))
        error = DriveError::CardFull;
    if (error)
    {
        CloseHandle(file);
        return error;
    }
    handle = reinterpret_cast<Handle>(file);
    return {};
}

std::error_code FileWriteSteps::Write(Handle handle, const uint8_t* data, size_t size, size_t& written)
{
    DWORD done = 0;
    if (!WriteFile(AsHandle(handle), data, static_cast<DWORD>(std::min(size, kMaxWrite)), &done, nullptr))
        return LastError();
    written = done;
    return {};
}

std::error_code FileWriteSteps::Sync(Handle handle)
{
    return FlushFileBuffers(AsHandle(handle)) ? std::error_code() : LastError();
}

// Hidden and system files stay so; permission bits and owners have no
// meaning on the camera's FAT.
void FileWriteSteps::CopyAttributes(const WriteTarget& target, Handle handle)
{
    const DWORD attributes = GetFileAttributesW((target.folderPath / target.name).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    FILE_BASIC_INFO info{};
    info.FileAttributes = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (info.FileAttributes != 0)
        SetFileInformationByHandle(AsHandle(handle), FileBasicInfo, &info, sizeof info);
}

std::error_code FileWriteSteps::Close(Handle handle)
{
    return CloseHandle(AsHandle(handle)) ? std::error_code() : LastError();
}

std::error_code FileWriteSteps::Replace(const WriteTarget& target, const fs::path& name)
{
    const fs::path from = target.folderPath / name;
    const fs::path to = target.folderPath / target.name;
    for (int attempt = 1;; ++attempt)
    {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD code = GetLastError();
        if (!IsBusy(code) || attempt == kReplaceAttempts)
            return FromWin32(code, to);
        std::this_thread::sleep_for(kReplacePause);
    }
}

void FileWriteSteps::Remove(const WriteTarget& target, const fs::path& name)
{
    DeleteFileW((target.folderPath / name).c_str());
}

std::vector<fs::path> FileWriteSteps::FolderNames(const WriteTarget& target)
{
    std::vector<fs::path> names;
    std::error_code error;
    for (fs::directory_iterator entry(target.folderPath, error), end; !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename());
    return names;
}

// A writer still at work holds its file open without sharing its deletion,
// so the delete fails and the file stays.
void FileWriteSteps::RemoveAbandoned(const WriteTarget& target, const fs::path& name, std::uint64_t writer)
{
    if (!ProcessRuns(writer))
        DeleteFileW((target.folderPath / name).c_str());
}

// MOVEFILE_WRITE_THROUGH has already made the replace durable.
std::error_code FileWriteSteps::SyncFolder(const WriteTarget&)
{
    return {};
}

unsigned long CurrentProcessId()
{
    return GetCurrentProcessId();
}

bool ReadFileHead(const fs::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                  std::chrono::system_clock::time_point* modified)
{
    out.clear();
    // Opening a device name may wait on the device; it is never opened.
    if (IsDeviceName(path))
        return false;
    // Opened once, links followed; what is read is then checked by the
    // handle itself, so a link swapped in after any look by name changes
    // nothing. Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;

    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
              !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && OpenedInFolder(file, path.parent_path());
    std::array<uint8_t, 4096> chunk;
    while (ok && out.size() < maxBytes)
    {
        const DWORD want = static_cast<DWORD>(std::min(chunk.size(), maxBytes - out.size()));
        DWORD got = 0;
        ok = ReadFile(file, chunk.data(), want, &got, nullptr);
        if (!ok || got == 0)
            break;
        out.insert(out.end(), chunk.data(), chunk.data() + got);
    }
    CloseHandle(file);
    if (!ok)
        out.clear();
    else if (modified)
        *modified = ModificationTime(info.ftLastWriteTime);
    return ok;
}

wxString ReasonText(const std::error_code& error)
{
    return wxString::FromUTF8(error.message());
}

}  // namespace kivora
