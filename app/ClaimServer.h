// The two ends of the drive's socket: the kivora that holds the drive
// answers there, on a thread of its own, and a later start asks there. Each
// end talks only to a process of the same user. No peer, slow, silent or
// hostile, holds up the holder's window: reads never wait, a connection
// has a second to say its line, and only so many are open at once.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace kivora
{

class ClaimServer
{
public:
    // What the holder does with a later start's token; calling `answer`,
    // from any thread, tells that start that its request has been met.
    using Request = std::function<void(const std::string& token, std::function<void()> answer)>;

    static constexpr std::size_t connectionLimit = 16;
    static constexpr std::chrono::seconds patience{1};

    // Serves `listener`, a listening local socket that it takes over; each
    // complete request goes to `request`, on the server's thread.
    ClaimServer(int listener, Request request);
    // Stops the thread and closes the socket and its connections.
    ~ClaimServer();
    ClaimServer(const ClaimServer&) = delete;
    ClaimServer& operator=(const ClaimServer&) = delete;

private:
    void Serve();

    int listener;
    Request request;
    // Closing its write end stops the thread.
    int stop[2] = {-1, -1};
    std::thread thread;
};

// Asks the holder listening at `address` to bring its window forward,
// handing it `token`; true once it says it has, by `deadline`. A socket
// another user listens on is never told anything.
bool AskHolder(const sockaddr_un& address, const std::string& token, std::chrono::steady_clock::time_point deadline);

}  // namespace kivora
