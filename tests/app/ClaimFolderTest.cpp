// The claim folder: where it is, which folder it takes, and the lock files
// and sockets it keeps.
#include "app/ClaimFolder.h"

#include "../support/ScopedVariable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;

// Fixture that gives a test its own empty folder under /tmp and deletes it afterwards, so claims
// made by one test can't be seen by another or by a running program.
class ClaimFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array, copied to
        // scratch after the call.
        char name[] = "/tmp/kivora-claim-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        scratch = name;
    }
    void TearDown() override
    {
        std::error_code error;
        // The error_code overload reports a failed removal instead of throwing out of TearDown.
        fs::remove_all(scratch, error);
    }

    std::set<std::string> Entries(const fs::path& folder) const
    {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename());
        return names;
    }

    // Binds a socket at `address`; its descriptor.
    static int Listen(const sockaddr_un& address)
    {
        // Binding alone creates the socket's file, which is what the tests look for; nothing
        // connects, so listen() isn't called. Closing the descriptor leaves that file in the
        // folder.
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << strerror(errno);
        return listener;
    }

    fs::path scratch;
};

TEST_F(ClaimFolderTest, TheSessionsFolderOrTheUsersCacheFolder)
{
    // A row's variables are tried from left to right. In the last row "run" and "cache" don't
    // start with a slash, so both are passed over and the home folder decides.
    const struct
    {
        const char* what;
        const char* runtime;
        const char* cache;
        const char* home;
        const char* folder;
    } cases[] = {
        {"a session", "/run/user/1000", "/cache", "/home/u", "/run/user/1000/kivora"},
        {"no session: the cache folder", "", "/cache", "/home/u", "/cache/kivora/claims"},
        {"no cache folder named: the home's", "", "", "/home/u", "/home/u/.cache/kivora/claims"},
        {"relative names are no one's", "run", "cache", "/home/u", "/home/u/.cache/kivora/claims"},
    };
    for (const auto& given : cases)
    {
        SCOPED_TRACE(given.what);
        const ScopedVariable runtime("XDG_RUNTIME_DIR", given.runtime);
        const ScopedVariable cache("XDG_CACHE_HOME", given.cache);
        const ScopedVariable home("HOME", given.home);
        EXPECT_EQ(ClaimFolder::UsersFolder(), fs::path(given.folder));
    }
}

TEST_F(ClaimFolderTest, MadeWhereMissingForTheUserAlone)
{
    // With no umask the mode found below is the one the code asked for: a folder requested as 0777
    // would show up as 0777. The mask belongs to the whole process, so it is put back before an
    // assertion can leave the test.
    const mode_t mask = umask(0);
    const fs::path path = scratch / "cache" / "kivora" / "claims";
    const ClaimFolder folder(path);
    umask(mask);
    EXPECT_FALSE(folder.Unusable());
    struct stat status;
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 040700
    // becomes 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
}

