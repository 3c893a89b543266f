#!/usr/bin/env python3
"""kivora.com and kivora.exe under Wine as a Windows user meets them in a
console and without one: "kivora" typed in cmd and in a batch file runs the
console companion, which waits and gives the status; without --show or
--set-clock it hands the dialog to kivora.exe and returns at once, and
with a bad option it fails and starts nothing; the clock follows Windows'
time zone whatever TZ says, and so does the camera's stamp that tells
waiting settings apart; kivora.exe started without a console shows a bad
DRIVE in a box.

Runs on the display in DISPLAY; --kivora names kivora.exe, with kivora.com
beside it."""

import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from test_kivora_exe import (CAMERA_SETTINGS, DRIVE_NAME, VERSION_RECORD_SIZE, WAIT_SECONDS, parse_options,
                             press_return, visible_windows, wait_for, windows_path)

options = None


def make_camera(folder, name):
    drive = os.path.join(folder, name)
    os.mkdir(drive)
    with open(os.path.join(drive, "VER.BIN"), "wb") as version:
        version.write(bytes(CAMERA_SETTINGS).ljust(VERSION_RECORD_SIZE, b"\0"))
    return drive


def running_kivora_exe(drive):
    """The command lines of the kivora.exe processes that run in `drive`:
    under Wine each shows its Windows command line as its own."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                line = cmdline.read().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        if "kivora.exe" in line and windows_path(drive) in line:
            found.append(line)
    return found


class ConsoleTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="kivora-console-")
        self.camera = make_camera(self.folder, "cam")
        self.unicode_camera = make_camera(self.folder, DRIVE_NAME)
        self.empty = os.path.join(self.folder, "empty")
        os.mkdir(self.empty)
        self.programs = os.path.dirname(os.path.abspath(options.kivora))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def cmd(self, *arguments, env=None):
        """`cmd /c kivora ARGUMENTS` in kivora's folder, where cmd finds
        kivora.com before kivora.exe: its status and its output, standard
        error joined to standard output in the order written. A file, not a
        pipe: under Wine a program started from kivora.com keeps the Unix
        ends of its starter, and a pipe stays open until it ends."""
        with tempfile.TemporaryFile() as output:
            run = subprocess.run([options.wine, "cmd", "/c", "kivora", *arguments], cwd=self.programs,
                                 stdout=output, stderr=subprocess.STDOUT, timeout=WAIT_SECONDS,
                                 env={**os.environ, **(env or {})})
            output.seek(0)
            return run.returncode, output.read().decode("utf-8")

    def run_batch(self, runs):
        """A batch file that runs `kivora RUN` for each of `runs` and echoes
        the status after each, run by cmd in kivora's folder: its output,
        standard error joined to standard output, with Unix line ends."""
        batch = os.path.join(self.folder, "kivora-runs.bat")
        lines = ["@echo off"]
        for arguments in runs:
            lines += [f"kivora {arguments}", "echo status %ERRORLEVEL%"]
        with open(batch, "w", newline="\r\n") as script:
            script.write("\n".join(lines) + "\n")
        run = subprocess.run([options.wine, "cmd", "/c", windows_path(batch)], cwd=self.programs,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=WAIT_SECONDS)
        return run.stdout.decode("utf-8").replace("\r\n", "\n")

    def test_batch_file_waits_for_each_run_and_sees_its_status(self):
        camera = windows_path(self.camera)
        output = self.run_batch([f'--show "{camera}"', f'--set-clock "{camera}"', f'--show --set-clock "{camera}"',
                                 f'--show "{windows_path(self.empty)}"'])
        expected = ["resolution: VGA", "status 0", f"Wrote {windows_path(self.camera)}\\CONFIG.BIN", "status 0",
                    "Only one of --show, --set-clock and --set can be given", "status 2",
                    "Cannot read the camera's settings", "status 1"]
        place = 0
        for text in expected:
            found = output.find(text, place)
            self.assertGreaterEqual(found, 0, f"{text!r} after place {place} in:\n{output}")
            place = found + len(text)

    def test_a_typo_in_a_batch_file_fails_and_starts_nothing(self):
        drive = windows_path(self.camera)
        output = self.run_batch([f'--set-clok "{drive}"', f'--show="{drive}"', f'-x "{drive}"',
                                 f'/shw "{drive}"', f'/set-clok "{drive}"', f'/setclock "{drive}"',
                                 f'--clock "{drive}"', f'--show "{drive}" B', f'/bogus --show "{drive}"'])
        # kivora.com would have started kivora.exe before it returned, and
        # that would now wait in its dialog.
        self.assertEqual(running_kivora_exe(self.camera), [], output)
        expected = ["Unknown long option 'set-clok'\ndid you mean --set-clock?\nstatus 1\n",
                    f"Unexpected characters following option 'show'.\ndid you mean --show {drive}?\nstatus 1\n",
                    "Unknown option 'x'\nstatus 1\n",
                    "Unknown long option 'shw'\ndid you mean --show?\nstatus 1\n",
                    "Unknown long option 'set-clok'\ndid you mean --set-clock?\nstatus 1\n",
                    "Unknown long option 'setclock'\ndid you mean --set-clock?\nstatus 1\n",
                    "Unknown long option 'clock'\ndid you mean --set-clock?\nstatus 1\n",
                    "Unexpected parameter 'B'\nstatus 1\n",
                    "Unknown long option 'bogus'\nstatus 1\n"]
        self.assertEqual(output, "".join(expected))
        self.assertEqual(os.listdir(self.camera), ["VER.BIN"])

    def test_a_result_that_cannot_be_written_fails(self):
        camera = windows_path(self.camera)
        output = self.run_batch([f'--show "{camera}" > Z:\\dev\\full', f'/? > Z:\\dev\\full'])
        self.assertRegex(output, r"^(Cannot write the result to standard output: .+\nstatus 1\n){2}$")

    def test_no_camera_file_is_read_through_a_link_out_of_the_drive(self):
        """Wine follows the Unix links of its drives, and shows a link to a
        file as a plain file: only where the opened file lies tells."""
        outside = make_camera(self.folder, "outside")
        drive = os.path.join(self.folder, "linked")
        os.makedirs(os.path.join(drive, "sub"))
        shutil.copy(os.path.join(outside, "VER.BIN"), os.path.join(drive, "sub"))
        link = os.path.join(drive, "VER.BIN")
        cases = [
            ("absolute, out", os.path.join(outside, "VER.BIN"), 1, "Cannot read the camera's settings"),
            ("relative, out", "../outside/VER.BIN", 1, "Cannot read the camera's settings"),
            ("inside", "sub/VER.BIN", 0, "resolution: VGA"),
        ]
        for what, target, status, text in cases:
            with self.subTest(what):
                if os.path.lexists(link):
                    os.remove(link)
                os.symlink(target, link)
                returncode, output = self.cmd("--show", windows_path(drive))
                self.assertEqual(returncode, status, output)
                self.assertIn(text, output)

    def test_cmd_gives_each_run_its_status(self):
        cases = [
            (["--show", windows_path(self.camera)], 0, "resolution: VGA"),
            # A name the console's code page lacks reaches a pipe as UTF-8.
            (["--set-clock", windows_path(self.unicode_camera)], 0,
             f"Wrote {windows_path(self.unicode_camera)}\\CONFIG.BIN"),
            (["--show", "--set-clock", windows_path(self.camera)], 2, "Only one of --show, --set-clock and --set can be given"),
            (["--show", windows_path(self.empty)], 1, "Cannot read the camera's settings"),
            (["/?"], 0, "Usage: kivora "),
            (["Q:\\"], 1, "Cannot open the camera's drive 'Q:\\': "),
        ]
        for arguments, status, text in cases:
            with self.subTest(arguments=arguments):
                returncode, output = self.cmd(*arguments)
                self.assertEqual(returncode, status, output)
                self.assertIn(text, output)
                # Windows' words, not the C library's.
                self.assertNotIn("No such file or directory", output)

    def test_a_drive_folder_deeper_than_260_characters(self):
        # Six folders of 50 characters under the scratch folder: well past
        # MAX_PATH, CONFIG.BIN's own path included.
        deep = self.folder
        for n in range(6):
            deep = os.path.join(deep, f"{n}" * 50)
        os.makedirs(deep)
        camera = make_camera(deep, "cam")
        self.assertGreater(len(windows_path(camera)), 300)
        returncode, output = self.cmd("--show", windows_path(camera))
        self.assertEqual(returncode, 0, output)
        self.assertIn("resolution: VGA", output)
        returncode, output = self.cmd("--set-clock", windows_path(camera))
        self.assertEqual(returncode, 0, output)
        self.assertIn(f"Wrote {windows_path(camera)}\\CONFIG.BIN", output)
        self.assertEqual(os.path.getsize(os.path.join(camera, "CONFIG.BIN")), 12)

    def test_clock_follows_windows_not_tz(self):
        # Wine takes Windows' zone from the Unix zone it runs in, so this
        # TZ makes Windows' zone UTC+5:30 too; the C runtime cannot read
        # the name and would use UTC.
        kolkata = {"TZ": "Asia/Kolkata"}
        clock = subprocess.run([options.wine, "cmd", "/c", "time", "/t"], stdout=subprocess.PIPE,
                               env={**os.environ, **kolkata}, timeout=WAIT_SECONDS).stdout.decode()
        before = datetime.datetime.now(datetime.timezone.utc)
        returncode, output = self.cmd("--set-clock", windows_path(self.camera), env=kolkata)
        after = datetime.datetime.now(datetime.timezone.utc)
        self.assertEqual(returncode, 0, output)
        with open(os.path.join(self.camera, "CONFIG.BIN"), "rb") as config:
            record = config.read()
        stamped = datetime.datetime(2000 + record[0], *record[1:6], tzinfo=datetime.timezone(
            datetime.timedelta(hours=5, minutes=30)))
        self.assertTrue(before - datetime.timedelta(seconds=22) <= stamped <= after - datetime.timedelta(seconds=18),
                        f"stamp {record[:6].hex(' ')} is not UTC+5:30 20 s before {before:%T} UTC; "
                        f"Windows' own clock: {clock.strip()}")

    def test_settings_wait_by_the_cameras_clock(self):
        # The camera stamped VER.BIN 2 s before the record's clock 14:07:09
        # (started before OK: waiting) or 1 s before (took it over, FAT
        # dropping the odd second), on its clock in Windows' zone, UTC+5:30
        # under this TZ; the folder keeps real moments.
        kolkata = {"TZ": "Asia/Kolkata"}
        record = bytes([24, 3, 5, 14, 7, 9, 0, 2, 2, 0x02, 0])
        with open(os.path.join(self.camera, "CONFIG.BIN"), "wb") as config:
            config.write(record + bytes([(-sum(record)) % 256]))
        for stamp, waiting in (("14:07:07", "yes"), ("14:07:08", "no")):
            with self.subTest(stamp=stamp):
                subprocess.run(["touch", "-m", "-d", f"2024-03-05 {stamp}", os.path.join(self.camera, "VER.BIN")],
                               env={**os.environ, **kolkata}, check=True)
                returncode, output = self.cmd("--show", windows_path(self.camera), env=kolkata)
                self.assertEqual(returncode, 0, output)
                self.assertIn(f"settings-waiting: {waiting}\n", output.replace("\r\n", "\n"))

    def test_without_options_kivora_exe_takes_over_and_kivora_returns_at_once(self):
        returncode, output = self.cmd(windows_path(self.unicode_camera))
        self.assertEqual(returncode, 0, output)
        # kivora.com has ended before the dialog, which shows the same
        # DRIVE, spaces and all.
        title = f"Config V{options.version} - {DRIVE_NAME}"
        dialog = wait_for(lambda: next((w for w, t in visible_windows().items() if t == title), None),
                          f"window titled {title!r}")
        self.assertEqual(len(running_kivora_exe(self.unicode_camera)), 1)
        press_return(dialog)
        box = wait_for(lambda: next((w for w in visible_windows() if w != dialog), None), "success box")
        press_return(box)
        wait_for(lambda: os.path.exists(os.path.join(self.unicode_camera, "CONFIG.BIN")), "CONFIG.BIN")

    def test_without_a_console_kivora_exe_speaks_in_a_box(self):
        # `start` runs kivora.exe as Explorer does: no console, no standard
        # handles, and returns at once.
        for arguments in [["Q:\\"], ["--help"]]:
            with self.subTest(arguments=arguments):
                subprocess.run([options.wine, "cmd", "/c", "start", '""', "kivora.exe", *arguments],
                               cwd=self.programs, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=WAIT_SECONDS, check=True)
                box = wait_for(lambda: next((w for w, t in visible_windows().items() if t == "kivora"), None),
                               "box titled 'kivora'")
                press_return(box)
                wait_for(lambda: box not in visible_windows(), "the box closed")

    def test_a_mistyped_command_from_a_shortcut_ends_after_one_box(self):
        """The slash form of a mistyped command, as a shortcut's Target may
        carry it: the report and its hint in one box, and the run then ends;
        it once also took "/shw" for the drive and said so in a second box."""
        subprocess.run([options.wine, "cmd", "/c", "start", '""', "kivora.exe", "/shw", windows_path(self.camera)],
                       cwd=self.programs, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=WAIT_SECONDS, check=True)
        box = wait_for(lambda: next((w for w, t in visible_windows().items() if t == "kivora"), None),
                       "box titled 'kivora'")
        press_return(box)
        wait_for(lambda: not running_kivora_exe(self.camera), "the end of kivora.exe")
        self.assertNotIn("kivora", visible_windows().values())
        self.assertEqual(os.listdir(self.camera), ["VER.BIN"])


def main():
    global options
    options, rest = parse_options()
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
