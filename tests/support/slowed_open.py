"""Waiting for a program that strace holds in one open
(`-e inject=openat:delay_enter=...`), so that a test can pull the camera's
card while the program waits there."""

import contextlib
import os
import time

# The number of openat in /proc/PID/syscall, by machine.
OPENAT = {"x86_64": "257", "aarch64": "56", "riscv64": "56", "ppc64le": "286", "s390x": "288", "i686": "295"}


def read_text(path):
    """The text of the file `path`, or None once it is gone."""
    with contextlib.suppress(OSError), open(path) as file:
        return file.read()
    return None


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
    last = {}
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            tasks = os.listdir(f"/proc/{pid}/task")
        except FileNotFoundError:
            raise AssertionError("the program ended before the slowed open") from None
        calls = {task: read_text(f"/proc/{pid}/task/{task}/syscall") for task in tasks}
        if any(call and call.split()[0] == OPENAT[os.uname().machine] and call == last.get(task)
               for task, call in calls.items()):
            return
        last = calls
        time.sleep(0.3)
    raise AssertionError("the program never waited in the slowed open")
