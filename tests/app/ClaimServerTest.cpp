// The drive's socket between the kivora that holds the drive and a later
// start: what is answered, and that no peer holds the holder up.
#include "app/ClaimServer.h"

#include "app/ClaimMessage.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivora
{
namespace
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What a later start allows the holder: the program's own wait.
constexpr auto answerTime = std::chrono::seconds(5);

// Runs `body` in a child as the user nobody, for root only: the other user
// on the socket. Its exit status; the child ends by an alarm if stuck.
int AsOtherUser(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
    {
        alarm(10);
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(99);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ClaimServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char name[] = "/tmp/kivora-socket-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        scratch = name;
        address.sun_family = AF_UNIX;
        const std::string path = (scratch / "drive.socket").native();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
    }
    void TearDown() override
    {
        server.reset();
        for (const int socket : peers)
            close(socket);
        std::error_code error;
        fs::remove_all(scratch, error);
    }

    // A holder that answers every request at once and keeps its tokens.
    void Serve()
    {
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, SOMAXCONN), 0);
        server = std::make_unique<ClaimServer>(listener,
                                               [this](const std::string& token, std::function<void()> answer) {
                                                   const std::lock_guard<std::mutex> hold(guard);
                                                   tokens.push_back(token);
                                                   answer();
                                               });
    }

    std::vector<std::string> Tokens()
    {
        const std::lock_guard<std::mutex> hold(guard);
        return tokens;
    }

    // A peer connected to the holder, which the test closes at its end.
    int Connect()
    {
        const int peer = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << strerror(errno);
        const timeval patience{10, 0};
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        peers.push_back(peer);
        return peer;
    }

    // What the holder answers `peer` before it closes the connection.
    static std::string Reply(int peer)
    {
        std::string reply;
        char buffer[64];
        ssize_t got;
        while ((got = recv(peer, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, got);
        // A connection closed with a line unread is reset.
        EXPECT_TRUE(got == 0 || errno == ECONNRESET) << "the holder keeps the connection: " << strerror(errno);
        return reply;
    }

    bool Ask(const std::string& token) { return AskHolder(address, token, Clock::now() + answerTime); }

    fs::path scratch;
    sockaddr_un address{};
    std::unique_ptr<ClaimServer> server;
    std::vector<int> peers;
    std::mutex guard;
    std::vector<std::string> tokens;
};

TEST_F(ClaimServerTest, ALaterStartsTokenIsTakenAndAnswered)
{
    Serve();
    EXPECT_TRUE(Ask("launcher-42_TIME1000"));
    EXPECT_TRUE(Ask(""));
    // A line in pieces is one request.
    const int peer = Connect();
    ASSERT_EQ(send(peer, "tok", 3, 0), 3);
    ASSERT_EQ(send(peer, "en\nmore", 7, 0), 7);
    EXPECT_EQ(Reply(peer), ClaimMessage::answer);
    EXPECT_EQ(Tokens(), (std::vector<std::string>{"launcher-42_TIME1000", "", "token"}));
}

TEST_F(ClaimServerTest, NothingButAStartsLineIsAnswered)
{
    Serve();
    const struct
    {
        const char* what;
        std::string sent;
    } cases[] = {
        {"a control character", std::string("tok\x01") + "en\n"},
        {"a zero byte", std::string("tok\0en\n", 7)},
        {"a line too long", std::string(ClaimMessage::lineLimit, 'a') + "\n"},
        {"no end of line before hanging up", "token"},
    };
    for (const auto& given : cases)
    {
        SCOPED_TRACE(given.what);
        const int peer = Connect();
        ASSERT_EQ(send(peer, given.sent.data(), given.sent.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(given.sent.size()));
        shutdown(peer, SHUT_WR);
        EXPECT_EQ(Reply(peer), "");
    }
    EXPECT_TRUE(Tokens().empty());
}

TEST_F(ClaimServerTest, SilentAndSlowPeersHoldNoStartUp)
{
    Serve();
    // More silent connections than are kept open, and one that sends a
    // byte every half second.
    std::vector<int> silent;
    for (std::size_t count = 0; count < ClaimServer::connectionLimit + 4; ++count)
        silent.push_back(Connect());
    const int slow = Connect();
    std::thread dripping([slow] {
        for (int byte = 0; byte < 6 && send(slow, "x", 1, MSG_NOSIGNAL) == 1; ++byte)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    EXPECT_TRUE(Ask("real"));
    dripping.join();
    EXPECT_EQ(Tokens(), std::vector<std::string>{"real"});
    // Each is closed in its turn, when its time is up or room is needed.
    for (const int peer : silent)
        EXPECT_EQ(Reply(peer), "");
    EXPECT_EQ(Reply(slow), "");
}

TEST_F(ClaimServerTest, AnotherUserIsNeitherAnsweredNorTold)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a second user needs root";
    // Where the other user may reach the socket, as no claim folder lets it.
    ASSERT_EQ(chmod(scratch.c_str(), 0777), 0);
    Serve();
    ASSERT_EQ(chmod(address.sun_path, 0777), 0);
    // A peer that does not look who listens, as AskHolder does.
    EXPECT_EQ(AsOtherUser([&] {
                  const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
                  if (connect(peer, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                      send(peer, "stolen\n", 7, MSG_NOSIGNAL) != 7)
                      return 2;
                  char reply[16];
                  return recv(peer, reply, sizeof reply, 0) > 0 ? 1 : 0;
              }),
              0);
    EXPECT_TRUE(Tokens().empty());
    server.reset();
    unlink(address.sun_path);

    // The other user's socket, in the holder's place: it would take any
    // line and answer as the holder does.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::thread other([&] {
        EXPECT_EQ(AsOtherUser([&] {
                      const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
                      if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                          chmod(address.sun_path, 0777) != 0 || listen(listener, 1) != 0)
                          return 2;
                      if (write(ready[1], "r", 1) != 1)
                          return 3;
                      const int peer = accept(listener, nullptr, nullptr);
                      char line[64];
                      const ssize_t got = recv(peer, line, sizeof line, 0);
                      send(peer, ClaimMessage::answer, sizeof ClaimMessage::answer - 1, MSG_NOSIGNAL);
                      return got > 0 ? 1 : 0;
                  }),
                  0)
            << "the token went to another user";
    });
    pollfd listening{ready[0], POLLIN, 0};
    EXPECT_EQ(poll(&listening, 1, 10000), 1) << "the other user's socket is not there";
    EXPECT_FALSE(Ask("token"));
    other.join();
    close(ready[0]);
    close(ready[1]);
}

}  // namespace
}  // namespace kivora