TEST_F(ClaimFolderTest, TakesOnlyAFolderOfTheUsersOwnClosedToOthers)
{
    const fs::path target = scratch / "target";
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    // Any bit for the group or others opens it to them.
    for (const mode_t mode : {0700, 0701, 0702, 0704, 0710, 0720, 0740, 0703, 0777})
    {
        SCOPED_TRACE(std::to_string(mode));
        const fs::path path = scratch / ("mode-" + std::to_string(mode));
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
        // mkdir's mode is cut by the umask, chmod's is not. Under a umask of 022, mkdir with 0702
        // would give 0700 and the case would test nothing.
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        EXPECT_EQ(ClaimFolder(path).Unusable().has_value(), mode != 0700);
    }

    // The target is still a good 0700 folder here, so a refusal can come only from the link. That
    // is why its owner is changed last.
    ASSERT_EQ(symlink(target.c_str(), (scratch / "link").c_str()), 0);
    EXPECT_TRUE(ClaimFolder(scratch / "link").Unusable()) << "a link to a good folder";
    ASSERT_EQ(close(open((scratch / "file").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    EXPECT_TRUE(ClaimFolder(scratch / "file").Unusable()) << "a file";
    EXPECT_TRUE(ClaimFolder(scratch / "file" / "kivora").Unusable()) << "below a file";

    // The skip leaves the test at this point, after the checks that need no root have run.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(ClaimFolder(target).Unusable()) << "another user's";
}

TEST_F(ClaimFolderTest, WorksInTheFolderItOpenedWhereverItsNameLeads)
{
    const fs::path path = scratch / "claims";
    const ClaimFolder folder(path);
    ASSERT_FALSE(folder.Unusable());
    // Someone who may rename the folders above puts another in its place.
    ASSERT_EQ(rename(path.c_str(), (scratch / "opened").c_str()), 0);
    // The old name now leads to a different folder that would pass the checks too, so going back
    // to the path would put the files here unnoticed.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);

    const int lock = folder.TryLock("drive-1");
    ASSERT_GE(lock, 0) << strerror(errno);
    const int listener = Listen(folder.SocketAddress("drive-1"));
    EXPECT_EQ(Entries(scratch / "opened"), (std::set<std::string>{"drive-1.lock", "drive-1.socket"}));
    EXPECT_TRUE(Entries(path).empty());
    close(listener);
    folder.Release("drive-1", lock);
}

TEST_F(ClaimFolderTest, TheSocketsNameIsShortInAFolderOfAnyLength)
{
    fs::path path = scratch;
    // Six levels of 60 letters and a slash add 366 characters, far past the 108 bytes Linux has
    // for a socket's path, while a single name stays under the 255-byte limit.
    for (int level = 0; level < 6; ++level)
        path /= std::string(60, 'a' + level);
    const ClaimFolder folder(path);
    ASSERT_FALSE(folder.Unusable());
    const int listener = Listen(folder.SocketAddress("drive-0123456789abcdef"));
    EXPECT_EQ(Entries(path), std::set<std::string>{"drive-0123456789abcdef.socket"});
    close(listener);
}

TEST_F(ClaimFolderTest, OneHolderPerLockUntilItLetsGoAndRemovesItsFiles)
{
    const ClaimFolder folder(scratch / "claims");
    const int first = folder.TryLock("drive-1");
    ASSERT_GE(first, 0);
    const int listener = Listen(folder.SocketAddress("drive-1"));
    // Cleared so that the value checked below comes from the refused lock.
    errno = 0;
    // The second try comes from the same process, so the lock must belong to the open file, as
    // flock's does. A POSIX record lock would be granted again here.
    EXPECT_EQ(folder.TryLock("drive-1"), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    const int other = folder.TryLock("drive-2");
    EXPECT_GE(other, 0) << "another drive has its own";

    close(listener);
    folder.Release("drive-1", first);
    // Release has to remove the socket's file as well as the lock's, and leave the other drive's
    // alone.
    EXPECT_EQ(Entries(scratch / "claims"), std::set<std::string>{"drive-2.lock"});
    const int again = folder.TryLock("drive-1");
    EXPECT_GE(again, 0);
    folder.Release("drive-1", again);
    folder.Release("drive-2", other);
    EXPECT_TRUE(Entries(scratch / "claims").empty());
}

TEST_F(ClaimFolderTest, LeftoversOfKilledRunsGoAndHeldClaimsStay)
{
    const fs::path path = scratch / "claims";
    const ClaimFolder folder(path);
    const int held = folder.TryLock("drive-held");
    const int listener = Listen(folder.SocketAddress("drive-held"));
    // A killed run's files: its lock file, no one's now, and its socket.
    close(folder.TryLock("drive-killed"));
    close(Listen(folder.SocketAddress("drive-killed")));
    // A file that is neither a lock nor a socket must survive the clearing.
    ASSERT_EQ(close(open((path / "notes.txt").c_str(), O_CREAT | O_WRONLY, 0600)), 0);

    folder.RemoveLeftovers();
    EXPECT_EQ(Entries(path), (std::set<std::string>{"drive-held.lock", "drive-held.socket", "notes.txt"}));
    close(listener);
    folder.Release("drive-held", held);
}

}  // namespace
}  // namespace kivora
