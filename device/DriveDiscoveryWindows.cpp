// The Windows side of finding the camera's drive: drive letters.
#include "device/DriveDiscovery.h"

#include "device/DriveLetters.h"
#include "device/MountLooks.h"
#include "device/Win32Error.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>

#include <windows.h>

namespace kivora
{

namespace
{

namespace fs = std::filesystem;

constexpr DWORD kDriveLetters = 26;

bool IsRegularFile(const fs::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool HoldsVersionFile(const fs::path& folder)
{
    return !folder.empty() && IsRegularFile(folder / L"VER.BIN");
}

// People start kivora.exe straight from the camera's drive, by a double
// click in Explorer, which makes the working directory the exe's folder
// only sometimes.
fs::path ProgramFolder()
{
    std::array<wchar_t, 32768> name{};
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0 || length >= name.size())
        return {};
    return fs::path(std::wstring(name.data(), length)).parent_path();
}

// Runs `look` so that an empty card reader does not ask "There is no disk
// in the drive".
template <typename Look> auto WithoutDriveErrorBoxes(Look look)
{
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previousMode);
    const auto result = look();
    SetThreadErrorMode(previousMode, nullptr);
    return result;
}

bool SameText(const std::wstring& one, const std::wstring& other)
{
    return CompareStringOrdinal(one.c_str(), -1, other.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The name of the file system at `root` (E:\), "FAT32" or "NTFS"; empty
// when the volume cannot be read.
std::wstring FileSystemName(const std::wstring& root)
{
    std::array<wchar_t, MAX_PATH + 1> name{};
    if (root.empty() || !GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, name.data(),
                                               static_cast<DWORD>(name.size())))
        return {};
    return name.data();
}

bool IsFatFileSystem(const std::wstring& name)
{
    return SameText(name, L"FAT") || SameText(name, L"FAT32") || SameText(name, L"exFAT");
}

// The root of the drive Windows runs from, C:\ mostly.
std::wstring SystemDriveRoot()
{
    std::array<wchar_t, MAX_PATH> folder{};
    const UINT length = GetSystemWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0 || length >= folder.size())
        return {};
    return fs::path(folder.data()).root_path().wstring();
}

// A folder to look in for VER.BIN: one kivora was started in, or a drive
// letter's root with its drive type.
struct VersionFileCandidate
{
    fs::path folder;
    std::optional<UINT> driveType;
};

// Drive letters that may be a camera's by their type alone: neither the
// system's drive nor a network drive. Whether one is removable or FAT, and
// holds VER.BIN, is asked within the look's limit, as a stuck drive may not
// answer.
std::vector<VersionFileCandidate> CandidateDrives()
{
    return WithoutDriveErrorBoxes([] {
        std::vector<VersionFileCandidate> roots;
        const DWORD drives = GetLogicalDrives();
        const std::wstring systemRoot = SystemDriveRoot();
        for (DWORD letter = 0; letter < kDriveLetters; ++letter)
        {
            // Under Wine each GetDriveTypeW is slow, a letter without a
            // drive too: only the letters in use are asked, each once, and
            // the system's drive never.
            if (!(drives & (1u << letter)))
                continue;
            const std::wstring root = {static_cast<wchar_t>(L'A' + letter), L':', L'\\'};
            if (SameText(root, systemRoot))
                continue;
            const UINT type = GetDriveTypeW(root.c_str());
            if (type != DRIVE_REMOTE)
                roots.push_back({root, type});
        }
        return roots;
    });
}

// Whether each candidate holds VER.BIN, all asked within the limit; nothing for
// a candidate that did not answer. A drive letter's root counts only where it
// may be a camera's (DriveLetterMayHoldCamera), which is asked only of a
// root with VER.BIN: a fixed disk's file system is a read of its volume,
// slow under Wine, the file's attributes one call. Each look has its own
// copy of the candidate and its own error mode.
std::vector<std::optional<bool>> LookForVersionFiles(const std::vector<VersionFileCandidate>& candidates)
{
    std::vector<std::function<bool()>> looks;
    for (const VersionFileCandidate& candidate : candidates)
        looks.emplace_back([candidate] {
            return WithoutDriveErrorBoxes([&] {
                const std::wstring root = candidate.folder.wstring();
                return HoldsVersionFile(candidate.folder) &&
                       (!candidate.driveType ||
                        DriveLetterMayHoldCamera(*candidate.driveType, false, [&] { return FileSystemName(root); }));
            });
        });
    return LookWithin(std::move(looks));
}

// The root of the volume `folder` is on, as E:\ or C:\mnt\cam\, when
// `folder` is itself that root; empty otherwise.
std::wstring OwnVolumeRoot(const fs::path& folder)
{
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    std::error_code error;
    std::wstring own = fs::absolute(folder, error).wstring();
    if (error || own.empty())
        return {};
    if (own.back() != L'\\')
        own += L'\\';
    std::wstring root(32768, L'\0');
    if (!GetVolumePathNameW(own.c_str(), root.data(), static_cast<DWORD>(root.size())))
        return {};
    root.resize(wcslen(root.c_str()));
    return SameText(root, own) ? root : std::wstring();
}

// The volume label of the root `root`; empty when it has none.
std::wstring VolumeLabel(const fs::path& root)
{
    std::array<wchar_t, MAX_PATH + 1> label{};
    if (!GetVolumeInformationW(root.c_str(), label.data(), static_cast<DWORD>(label.size()), nullptr, nullptr, nullptr,
                               nullptr, 0))
        return {};
    return label.data();
}

}  // namespace

