// Reading and safely replacing files on the camera's drive; no window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kivora {

// Reads at most `maxBytes` from the start of a camera file into `out`.
// Only a regular file counts as readable: a folder, device, named pipe or
// dangling link gives false without blocking, as does a read error.
// On false `out` is empty.
bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out);

// The low-level steps of WriteFileAtomically. The defaults are the plain
// POSIX calls; tests override single steps to make them fail. Each step
// reports failure as the system call does: -1 with errno set.
class FileWriteSteps {
public:
    virtual ~FileWriteSteps() = default;
    // Creates a new file that must not exist yet; returns its descriptor.
    virtual int Create(const std::string& path);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
};

// Replaces the file at `path` with `size` bytes of `data`, or leaves it
// exactly as it was: the bytes go to a new file beside it, which is synced
// and then renamed over it in one step. On failure nothing of the attempt
// remains in the folder and the result is false.
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size);
bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size,
                         FileWriteSteps& steps);

}  // namespace kivora
