#include "device/DriveFile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivora {

namespace {

// O_EXCL name clashes with a stale temporary file are retried under the next
// number; anything else is a real failure.
constexpr int kMaxCreateAttempts = 100;

std::atomic<unsigned> g_tempCounter{0};

// Same folder as the target, so the final rename never crosses file systems.
std::string NextTempName(const std::string& target)
{
    return target + ".kivora-" + std::to_string(getpid()) + "-" +
           std::to_string(g_tempCounter.fetch_add(1)) + ".tmp";
}

int CreateTempFile(const std::string& target, FileWriteSteps& steps, std::string& tempPath)
{
    for (int attempt = 0; attempt < kMaxCreateAttempts; ++attempt) {
        tempPath = NextTempName(target);
        const int fd = steps.Create(tempPath);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Makes the rename itself durable before the user pulls the camera. The new
// file is already in place, so a folder that cannot be synced (some file
// systems refuse) is no failure of the write.
void SyncFolderOf(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool WriteAll(int fd, const uint8_t* data, size_t size, FileWriteSteps& steps)
{
    while (size > 0) {
        const ssize_t written = steps.Write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write that makes no progress fails rather than looping for ever.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

int FileWriteSteps::Create(const std::string& path)
{
    return open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
}

ssize_t FileWriteSteps::Write(int fd, const void* data, size_t size)
{
    return write(fd, data, size);
}

int FileWriteSteps::Sync(int fd)
{
    return fsync(fd);
}

int FileWriteSteps::Close(int fd)
{
    return close(fd);
}

int FileWriteSteps::Rename(const std::string& from, const std::string& to)
{
    return rename(from.c_str(), to.c_str());
}

int FileWriteSteps::Remove(const std::string& path)
{
    return unlink(path.c_str());
}

bool ReadFileHead(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out)
{
    out.clear();
    // O_NONBLOCK: opening a named pipe with no writer must not hang start-up.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;

    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::array<uint8_t, 4096> chunk;
    while (ok && out.size() < maxBytes) {
        const size_t want = std::min(chunk.size(), maxBytes - out.size());
        const ssize_t got = read(fd, chunk.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + got);
    }
    close(fd);
    if (!ok)
        out.clear();
    return ok;
}

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size)
{
    FileWriteSteps steps;
    return WriteFileAtomically(path, data, size, steps);
}

bool WriteFileAtomically(const std::string& path, const uint8_t* data, size_t size,
                         FileWriteSteps& steps)
{
    std::string tempPath;
    const int fd = CreateTempFile(path, steps, tempPath);
    if (fd < 0)
        return false;

    const bool written = WriteAll(fd, data, size, steps) && steps.Sync(fd) == 0;
    // Linux releases the descriptor even when close reports an error, so it
    // is closed exactly once whatever happened before.
    const bool closed = steps.Close(fd) == 0;
    if (written && closed && steps.Rename(tempPath, path) == 0) {
        SyncFolderOf(path);
        return true;
    }

    steps.Remove(tempPath);
    return false;
}

}  // namespace kivora
