// The folder where each kivora that shows a drive keeps a lock file and a
// socket named after the drive's key. It is opened once and everything in
// it is reached through that descriptor, so that no one who can rename a
// folder above it can swap another in between the check and the use.
#pragma once

#include <sys/un.h>

#include <filesystem>
#include <optional>
#include <string>

namespace kivora
{

class ClaimFolder
{
public:
    // $XDG_RUNTIME_DIR/kivora, the session's own; without that variable
    // kivora/claims in the user's cache folder ($XDG_CACHE_HOME, or
    // ~/.cache), where no other user can make it first.
    static std::filesystem::path UsersFolder();

    // Opens `path`, making it where it is missing, and takes it only when it
    // is a folder, no link, of the effective user's own that nobody else may
    // enter, read or write.
    explicit ClaimFolder(const std::filesystem::path& path);
    ~ClaimFolder();
    ClaimFolder(const ClaimFolder&) = delete;
    ClaimFolder& operator=(const ClaimFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }
    // Why the folder cannot be used; nothing once it is open.
    const std::optional<std::string>& Unusable() const { return unusable; }

    // Locks the lock file of `key`, making it where missing: its descriptor,
    // or -1 with errno EWOULDBLOCK while another run holds it (or has just
    // replaced it), or another errno when it cannot be had.
    int TryLock(const std::string& key) const;
    // Removes the socket and the lock file of `key`, whose lock `lock`
    // holds, and then lets go of the lock.
    void Release(const std::string& key, int lock) const;
    // Removes what runs that were killed left behind: every lock file no
    // run holds, with its socket.
    void RemoveLeftovers() const;

    // The address of the socket of `key`, reached through the folder's
    // descriptor and therefore short, however long the folder's path.
    sockaddr_un SocketAddress(const std::string& key) const;
    // Removes the socket of `key`.
    void RemoveSocket(const std::string& key) const;

private:
    std::filesystem::path path;
    std::optional<std::string> unusable;
    int folder = -1;
};

}  // namespace kivora
