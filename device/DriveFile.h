// Reading and safely replacing files on the camera's drive; no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace kivora {

// Reads at most `maxBytes` from the start of a camera file into `out`.
// Only a regular file counts as readable: a folder, device, named pipe or
// dangling link gives false without blocking, as does a read error.
// On false `out` is empty.
bool ReadFileHead(const std::filesystem::path& path, size_t maxBytes, std::vector<uint8_t>& out);

// The platform's file calls that WriteFileAtomically is made of. The
// defaults are this system's own calls; tests override single steps to
// make them fail. Each step returns the system's error, or none.
class FileWriteSteps {
public:
    // A descriptor, or a HANDLE on Windows.
    using Handle = std::intptr_t;

    virtual ~FileWriteSteps() = default;
    // Where a write of `target` must land: the file a symbolic link points
    // to, or the target itself. An existing file that the user may not
    // write is refused here.
    virtual std::error_code Resolve(const std::filesystem::path& target, std::filesystem::path& resolved);
    // Creates a new file that must not exist yet.
    virtual std::error_code Create(const std::filesystem::path& path, Handle& handle);
    virtual std::error_code Write(Handle handle, const uint8_t* data, size_t size, size_t& written);
    virtual std::error_code Sync(Handle handle);
    // Gives the new file the permission bits of the existing `original`,
    // and its owner where the user may; best effort, as on FAT they mean
    // nothing.
    virtual void CopyAttributes(const std::filesystem::path& original, Handle handle);
    virtual std::error_code Close(Handle handle);
    // Puts `from` in the place of `to` in one step.
    virtual std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to);
    virtual void Remove(const std::filesystem::path& path);
    // Makes a replace in `folder` durable before the camera is pulled.
    virtual void SyncFolder(const std::filesystem::path& folder);
};

// Replaces the file at `path` with `size` bytes of `data`, or leaves it
// exactly as it was: the bytes go to a new file beside it, which is synced
// and then put in its place in one step. A symbolic link stays and the file
// it points to is replaced. On failure nothing of the attempt remains, the
// result is false and `error` holds the system's reason.
bool WriteFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size,
                         std::error_code& error);
bool WriteFileAtomically(const std::filesystem::path& path, const uint8_t* data, size_t size,
                         std::error_code& error, FileWriteSteps& steps);

}  // namespace kivora
