#!/usr/bin/env python3
"""kivora.exe under Wine, as a user runs it on Windows: a camera drive
named in two scripts, the dialog found by its title, OK with the keyboard,
the success box answered, and CONFIG.BIN read back.

Runs on the display in DISPLAY (scripts/test-windows.sh starts CTest under
xvfb-run); --wine names the script that runs a Windows program."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WAIT_SECONDS = 60
POLL_SECONDS = 0.2
DRIVE_NAME = "Kämera 相机"
# VER.BIN's settings: resolution, frame rate, record time, flags
# (timestamp on), indicator light off.
CAMERA_SETTINGS = [0, 2, 1, 1, 0]
VERSION_RECORD_SIZE = 32

options = None


def windows_path(path):
    """The path as Wine's Z: drive shows it."""
    return "Z:" + path.replace("/", "\\")


def visible_windows():
    """Window ids and titles, as xdotool sees them."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                           capture_output=True, text=True).stdout.split()
    titles = {}
    for window in found:
        name = subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True)
        if name.returncode == 0:
            titles[window] = name.stdout.strip()
    return titles


def wait_for(condition, what):
    deadline = time.monotonic() + WAIT_SECONDS
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(POLL_SECONDS)
    raise AssertionError(f"no {what} within {WAIT_SECONDS} s; windows: {visible_windows()}")


def press_return(window):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)


class KivoraExeTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kivora-wine-")
        self.drive = os.path.join(self.folder, DRIVE_NAME)
        os.mkdir(self.drive)
        with open(os.path.join(self.drive, "VER.BIN"), "wb") as version:
            version.write(bytes(CAMERA_SETTINGS).ljust(VERSION_RECORD_SIZE, b"\0"))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_ok_writes_the_settings_stamped_20_seconds_back(self):
        run = subprocess.Popen([options.wine, options.kivora, windows_path(self.drive)],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            title = f"Config V{options.version} — {DRIVE_NAME}"
            dialog = wait_for(lambda: next((w for w, t in visible_windows().items() if t == title), None),
                              f"window titled {title!r}")
            before = time.time()
            # OK is the default button.
            press_return(dialog)
            after = time.time()
            box = wait_for(lambda: next((w for w in visible_windows() if w != dialog), None), "success box")
            press_return(box)
            output, _ = run.communicate(timeout=WAIT_SECONDS)
        finally:
            if run.poll() is None:
                run.kill()
                run.communicate()

        # main's -1, which cmd shows as -1, reaches Linux as 255.
        self.assertEqual(run.returncode, 255, output)
        with open(os.path.join(self.drive, "CONFIG.BIN"), "rb") as config:
            record = config.read()
        self.assertEqual(len(record), 12, record.hex(" "))
        self.assertEqual(list(record[6:11]), CAMERA_SETTINGS, record.hex(" "))
        self.assertEqual(sum(record) % 256, 0, record.hex(" "))
        year, month, day, hour, minute, second = record[:6]
        stamped = time.mktime((2000 + year, month, day, hour, minute, second, 0, 0, -1))
        self.assertTrue(before - 22 <= stamped <= after - 18,
                        f"stamp {time.strftime('%F %T', time.localtime(stamped))} is not 20 s before "
                        f"{time.strftime('%F %T', time.localtime(before))}")
        self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN"])


def main():
    global options
    parser = argparse.ArgumentParser()
    parser.add_argument("--kivora", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--version", required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
