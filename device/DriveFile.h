// Reading and safely replacing files on the camera's drive; no window.
//
// A camera file is named by the drive's folder and its own name, and it
// stays in that folder: a symbolic link (or a Windows reparse point) that
// leads out of the folder is neither read nor written nor created, as a
// stick may carry any file system and any link.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include <wx/string.h>

namespace kivora {

// The writer's and reader's own reasons, beside the system's.
enum class DriveError {
    // A link that points outside the drive's folder.
    LeadsOut = 1,
    // A folder, device or pipe where a camera file belongs.
    NotRegular,
    // No room for the new copy, and none to rewrite the old one in place.
    CardFull,
    // The file is marked read-only (Windows' attribute).
    ReadOnly,
    // The camera's drive went away, as a pulled stick does.
    DriveRemoved,
};

std::error_code make_error_code(DriveError error);

// A reason as the user reads it, after a file's name: the system's own
// words in the user's language where it has them.
wxString ReasonText(const std::error_code& error);

// Reads at most `maxBytes` from the start of the camera file `path`, which
// must stay inside its parent folder, into `out`. Only a regular file counts
// as readable: a folder, device, named pipe or dangling link gives false
// without blocking, as does a read error. On false `out` is empty.
// `modified`, when given, receives the file's modification time.
bool ReadFileHead(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                  std::chrono::system_clock::time_point* modified = nullptr);

// The platform's file calls that WriteFileAtomically is made of. The
// defaults are this system's own calls; tests override single steps to
// make them fail. Each step returns the system's error, or none.
class FileWriteSteps {
public:
    // A descriptor, or a HANDLE on Windows.
    using Handle = std::intptr_t;

    // Where a write lands: the folder that holds the file, open where the
    // system allows (so that nothing can move it between the checks and the
    // replace), and the file's name in it.
    struct Place {
        Handle folder = -1;
        std::filesystem::path folderPath;
        std::filesystem::path name;
        bool exists = false;
        std::uintmax_t size = 0;
    };

    virtual ~FileWriteSteps() = default;
    // Finds the place of `target` inside its parent folder, following links
    // that stay there. An existing file must be regular, and one that the
    // user may not write is refused here.
    virtual std::error_code Resolve(const std::filesystem::path& target, Place& place);
    // Lets go of the place's folder.
    virtual void Release(Place& place);
    // Creates a new file `name` in the place's folder that must not exist yet.
    virtual std::error_code Create(const Place& place, const std::filesystem::path& name, Handle& handle);
    // Opens the existing file of the place for writing over its bytes.
    virtual std::error_code OpenExisting(const Place& place, Handle& handle);
    virtual std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written);
    virtual std::error_code Sync(Handle handle);
    // Gives the new file the permission bits of the place's file, and its
    // owner where the user may; best effort, as on FAT they mean nothing.
    virtual void CopyAttributes(const Place& place, Handle handle);
    virtual std::error_code Close(Handle handle);
    // Puts `name` in the place of the place's file in one step.
    virtual std::error_code Replace(const Place& place, const std::filesystem::path& name);
    virtual void Remove(const Place& place, const std::filesystem::path& name);
    // The names in the place's folder.
    virtual std::vector<std::filesystem::path> FolderNames(const Place& place);
    // Makes a replace in the place's folder durable before the camera is
    // pulled.
    virtual void SyncFolder(const Place& place);
};

// Replaces the file at `path` with `size` bytes of `data`, or leaves it
// exactly as it was: the bytes go to a new file beside it, which is synced
// and then put in its place in one step. A symbolic link that stays in the
// folder stays, and the file it points to is replaced. Scratch files that an
// earlier run left beside the file are removed first. On a full card, a file
// of the same size is rewritten in place instead, which needs no new room.
// On failure nothing of the attempt remains, the result is false and
// `error` holds the reason.
bool WriteFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size,
                         std::error_code& error);
bool WriteFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size,
                         std::error_code& error, FileWriteSteps& steps);

}  // namespace kivora

namespace std {
template <>
struct is_error_code_enum<kivora::DriveError> : true_type {};
}  // namespace std
