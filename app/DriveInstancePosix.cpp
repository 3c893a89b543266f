// The POSIX side of one dialog per drive: the first kivora holds a lock on
// a file named after the drive and listens on a local socket beside it, in
// the user's claim folder; a later start finds the lock taken and asks
// through the socket. The kernel lets go of a killed run's lock, so the
// socket it leaves behind is taken over by the next start.
#include "app/DriveInstance.h"

#include "app/ClaimFolder.h"
#include "app/ClaimMessage.h"
#include "app/ClaimServer.h"
#include "app/StartupToken.h"
#include "device/CameraFiles.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>
#include <wx/toplevel.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kivora
{

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace
{

// The drive's key: its folder with every link resolved, so that a start
// through a link finds the dialog opened by the folder's own name, and the
// machine's name, as a cache folder may be one home shared by several.
std::string Key(const fs::path& drive)
{
    std::error_code error;
    const fs::path canonical = fs::canonical(drive, error);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return DriveInstanceKey(std::string(host) + '\n' + (error ? drive.lexically_normal() : canonical).native());
}

// The desktop's token for this start: XDG activation on Wayland, startup
// notification on X11. Read before the toolkit starts, which takes it.
std::string ActivationToken()
{
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const char* token = std::getenv(name); token && token[0])
            return ClaimMessage::IsToken(token) ? token : std::string();
    return {};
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

}  // namespace

// The drive's lock file, its socket and the server on it; without a lock,
// why the drive could not be claimed.
struct DriveInstance::Claim
{
    ClaimFolder folder{ClaimFolder::UsersFolder()};
    std::string key;
    int lock = -1;
    int listener = -1;
    std::unique_ptr<ClaimServer> server;
    wxString unclaimed;

    ~Claim()
    {
        if (server)
            server.reset();
        else if (listener >= 0)
            close(listener);
        if (lock >= 0)
        {
            folder.Release(key, lock);
            folder.RemoveLeftovers();
        }
    }

    // Better a second dialog than none.
    void ReportUnclaimed(const wxString& why)
    {
        unclaimed = wxString::Format("Cannot tell whether kivora shows this drive already: %s: %s",
                                     PathText(folder.Path()), why);
        wxMessageOutput::Get()->Printf("%s\n", unclaimed);
    }
};

DriveInstance::DriveInstance(const fs::path& drive) : claim(std::make_unique<Claim>())
{
    if (claim->folder.Unusable())
    {
        claim->ReportUnclaimed(*claim->folder.Unusable());
        return;
    }
    claim->key = Key(drive);
    const sockaddr_un address = claim->folder.SocketAddress(claim->key);
    const std::string token = ActivationToken();
    // A lock file that cannot be had at all ends the wait as well.
    int error = 0;
    endStatus = ClaimOrAskFirst(
        drive,
        [&] {
            claim->lock = claim->folder.TryLock(claim->key);
            error = claim->lock < 0 && errno != EWOULDBLOCK ? errno : 0;
            return claim->lock >= 0 || error != 0;
        },
        [&](Clock::time_point deadline) { return AskHolder(address, token, deadline); });
    if (endStatus)
        return;
    if (error)
    {
        claim->ReportUnclaimed(std::strerror(error));
        return;
    }

    // A killed first leaves its socket behind; its lock, now ours, says
    // that no one listens there.
    claim->folder.RemoveSocket(claim->key);
    claim->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (claim->listener < 0 ||
        bind(claim->listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(claim->listener, SOMAXCONN) != 0)
    {
        claim->ReportUnclaimed(std::strerror(errno));
        // A lock without a socket would keep later starts waiting for an
        // answer that never comes: they find the drive free instead.
        claim->folder.Release(claim->key, claim->lock);
        claim->lock = -1;
        if (claim->listener >= 0)
            close(claim->listener);
        claim->listener = -1;
    }
}

DriveInstance::~DriveInstance() = default;

void DriveInstance::AnswerLaterStarts()
{
    if (!claim->unclaimed.empty())
    {
        if (!isatty(STDERR_FILENO))
            wxMessageBox(claim->unclaimed, "kivora", wxOK | wxICON_WARNING | wxCENTRE);
        claim->unclaimed.clear();
        return;
    }
    if (claim->server || claim->listener < 0)
        return;
    claim->server = std::make_unique<ClaimServer>(claim->listener,
                                                  [](const std::string& token, std::function<void()> answer) {
                                                      wxTheApp->CallAfter([token, answer] {
                                                          BringToFront(token);
                                                          answer();
                                                      });
                                                  });
}

}  // namespace kivora
