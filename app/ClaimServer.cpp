#include "app/ClaimServer.h"

#include "app/ClaimMessage.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <vector>

namespace kivora
{

using Clock = std::chrono::steady_clock;

namespace
{

// A later start that has connected and not yet said its line.
struct Connection
{
    int socket;
    Clock::time_point deadline;
    ClaimMessage message;
};

bool SameUser(int socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == geteuid();
}

// Milliseconds from now to `deadline`, for poll.
int Timeout(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
}

// Reads what `connection` has sent so far, never waiting; the message's
// state, Refused too when the peer has hung up or failed.
ClaimMessage::State ReadWaiting(Connection& connection)
{
    char buffer[512];
    while (true)
    {
        const ssize_t got = recv(connection.socket, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return connection.message.Now();
        if (got <= 0)
            return ClaimMessage::State::Refused;
        if (connection.message.Add(buffer, got) != ClaimMessage::State::Reading)
            return connection.message.Now();
    }
}

// The answer to the start on `socket`, which it closes once it is gone.
std::function<void()> Answer(int socket)
{
    const std::shared_ptr<int> open(new int(socket), [](int* connection) {
        close(*connection);
        delete connection;
    });
    return [open] { send(*open, ClaimMessage::answer, sizeof ClaimMessage::answer - 1, MSG_NOSIGNAL); };
}

// Waits until `socket` has something to read, at most until `deadline`.
bool Readable(int socket, Clock::time_point deadline)
{
    pollfd wait{socket, POLLIN, 0};
    return poll(&wait, 1, Timeout(deadline)) == 1;
}

}  // namespace

ClaimServer::ClaimServer(int listener, Request request) : listener(listener), request(std::move(request))
{
    if (pipe2(stop, O_CLOEXEC) == 0)
        thread = std::thread([this] { Serve(); });
}

ClaimServer::~ClaimServer()
{
    // The thread wakes when the pipe's other end closes.
    if (stop[1] >= 0)
        close(stop[1]);
    if (thread.joinable())
        thread.join();
    if (stop[0] >= 0)
        close(stop[0]);
    close(listener);
}

void ClaimServer::Serve()
{
    std::deque<Connection> connections;
    std::vector<pollfd> waits;
    while (true)
    {
        waits.assign({{stop[0], POLLIN, 0}, {listener, POLLIN, 0}});
        for (const Connection& connection : connections)
            waits.push_back({connection.socket, POLLIN, 0});
        // The oldest connection's time runs out first.
        if (poll(waits.data(), waits.size(), connections.empty() ? -1 : Timeout(connections.front().deadline)) < 0 &&
            errno != EINTR)
            break;
        if (waits[0].revents)
            break;

        // A complete request is handed on with its connection; a refused
        // or late one is closed.
        const Clock::time_point now = Clock::now();
        const auto stays = [&](Connection& connection, bool readable) {
            const ClaimMessage::State state = readable ? ReadWaiting(connection) : connection.message.Now();
            if (state == ClaimMessage::State::Complete)
                request(connection.message.Token(), Answer(connection.socket));
            else if (state == ClaimMessage::State::Refused || now >= connection.deadline)
                close(connection.socket);
            return state == ClaimMessage::State::Reading && now < connection.deadline;
        };
        std::deque<Connection> open;
        for (std::size_t index = 0; index < connections.size(); ++index)
            if (stays(connections[index], waits[index + 2].revents != 0))
                open.push_back(std::move(connections[index]));
        connections.swap(open);

        if (!(waits[1].revents & POLLIN))
            continue;
        for (std::size_t accepted = 0; accepted < connectionLimit; ++accepted)
        {
            const int socket = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (socket < 0)
                break;
            if (!SameUser(socket))
            {
                close(socket);
                continue;
            }
            // A start says its line at once: the oldest has waited longest.
            if (connections.size() == connectionLimit)
            {
                close(connections.front().socket);
                connections.pop_front();
            }
            connections.push_back({socket, now + patience, {}});
        }
    }
    for (const Connection& connection : connections)
        close(connection.socket);
}

bool AskHolder(const sockaddr_un& address, const std::string& token, Clock::time_point deadline)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    const std::string request = ClaimMessage::Request(token);
    std::string reply;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && SameUser(socket) &&
        send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
    {
        constexpr std::size_t answerSize = sizeof ClaimMessage::answer - 1;
        char buffer[answerSize];
        while (reply.size() < answerSize && Readable(socket, deadline))
        {
            const ssize_t got = recv(socket, buffer, answerSize - reply.size(), 0);
            if (got <= 0)
                break;
            reply.append(buffer, got);
        }
    }
    close(socket);
    return reply == ClaimMessage::answer;
}

}  // namespace kivora
