// The POSIX side of one dialog per drive: the first kivora holds a lock on
// a file named after the drive and listens on a local socket beside it;
// a later start finds the lock taken and asks through the socket. The
// kernel lets go of a killed run's lock, so the socket it leaves behind
// is taken over by the next start.
#include "app/DriveInstance.h"

#include "app/StartupToken.h"
#include "device/CameraFiles.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/msgout.h>
#include <wx/toplevel.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kivora
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{

// The first's answer once its window is brought forward.
constexpr char answer[] = "raised\n";
// A token is a few dozen characters; anything longer is no later start's.
constexpr std::size_t tokenLimit = 4096;

// $XDG_RUNTIME_DIR/kivora, the session's own; without it kivora-UID in
// $TMPDIR or /tmp.
fs::path ClaimFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return fs::path(runtime) / "kivora";
    const char* temporary = std::getenv("TMPDIR");
    return fs::path(temporary && temporary[0] == '/' ? temporary : "/tmp") / ("kivora-" + std::to_string(geteuid()));
}

// Makes the folder, or takes it when it is the user's own and closed to
// everyone else, not a link: in a shared /tmp another user may have made
// it first. Gives why it cannot be used, or nothing.
std::optional<wxString> MakePrivate(const fs::path& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return wxString(std::strerror(errno));
    struct stat status;
    if (lstat(folder.c_str(), &status) != 0)
        return wxString(std::strerror(errno));
    if (!S_ISDIR(status.st_mode) || status.st_uid != geteuid() || (status.st_mode & 077) != 0)
        return wxString("not a folder of the user's own that only the user may enter");
    return std::nullopt;
}

std::optional<sockaddr_un> SocketAddress(const fs::path& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    return address;
}

// The desktop's token for this start: XDG activation on Wayland, startup
// notification on X11. Read before the toolkit starts, which takes it.
std::string ActivationToken()
{
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* token = std::getenv(name); token && token[0])
        {
            const std::size_t length = std::strcspn(token, "\n");
            return length < tokenLimit ? std::string(token, length) : std::string();
        }
    return {};
}

// Waits until `socket` has something to read, at most until `deadline`.
bool Readable(int socket, Clock::time_point deadline)
{
    pollfd wait{socket, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return poll(&wait, 1, std::max<int>(0, static_cast<int>(left.count()))) == 1;
}

// Asks the kivora listening at `address` to bring its window forward,
// handing it this start's token; true once it says it has.
bool AskFirst(const sockaddr_un& address, const std::string& token, Clock::time_point deadline)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return false;
    const std::string request = token + "\n";
    std::string reply;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
    {
        char buffer[sizeof answer];
        while (reply.size() < sizeof answer - 1 && Readable(socket, deadline))
        {
            const ssize_t got = recv(socket, buffer, sizeof answer - 1 - reply.size(), 0);
            if (got <= 0)
                break;
            reply.append(buffer, got);
        }
    }
    close(socket);
    return reply == answer;
}

// With the later start's token, so that the desktop lets the window take
// the focus.
void BringToFront(const std::string& token)
{
    auto* window = wxDynamicCast(wxTheApp->GetTopWindow(), wxTopLevelWindow);
    if (!window || !window->IsShown())
        return;
    TakeStartupToken(window, token);
    window->Raise();
    // Where the desktop keeps the focus from it nonetheless, the window
    // asks to be noticed in the task bar.
    window->RequestUserAttention(wxUSER_ATTENTION_INFO);
}

// Better a second dialog than none.
void ReportUnchecked(const fs::path& folder, const wxString& why)
{
    wxMessageOutput::Get()->Printf("Cannot tell whether kivora shows this drive already: %s: %s\n", PathText(folder),
                                   why);
}

}  // namespace

struct DriveInstance::Hold : wxEventLoopSourceHandler
{
    int lock = -1;
    int listener = -1;
    fs::path socketPath;
    wxEventLoopSource* source = nullptr;

    ~Hold() override
    {
        delete source;
        // The socket goes before the lock, so that the next first start
        // never finds a live one to take over.
        if (listener >= 0)
        {
            unlink(socketPath.c_str());
            close(listener);
        }
        if (lock >= 0)
            close(lock);
    }

    // A later start: its token, one line, comes right after it connects.
    void OnReadWaiting() override
    {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        const timeval patience{1, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        std::string token;
        char buffer[256];
        while (token.find('\n') == std::string::npos && token.size() < tokenLimit)
        {
            const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            token.append(buffer, got);
        }
        const std::size_t end = token.find('\n');
        if (end != std::string::npos)
        {
            BringToFront(token.substr(0, end));
            send(connection, answer, sizeof answer - 1, MSG_NOSIGNAL);
        }
        close(connection);
    }
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}
};

DriveInstance::DriveInstance(const fs::path& drive)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(drive, error);
    const std::string key = DriveInstanceKey((error ? drive.lexically_normal() : canonical).native());
    const fs::path folder = ClaimFolder();
    auto claim = std::make_unique<Hold>();
    claim->socketPath = folder / (key + ".socket");
    const std::optional<sockaddr_un> address = SocketAddress(claim->socketPath);
    std::optional<wxString> unusable = address ? MakePrivate(folder) : wxString("the name is too long");
    if (!unusable)
    {
        claim->lock = open((folder / (key + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (claim->lock < 0)
            unusable = wxString(std::strerror(errno));
    }
    if (unusable)
    {
        ReportUnchecked(folder, *unusable);
        return;
    }

    const std::string token = ActivationToken();
    endStatus = ClaimOrAskFirst(
        drive, [&] { return flock(claim->lock, LOCK_EX | LOCK_NB) == 0; },
        [&](Clock::time_point deadline) { return AskFirst(*address, token, deadline); });
    if (endStatus)
        return;

    // A killed first leaves its socket behind; its lock, now ours, says
    // that no one listens there.
    unlink(claim->socketPath.c_str());
    claim->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (claim->listener < 0 ||
        bind(claim->listener, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
        listen(claim->listener, 8) != 0)
    {
        ReportUnchecked(folder, std::strerror(errno));
        return;
    }
    hold = std::move(claim);
}

DriveInstance::~DriveInstance() = default;

void DriveInstance::AnswerLaterStarts()
{
    if (hold && !hold->source)
        hold->source = wxEventLoopBase::AddSourceForFD(hold->listener, hold.get(), wxEVENT_SOURCE_INPUT);
}

}  // namespace kivora
