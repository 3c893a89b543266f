"""Waiting for a program that strace holds in one open
(`-e inject=openat:delay_enter=...`), so that a test can pull the camera's
card while the program waits there, or in one rename, so that another
writer can start meanwhile."""

import contextlib
import os
import subprocess
import time

# The number of openat in /proc/PID/syscall, by machine.
OPENAT = {"x86_64": "257", "aarch64": "56", "riscv64": "56", "ppc64le": "286", "s390x": "288", "i686": "295"}
RENAMEAT = {"x86_64": "264", "aarch64": "38", "riscv64": "276", "ppc64le": "293", "s390x": "295", "i686": "302"}


def read_text(path):
    """The text of the file `path`, or None once it is gone."""
    with contextlib.suppress(OSError), open(path) as file:
        return file.read()
    return None


def attach_strace(test, pid, *arguments):
    """Attaches strace with `arguments` to the running process `pid` until
    the end of `test`, or skips the test where strace may not attach."""
    strace = subprocess.Popen(["strace", "-p", str(pid), "-o", "/dev/null", *arguments], stderr=subprocess.PIPE,
                              text=True)
    test.addCleanup(strace.communicate)
    test.addCleanup(strace.terminate)
    said = strace.stderr.readline()
    if "attached" not in said:
        test.skipTest(f"strace cannot attach to kivora here: {said.strip()}")


def traced_program(strace, seconds=20):
    """The process id of the program that the running `strace` started."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and strace.poll() is None:
        for task in os.listdir(f"/proc/{strace.pid}/task"):
            children = (read_text(f"/proc/{strace.pid}/task/{task}/children") or "").split()
            if children:
                return int(children[0])
        time.sleep(0.05)
    raise AssertionError("strace started no program")


def wait_in_slow_open(pid, seconds=20):
    """Waits until a thread of the program `pid` has stayed in one openat,
    with the same arguments, for 0.3 s: no open takes that long but the one
    slowed down. The program works with the card on threads of its own."""
    wait_in_slow_call(pid, OPENAT, "open", seconds)


def wait_in_slow_rename(pid, seconds=20):
    """As wait_in_slow_open, for a renameat slowed down."""
    wait_in_slow_call(pid, RENAMEAT, "rename", seconds)


def threads_of(pid):
    """The thread ids of the process `pid`, none once it is gone."""
    with contextlib.suppress(OSError):
        return os.listdir(f"/proc/{pid}/task")
    return []


def wait_in_slow_call(pid, numbers, what, seconds):
    last = {}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        threads = threads_of(pid)
        calls = {thread: read_text(f"/proc/{pid}/task/{thread}/syscall") for thread in threads}
        if calls.get(str(pid)) is None:
            raise AssertionError(f"the program ended before the slowed {what}")
        for thread, call in calls.items():
            if call and call.split()[0] == numbers[os.uname().machine] and call == last.get(thread):
                return
        last = calls
        time.sleep(0.3)
    raise AssertionError(f"the program never waited in the slowed {what}")
