#include "app/ClaimFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kivora
{

namespace fs = std::filesystem;

namespace
{

constexpr char lockEnding[] = ".lock";
constexpr char socketEnding[] = ".socket";

// An absolute path from the variable `name`, or nothing.
std::optional<fs::path> AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value && value[0] == '/')
        return fs::path(value);
    return std::nullopt;
}

fs::path HomeFolder()
{
    if (const std::optional<fs::path> home = AbsoluteVariable("HOME"))
        return *home;
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_dir ? fs::path(user->pw_dir) : fs::path("/");
}

// Whether the descriptors `lock` and the entry `name` in `folder` are the
// same file: a run that let go of a lock removed it first, and a lock on a
// removed file is no one's claim.
bool StillNamed(int folder, const std::string& name, int lock)
{
    struct stat held;
    struct stat named;
    return fstat(lock, &held) == 0 && fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Locks the open lock file `lock` of `name` unless another run holds it:
// the descriptor, or -1 with errno set, `lock` then closed.
int LockOpened(int folder, const std::string& name, int lock)
{
    if (lock < 0)
        return -1;
    if (flock(lock, LOCK_EX | LOCK_NB) == 0)
    {
        if (StillNamed(folder, name, lock))
            return lock;
        errno = EWOULDBLOCK;
    }
    const int error = errno;
    close(lock);
    errno = error;
    return -1;
}

}  // namespace

fs::path ClaimFolder::UsersFolder()
{
    if (const std::optional<fs::path> runtime = AbsoluteVariable("XDG_RUNTIME_DIR"))
        return *runtime / "kivora";
    return AbsoluteVariable("XDG_CACHE_HOME").value_or(HomeFolder() / ".cache") / "kivora" / "claims";
}

ClaimFolder::ClaimFolder(const fs::path& path) : path(path)
{
    // The cache folder may be missing yet, in a new home. The folders above
    // need no check: only the claim folder's own owner and mode count once
    // it is open.
    std::error_code ignored;
    fs::create_directories(path.parent_path(), ignored);
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    {
        unusable = std::strerror(errno);
        return;
    }
    folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat status;
    if (folder < 0 && errno != ELOOP && errno != ENOTDIR)
        unusable = std::strerror(errno);
    else if (folder < 0 || fstat(folder, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 077) != 0)
        unusable = "not a folder of the user's own that only the user may enter";
    if (unusable && folder >= 0)
    {
        close(folder);
        folder = -1;
    }
}

ClaimFolder::~ClaimFolder()
{
    if (folder >= 0)
        close(folder);
}

int ClaimFolder::TryLock(const std::string& key) const
{
    const std::string name = key + lockEnding;
    return LockOpened(folder, name, openat(folder, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
}

void ClaimFolder::Release(const std::string& key, int lock) const
{
    RemoveSocket(key);
    unlinkat(folder, (key + lockEnding).c_str(), 0);
    close(lock);
}

void ClaimFolder::RemoveLeftovers() const
{
    // A description of its own, read from its start.
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(listing < 0 ? nullptr : fdopendir(listing), closedir);
    if (!entries)
    {
        if (listing >= 0)
            close(listing);
        return;
    }
    while (const dirent* entry = readdir(entries.get()))
    {
        const std::string name = entry->d_name;
        const std::size_t stem = name.size() - (sizeof lockEnding - 1);
        if (name.size() <= sizeof lockEnding - 1 || name.compare(stem, std::string::npos, lockEnding) != 0)
            continue;
        const int lock = LockOpened(folder, name, openat(folder, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (lock >= 0)
            Release(name.substr(0, stem), lock);
    }
}

sockaddr_un ClaimFolder::SocketAddress(const std::string& key) const
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s%s", folder, key.c_str(),
                  socketEnding);
    return address;
}

void ClaimFolder::RemoveSocket(const std::string& key) const
{
    unlinkat(folder, (key + socketEnding).c_str(), 0);
}

}  // namespace kivora
