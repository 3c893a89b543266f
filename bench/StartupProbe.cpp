// Starts a GUI program on the current X display and measures it from
// outside, as a user would see it:
//   startup-probe IDLE_SECONDS PROGRAM [ARGUMENTS...]
// prints one line "startup_ms peak_rss_kib idle_cpu_percent":
// - startup_ms: from just before the fork to the MapNotify event of the
//   program's first top-level window, received from the X server (the
//   probe listens for structure events on the root window, so there is no
//   polling interval in the figure; with no window manager, mapped means
//   viewable);
// - idle_cpu_percent: utime + stime of the whole process from
//   /proc/PID/stat over IDLE_SECONDS, counted from one second after the
//   window was mapped (so that the first paint is over);
// - peak_rss_kib: VmHWM from /proc/PID/status at the end of that time.
// The program is then killed. A negative IDLE_SECONDS kills it at the map,
// for start-up alone: the other two figures are then those of that moment.
// -2 and below end it there with SIGTERM instead and wait for it, so that
// a tool that runs the program, such as valgrind, writes its report.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "startup-probe: %s\n", why.c_str());
    std::exit(1);
}

// The _NET_WM_PID that the toolkit sets on its top-level windows.
long WindowPid(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// utime + stime of the process, in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces: state is
    // field 3, utime 14 and stime 15.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int number = 3; number <= 15 && fields >> field; ++number)
    {
        if (number == 14)
            utime = std::stol(field);
        if (number == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

long PeakRssKib(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key)
    {
        if (key == "VmHWM:")
        {
            long kib = 0;
            in >> kib;
            return kib;
        }
        in.ignore(1 << 20, '\n');
    }
    Fail("no VmHWM");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        Fail("usage: startup-probe IDLE_SECONDS PROGRAM [ARGUMENTS...]");
    const double idleSeconds = std::atof(argv[1]);

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the display");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0)
    {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execvp(argv[2], argv + 2);
        _exit(127);
    }

    Clock::time_point mapped;
    for (bool seen = false; !seen;)
    {
        while (!seen && XPending(display))
        {
            XEvent event;
            XNextEvent(display, &event);
            seen = event.type == MapNotify && WindowPid(display, event.xmap.window) == pid;
        }
        if (seen)
            mapped = Clock::now();
        else if (waitpid(pid, nullptr, WNOHANG) == pid)
            Fail(std::string(argv[2]) + " ended without showing a window");
        else if (Clock::now() - start > std::chrono::seconds(60))
            Fail(std::string(argv[2]) + " showed no window within a minute");
        else
        {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 100);
        }
    }

    const bool atMap = idleSeconds < 0;
    if (!atMap)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    const long ticksBefore = CpuTicks(pid);
    if (!atMap)
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    const long ticks = CpuTicks(pid) - ticksBefore;
    const long peak = PeakRssKib(pid);
    kill(pid, idleSeconds <= -2 ? SIGTERM : SIGKILL);
    waitpid(pid, nullptr, 0);

    const double startupMs = std::chrono::duration<double, std::milli>(mapped - start).count();
    const double cpuPercent = idleSeconds > 0 ? 100.0 * ticks / sysconf(_SC_CLK_TCK) / idleSeconds : 0;
    std::printf("%.1f %ld %.3f\n", startupMs, peak, cpuPercent);
    XCloseDisplay(display);
    return 0;
}