bool DriveLetterMayHoldCamera(unsigned driveType, bool systemDrive, const std::function<std::wstring()>& fileSystem)
{
    if (systemDrive || driveType == DRIVE_REMOTE)
        return false;
    return driveType == DRIVE_REMOVABLE || IsFatFileSystem(fileSystem());
}

// A start from Explorer or the Start menu never happens in a camera's
// folder, so with no camera the user is always asked for one, in "This PC"
// (CLSID_MyComputer, FOLDERID_ComputerFolder), where the drives are: the
// folder has no path, but the shell parses this name as it. Without a
// start, Windows' chooser opens where it was last, often Downloads.
DriveSurroundings LookAround()
{
    DriveSurroundings surroundings;
    std::error_code error;
    surroundings.workingDirectory = fs::current_path(error);
    surroundings.startedFromDesktop = true;
    // Where kivora was started, in this order, then the drives that may be
    // a camera's.
    std::vector<VersionFileCandidate> candidates = {{surroundings.workingDirectory, std::nullopt},
                                                    {ProgramFolder(), std::nullopt}};
    const std::vector<VersionFileCandidate> drives = CandidateDrives();
    candidates.insert(candidates.end(), drives.begin(), drives.end());
    const std::vector<std::optional<bool>> answers = LookForVersionFiles(candidates);
    surroundings.workingDirectoryAnswers = answers.front().has_value();
    for (size_t n = 0; n < candidates.size(); ++n)
    {
        const fs::path& folder = candidates[n].folder;
        if (!answers[n])
            surroundings.notAnswering.push_back(folder);
        else if (*answers[n] && candidates[n].driveType)
            surroundings.cameras.push_back(folder);
        else if (*answers[n] && !surroundings.startedOnDrive)
            surroundings.startedOnDrive = folder;
    }
    // Started on a drive that does not answer: named once.
    std::sort(surroundings.notAnswering.begin(), surroundings.notAnswering.end());
    surroundings.notAnswering.erase(std::unique(surroundings.notAnswering.begin(), surroundings.notAnswering.end()),
                                    surroundings.notAnswering.end());
    surroundings.mediaFolder = L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
    return surroundings;
}

// "E:" alone is E:'s current folder to Windows; the user means its root.
fs::path DriveFolder(const fs::path& given)
{
    if (given.has_root_name() && !given.has_root_directory() && given.relative_path().empty())
        return given / L"\\";
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    return error ? given : absolute.lexically_normal();
}

// Explorer's way: the volume's label, then its letter.
wxString DriveDisplayName(const fs::path& drive)
{
    return WithoutDriveErrorBoxes([&] { return VolumeDisplayName(VolumeLabel(drive), drive); });
}

// The root of a volume with a label as the question names it; any other
// folder, a root without a label too, by its name.
wxString DriveTitleName(const fs::path& drive)
{
    return WithoutDriveErrorBoxes([&] {
        const std::wstring root = OwnVolumeRoot(drive);
        const std::wstring label = root.empty() ? std::wstring() : VolumeLabel(root);
        return label.empty() ? DriveFolderName(drive) : VolumeDisplayName(label, root);
    });
}

// The system folder is never on a removable drive.
void LeaveWorkingDirectory()
{
    std::array<wchar_t, MAX_PATH> folder{};
    const UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length > 0 && length < folder.size())
        SetCurrentDirectoryW(folder.data());
}

bool IsMountPoint(const fs::path& folder)
{
    return WithoutDriveErrorBoxes([&] { return !OwnVolumeRoot(folder).empty(); });
}

// A card the camera has not written to yet holds no VER.BIN, but it is
// formatted FAT or exFAT.
std::optional<bool> LooksLikeCameraDrive(const fs::path& folder)
{
    return LookWithin({[folder] {
               return WithoutDriveErrorBoxes(
                   [&] { return HoldsVersionFile(folder) || IsFatFileSystem(FileSystemName(OwnVolumeRoot(folder))); });
           }})
        .front();
}

// In the system's words: a letter with no drive, an empty card reader.
std::error_code CheckDriveFolder(const fs::path& drive)
{
    DWORD code = ERROR_SUCCESS;
    const DWORD attributes = WithoutDriveErrorBoxes([&] {
        const DWORD found = GetFileAttributesW(drive.c_str());
        code = GetLastError();
        return found;
    });
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Win32Error(code);
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? std::error_code() : Win32Error(ERROR_DIRECTORY);
}

}  // namespace kivora
