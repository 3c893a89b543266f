"""Looks into a mount that does not answer, for the tests of the real
program: strace holds every file call on the named files for a minute
before it begins, as a stopped FUSE daemon or a stuck card reader holds
them in the kernel.

strace keeps holding such a call in a program that exits, so the program
ends only once strace is sent away: release() does that as soon as the
program's main thread has ended."""

import os
import signal
import time

HELD_SECONDS = 60


def held_calls(files, seconds=HELD_SECONDS, calls="%file"):
    """The command that runs the program with the `calls` (strace's names
    of system calls) on `files` held for `seconds` each, on every file when
    none is named; a slow mount rather than a stuck one for a fraction of a
    second. With -D strace is a detached grandchild: the program keeps its
    own process, and with it its process id and exit status."""
    paths = [argument for file in files for argument in ("-P", file)]
    return ["strace", "-D", "-f", "--seccomp-bpf", "-qq", "-o", "/dev/null", *paths, "-e", f"trace={calls}",
            "-e", f"inject={calls}:delay_enter={round(seconds * 1_000_000)}"]


def without_leak_check(environment):
    """The environment for a sanitized build: LeakSanitizer cannot look at
    a process that strace traces, and says so instead of checking."""
    options = [option for option in environment.get("ASAN_OPTIONS", "").split(":") if option]
    return {**environment, "ASAN_OPTIONS": ":".join([*options, "detect_leaks=0"])}


def without_strace_notes(errors):
    """Standard error without what strace itself says there."""
    return "".join(line for line in errors.splitlines(keepends=True) if not line.startswith("strace: "))


def _status(pid):
    with open(f"/proc/{pid}/status", encoding="utf-8") as status:
        return dict(line.rstrip("\n").split(":\t", 1) for line in status if ":\t" in line)


def release(process, seconds):
    """Waits at most `seconds` for the main thread of `process`, started
    with held_calls, to end, then sends its strace away, so that the process
    ends too. Gives whether the main thread had ended by then."""
    deadline = time.monotonic() + seconds
    tracer = None
    while True:
        try:
            status = _status(process.pid)
        except FileNotFoundError:
            ended = True
            break
        tracer = int(status.get("TracerPid", "0")) or tracer
        # A main thread that has ended waits as a zombie for the others.
        ended = status["State"].startswith("Z")
        if ended or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    try:
        with open(f"/proc/{tracer}/comm", encoding="utf-8") as name:
            if name.read().strip() == "strace":
                os.kill(tracer, signal.SIGKILL)
    except (FileNotFoundError, ProcessLookupError):
        pass
    return ended
