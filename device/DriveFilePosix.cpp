// The POSIX side of the drive's files.
#include "device/DriveFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivora {

namespace {

namespace fs = std::filesystem;

// As many links as the kernel itself follows before it gives up.
constexpr int kMaxLinkHops = 40;

std::error_code LastError()
{
    return {errno, std::generic_category()};
}

std::error_code Checked(int result)
{
    return result == 0 ? std::error_code() : LastError();
}

}  // namespace

std::error_code FileWriteSteps::Resolve(const fs::path& target, fs::path& resolved)
{
    resolved = target;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info;
        if (lstat(resolved.c_str(), &info) != 0)
            return errno == ENOENT ? std::error_code() : LastError();
        if (!S_ISLNK(info.st_mode)) {
            // A rename needs only the folder to be writable; a file the user
            // may not write is still not theirs to replace.
            return Checked(access(resolved.c_str(), W_OK));
        }
        std::error_code error;
        const fs::path link = fs::read_symlink(resolved, error);
        if (error)
            return error;
        resolved = link.is_absolute() ? link : resolved.parent_path() / link;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

std::error_code FileWriteSteps::Create(const fs::path& path, Handle& handle)
{
    handle = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    return handle >= 0 ? std::error_code() : LastError();
}

std::error_code FileWriteSteps::Write(Handle handle, const uint8_t* data, size_t size, size_t& written)
{
    const ssize_t result = write(static_cast<int>(handle), data, size);
    if (result < 0)
        return LastError();
    written = static_cast<size_t>(result);
    return {};
}

std::error_code FileWriteSteps::Sync(Handle handle)
{
    return Checked(fsync(static_cast<int>(handle)));
}

void FileWriteSteps::CopyAttributes(const fs::path& original, Handle handle)
{
    struct stat info;
    if (stat(original.c_str(), &info) != 0)
        return;
    // The owner first: a change of owner may clear permission bits.
    if (fchown(static_cast<int>(handle), info.st_uid, info.st_gid) != 0) {
        // Only root may give a file away; the group alone may still be ours.
        [[maybe_unused]] const int group = fchown(static_cast<int>(handle), static_cast<uid_t>(-1), info.st_gid);
    }
    [[maybe_unused]] const int mode = fchmod(static_cast<int>(handle), info.st_mode & 0777);
}

std::error_code FileWriteSteps::Close(Handle handle)
{
    return Checked(close(static_cast<int>(handle)));
}

std::error_code FileWriteSteps::Replace(const fs::path& from, const fs::path& to)
{
    return Checked(rename(from.c_str(), to.c_str()));
}

void FileWriteSteps::Remove(const fs::path& path)
{
    unlink(path.c_str());
}

// A folder that cannot be synced (some file systems refuse) is no failure:
// the new file is already in place.
void FileWriteSteps::SyncFolder(const fs::path& folder)
{
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

bool ReadFileHead(const fs::path& path, size_t maxBytes, std::vector<uint8_t>& out)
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

}  // namespace kivora
