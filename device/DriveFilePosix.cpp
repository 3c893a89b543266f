// The POSIX side of the drive's files. Every name is looked up relative to
// an open descriptor of its folder, one component at a time and without
// following links on its own, so that nothing can redirect a read or write
// out of the drive between the check and the use.
#include "device/DriveFile.h"

#include "device/CameraFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kivora
{

namespace
{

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

// Owns one descriptor.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            fd_ = other.Release();
        }
        return *this;
    }

    int Get() const { return fd_; }
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A file's place inside the drive: its folder, open, and its name there.
struct Found
{
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat info
    {
    };
};

void Append(std::deque<std::string>& pending, const fs::path& path)
{
    std::deque<std::string> parts;
    for (const fs::path& part : path.relative_path())
        parts.push_back(part.string());
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

// An absolute link target that names a place inside the drive, as the drive
// is called or as it really is: the rest of it, relative to the drive.
bool InsideDrive(const fs::path& link, const fs::path& drive, fs::path& rest)
{
    std::error_code error;
    const fs::path target = link.lexically_normal();
    for (const fs::path& base : {fs::absolute(drive, error).lexically_normal(), fs::canonical(drive, error)})
    {
        if (base.empty())
            continue;
        const fs::path relative = target.lexically_relative(base);
        if (!relative.empty() && *relative.begin() != "..")
        {
            rest = relative;
            return true;
        }
    }
    return false;
}

// Walks from `root`, the open folder of the drive `drive`, to `name`,
// following links that stay in the drive. The last component may be
// missing (a file yet to be created).
std::error_code FindInDrive(const fs::path& drive, Descriptor root, const fs::path& name, Found& found)
{
    if (root.Get() < 0)
        return LastError();
    std::vector<Descriptor> folders;
    folders.push_back(std::move(root));
    std::deque<std::string> pending;
    Append(pending, name);
    int hops = 0;
    while (!pending.empty())
    {
        const std::string part = pending.front();
        pending.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (folders.size() == 1)
                return DriveError::LeadsOut;
            folders.pop_back();
            continue;
        }
        const int folder = folders.back().Get();
        struct stat info;
        if (fstatat(folder, part.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            if (errno != ENOENT || !pending.empty())
                return LastError();
            found = Found{std::move(folders.back()), part, false, {}};
            return {};
        }
        if (S_ISLNK(info.st_mode))
        {
            if (++hops > kMaxLinkHops)
                return std::make_error_code(std::errc::too_many_symbolic_link_levels);
            std::array<char, 4096> text;
            const ssize_t length = readlinkat(folder, part.c_str(), text.data(), text.size());
            if (length < 0)
                return LastError();
            if (static_cast<size_t>(length) == text.size())
                return std::make_error_code(std::errc::filename_too_long);
            fs::path link(std::string(text.data(), static_cast<size_t>(length)));
            if (link.is_absolute())
            {
                if (!InsideDrive(link, drive, link))
                    return DriveError::LeadsOut;
                folders.resize(1);
            }
            Append(pending, link);
            continue;
        }
        if (pending.empty())
        {
            found = Found{std::move(folders.back()), part, true, info};
            return {};
        }
        if (!S_ISDIR(info.st_mode))
            return std::make_error_code(std::errc::not_a_directory);
        folders.emplace_back(openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folders.back().Get() < 0)
            return LastError();
    }
    return std::make_error_code(std::errc::is_a_directory);
}

int OpenFolder(const fs::path& folder)
{
    return open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

std::error_code FindFile(const fs::path& path, Found& found)
{
    return FindInDrive(path.parent_path(), Descriptor(OpenFolder(path.parent_path())), path.filename(), found);
}

std::chrono::system_clock::time_point ModificationTime(const struct stat& info)
{
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

int FolderOf(const FileWriteSteps::WriteTarget& target)
{
    return static_cast<int>(target.folder);
}

// A pulled stick's block device leaves the system even while its file
// system is still mounted; devices of no block device (tmpfs, FUSE) and a
// system without /sys tell nothing here.
bool BlockDevicePresent(dev_t device)
{
    if (major(device) == 0 || access("/sys/dev/block", F_OK) != 0)
        return true;
    const std::string entry = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    return access(entry.c_str(), F_OK) == 0;
}

}  // namespace

std::error_code FileWriteSteps::OpenDrive(const fs::path& drive, Handle& folder)
{
    folder = OpenFolder(drive);
    return folder >= 0 ? std::error_code() : LastError();
}

void FileWriteSteps::CloseDrive(Handle folder)
{
    close(static_cast<int>(folder));
}

// As LookAtDrive sees a folder by its path, here by the open folder: its
// parent on another device, or the folder its own parent, is a mount's root.
DrivePresence FileWriteSteps::LookAtHeldFolder(const fs::path&, Handle folder)
{
    const int fd = static_cast<int>(folder);
    struct stat version, self, parent;
    DrivePresence presence;
    presence.versionFile = fstatat(fd, kVersionFileName, &version, 0) == 0 && S_ISREG(version.st_mode);
    presence.mountPoint = fstat(fd, &self) == 0 && fstatat(fd, "..", &parent, 0) == 0 &&
                          (self.st_dev != parent.st_dev || self.st_ino == parent.st_ino);
    return presence;
}

bool FileWriteSteps::PathLeadsToHeldFolder(const fs::path& drive, Handle folder)
{
    struct stat held, now;
    return fstat(static_cast<int>(folder), &held) == 0 && stat(drive.empty() ? "." : drive.c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino && BlockDevicePresent(held.st_dev);
}

std::error_code FileWriteSteps::Resolve(const fs::path& drive, Handle folder, const fs::path& name, WriteTarget& target)
{
    Found found;
    if (const std::error_code error = FindInDrive(
            drive, Descriptor(fcntl(static_cast<int>(folder), F_DUPFD_CLOEXEC, 0)), name, found))
        return error;
    if (found.exists && S_ISDIR(found.info.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (found.exists && !S_ISREG(found.info.st_mode))
        return DriveError::NotRegular;
    // A rename needs only the folder to be writable; a file the user may
    // not write is still not theirs to replace.
    if (found.exists && faccessat(found.folder.Get(), found.name.c_str(), W_OK, 0) != 0)
        return LastError();
    target.folderPath = (drive / name).parent_path();
    target.name = found.name;
    target.exists = found.exists;
    target.size = found.exists ? static_cast<std::uintmax_t>(found.info.st_size) : 0;
    target.links = found.exists ? static_cast<std::uintmax_t>(found.info.st_nlink) : 1;
    target.folder = found.folder.Release();
    return {};
}

void FileWriteSteps::Release(WriteTarget& target)
{
    if (target.folder >= 0)
        close(FolderOf(target));
    target.folder = -1;
}

std::error_code FileWriteSteps::Create(const WriteTarget& target, const fs::path& name, Handle& handle, Handle& claim)
{
    Descriptor file(openat(FolderOf(target), name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.Get() < 0)
        return LastError();
    // Empty until it is locked, so that no run takes it for a leftover
    // meanwhile (RemoveAbandoned). A file system without locks still has the
    // process id in the name.
    Descriptor keeper(fcntl(file.Get(), F_DUPFD_CLOEXEC, 0));
    if (keeper.Get() >= 0 && flock(keeper.Get(), LOCK_EX | LOCK_NB) == 0)
        claim = keeper.Release();
    else if (keeper.Get() >= 0 && errno == EWOULDBLOCK)
    {
        // A run looking for leftovers holds it, and leaves it as it is
        // empty; this run writes only a file it holds.
        unlinkat(FolderOf(target), name.c_str(), 0);
        return std::make_error_code(std::errc::file_exists);
    }
    handle = file.Release();
    return {};
}

void FileWriteSteps::Unclaim(Handle claim)
{
    if (claim >= 0)
        close(static_cast<int>(claim));
}

// Asked of the open file: it may have changed since it was found.
std::error_code FileWriteSteps::OpenExisting(const WriteTarget& target, Handle& handle)
{
    Descriptor file(openat(FolderOf(target), target.name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        return LastError();
    struct stat info;
    if (fstat(file.Get(), &info) != 0)
        return LastError();
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (!S_ISREG(info.st_mode) || size != target.size)
        return DriveError::NotRegular;
    if (!RewritableInPlace(size, info.st_nlink, target.size))
        return DriveError::CardFull;
    handle = file.Release();
    return {};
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

void FileWriteSteps::CopyAttributes(const WriteTarget& target, Handle handle)
{
    struct stat info;
    if (!target.exists || fstatat(FolderOf(target), target.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    // The owner first: a change of owner may clear permission bits.
    if (fchown(static_cast<int>(handle), info.st_uid, info.st_gid) != 0)
    {
        // Only root may give a file away; the group alone may still be ours.
        [[maybe_unused]] const int group = fchown(static_cast<int>(handle), static_cast<uid_t>(-1), info.st_gid);
    }
    [[maybe_unused]] const int mode = fchmod(static_cast<int>(handle), info.st_mode & 0777);
}

std::error_code FileWriteSteps::Close(Handle handle)
{
    return Checked(close(static_cast<int>(handle)));
}

std::error_code FileWriteSteps::Replace(const WriteTarget& target, const fs::path& name)
{
    return Checked(renameat(FolderOf(target), name.c_str(), FolderOf(target), target.name.c_str()));
}

void FileWriteSteps::Remove(const WriteTarget& target, const fs::path& name)
{
    unlinkat(FolderOf(target), name.c_str(), 0);
}

std::vector<fs::path> FileWriteSteps::FolderNames(const WriteTarget& target)
{
    std::vector<fs::path> names;
    const int copy = openat(FolderOf(target), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* folder = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!folder)
    {
        if (copy >= 0)
            close(copy);
        return names;
    }
    while (const dirent* entry = readdir(folder))
        names.emplace_back(entry->d_name);
    closedir(folder);
    return names;
}

// The writer runs while its process does (one this user may not signal
// runs too), and holds its lock while it writes: a writer in another
// process namespace, or on another computer sharing the drive, is seen by
// the lock alone, and one that has just made its file and not yet locked it
// by the file being empty. An empty leftover takes no room.
void FileWriteSteps::RemoveAbandoned(const WriteTarget& target, const fs::path& name, std::uint64_t writer)
{
    if (writer > 0 && writer <= static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max()) &&
        (kill(static_cast<pid_t>(writer), 0) == 0 || errno == EPERM))
        return;
    const Descriptor file(
        openat(FolderOf(target), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened, named;
    if (file.Get() < 0 || flock(file.Get(), LOCK_EX | LOCK_NB) != 0 || fstat(file.Get(), &opened) != 0 ||
        !S_ISREG(opened.st_mode) || opened.st_size == 0)
        return;
    // Still the file that was locked, not one put under its name since.
    if (fstatat(FolderOf(target), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
        unlinkat(FolderOf(target), name.c_str(), 0);
}

// EINVAL and ENOTSUP are how file systems that cannot sync a folder answer;
// the new file is in place there as well as it can be.
std::error_code FileWriteSteps::SyncFolder(const WriteTarget& target)
{
    if (fsync(FolderOf(target)) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EOPNOTSUPP)
        return {};
    return LastError();
}

unsigned long CurrentProcessId()
{
    return static_cast<unsigned long>(getpid());
}

bool ReadFileHead(const fs::path& path, size_t maxBytes, std::vector<uint8_t>& out,
                  std::chrono::system_clock::time_point* modified)
{
    out.clear();
    Found found;
    if (FindFile(path, found) || !found.exists || !S_ISREG(found.info.st_mode))
        return false;
    // O_NONBLOCK: a named pipe put in the file's place since the look must
    // not hang start-up; O_NOFOLLOW: nor may a link put there.
    const Descriptor file(
        openat(found.folder.Get(), found.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0)
        return false;

    struct stat info;
    bool ok = fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode);
    std::array<uint8_t, 4096> chunk;
    while (ok && out.size() < maxBytes)
    {
        const size_t want = std::min(chunk.size(), maxBytes - out.size());
        const ssize_t got = read(file.Get(), chunk.data(), want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        out.insert(out.end(), chunk.data(), chunk.data() + got);
    }
    if (!ok)
        out.clear();
    else if (modified)
        *modified = ModificationTime(info);
    return ok;
}

// The C library's texts are in the locale's encoding.
wxString ReasonText(const std::error_code& error)
{
    return wxString(error.message());
}

}  // namespace kivora
