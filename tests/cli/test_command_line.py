"""The command line of the real program where no window is involved: the
usage, a DRIVE that cannot be used, and the runs for scripts, --show and
--set-clock. All are answered before the toolkit starts, so the runs here
have no display at all: a run that got as far as the toolkit would end with
status 255 and the toolkit's complaint."""

import argparse
import contextlib
import ctypes
import datetime
import errno
import fcntl
import json
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import zoneinfo

kivora_binary = None



def unprivileged():
    """The prefix that runs a command without root's powers. As the
    machine's root: as the user nobody. As an ordinary user, whom the user
    namespace of WITHOUT_DRIVES makes root there only: as that user without
    the namespace's capabilities, still the owner of the test's files."""
    with open("/proc/self/uid_map") as uid_map:
        machine_root = uid_map.read().split()[1] == "0"
    if machine_root:
        return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
    return ["setpriv", "--bounding-set=-all", "--inh-caps=-all"]


# Each option as the usage lists it, with its description.
OPTIONS = [
    ("-h, --help", "Display this help and exit"),
    ("-v, --version", "Show kivora's version in a box before the dialog"),
    ("-n, --no-check", "Allow the timestamp and the description mark with QVGA"),
    ("-l, --language=<str>", "Language: 44, zh_CN or zh-CN for Chinese (Simplified),"),
    ("--show", "Print the camera's settings and exit"),
    ("--json", "With --show: print the settings as JSON"),
    ("--set-clock", "Set the camera's clock as OK would, and exit"),
    ("--set=<str>", "Write KEY=VALUE as OK would, and exit; again for"),
    ("--all", "With --show, --set-clock or --set: every camera"),
]
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
# Hides the machine's drives from the tests and what they start.
WITHOUT_DRIVES = os.path.join(SUPPORT, "without-drives")
sys.path.insert(0, SUPPORT)
sys.dont_write_bytecode = True
import stuck_looks  # noqa: E402
from camera_files import DriveFiles, drive_turn  # noqa: E402
from slowed_open import traced_program, wait_in_slow_open  # noqa: E402


def environment_without_display(**environment):
    environment = dict(os.environ, **{"LANG": "en_US.UTF-8", "GDK_BACKEND": "x11", **environment})
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "LC_ALL"):
        environment.pop(name, None)
    return environment


def environment_under(prefix, **environment):
    """The environment without a display for a run under `prefix`; under
    strace without the leak check of a sanitized build, which cannot look
    at a traced process."""
    environment = environment_without_display(**environment)
    return stuck_looks.without_leak_check(environment) if "strace" in prefix else environment


def run_without_display(arguments, cwd, prefix=(), **environment):
    """Runs the program in `cwd`, under the `prefix` command (setpriv,
    strace), with `environment` added; gives its exit status, standard output
    and standard error. The arguments may be bytes, as a folder's name is."""
    result = subprocess.run([*prefix, kivora_binary, *arguments], cwd=cwd,
                            env=environment_under(prefix, **environment), stdin=subprocess.DEVNULL,
                            capture_output=True, timeout=30)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def start_without_display(arguments, cwd, prefix=(), **environment):
    """Starts the program as run_without_display runs it, and gives the
    running process."""
    return subprocess.Popen([*prefix, kivora_binary, *arguments], cwd=cwd,
                            env=environment_under(prefix, **environment), stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="kivora-cli-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.cwd = os.path.join(self.scratch, "cwd")
        os.mkdir(self.cwd)

    def run_kivora(self, *arguments, lang="en_US.UTF-8"):
        result = run_without_display(arguments, self.cwd, LANG=lang)
        self.assertEqual(os.listdir(self.cwd), [], "nothing is written to the working directory")
        return result

    def test_help_prints_the_usage_on_standard_output(self):
        for arguments in (["-h"], ["--help"], ["-v", "--help", "/no/such/drive"], ["-h", "-x"], ["--bogus", "-h"]):
            with self.subTest(arguments=arguments):
                status, out, err = self.run_kivora(*arguments)
                self.assertEqual((status, err), (0, ""), out)
                lines = out.splitlines()
                self.assertEqual(lines[:2], ["Usage: kivora [-h] [-v] [-n] [-l <str>] [--show] [--json] [--set-clock]",
                                             "              [--set <str>] [--all] [DRIVE]"])
                for option, description in OPTIONS:
                    self.assertTrue(any(line.split() == [*option.split(), *description.split()] for line in lines),
                                    f"{option} {description} in\n{out}")
                self.assertTrue(any(line.startswith("DRIVE: ") for line in lines), out)

    def test_the_readme_shows_the_usage_as_printed(self):
        status, out, err = self.run_kivora("--help")
        self.assertEqual((status, err), (0, ""), out)
        with open(README, encoding="utf-8") as readme:
            blocks = readme.read().split("```")[1::2]
        shown = [block.split("\n", 1)[1] for block in blocks if "\nUsage: kivora " in block]
        self.assertEqual(shown, [out.expandtabs()], "README.md has one usage block, as kivora --help prints it")

    def test_a_drive_that_cannot_be_used_ends_the_run_before_any_window(self):
        a_file = os.path.join(self.scratch, "VER.BIN")
        with open(a_file, "wb") as file:
            file.write(bytes(32))
        cases = [
            ("missing", os.path.join(self.scratch, "unplugged"), "No such file or directory"),
            ("a file", a_file, "Not a directory"),
            ("empty", "", "No such file or directory"),
        ]
        for what, drive, reason in cases:
            with self.subTest(what):
                status, out, err = self.run_kivora("-n", drive)
                self.assertEqual((status, out), (1, ""), err)
                self.assertEqual(err, f"Cannot open the camera's drive '{drive}': {reason}\n")

    def test_an_option_mistaken_for_a_command_ends_the_run_before_any_window(self):
        drive = os.path.join(self.scratch, "CAM")
        os.mkdir(drive)
        with open(os.path.join(drive, "VER.BIN"), "wb") as file:
            file.write(bytes(32))
        cases = [
            (["--set-clok", drive], "Unknown long option 'set-clok'\ndid you mean --set-clock?\n"),
            (["--shw", drive], "Unknown long option 'shw'\ndid you mean --show?\n"),
            ([f"--show={drive}"], f"Unexpected characters following option 'show'.\ndid you mean --show {drive}?\n"),
            (["--set-clock=x", drive], "Unexpected characters following option 'set-clock'.\n"
                                       "did you mean --set-clock x?\n"),
            (["-?"], "Unknown option '?'\ndid you mean --help?\n"),
            # Two neighbours swapped twice; a part of a command's name.
            (["--hswo", drive], "Unknown long option 'hswo'\ndid you mean --show?\n"),
            (["--clock", drive], "Unknown long option 'clock'\ndid you mean --set-clock?\n"),
            (["--show-clock", drive], "Unknown long option 'show-clock'\ndid you mean --show?\n"),
        ]
        for arguments, expected_err in cases:
            with self.subTest(arguments=arguments):
                status, out, err = self.run_kivora(*arguments)
                self.assertEqual((status, out, err), (1, "", expected_err))
                self.assertEqual(os.listdir(drive), ["VER.BIN"])
        # Any other bad option is reported and skipped: the run goes on to
        # the toolkit, which has no display here.
        status, out, err = self.run_kivora("--bogus", drive)
        self.assertEqual(status, 255, err)
        self.assertTrue(err.startswith("Unknown long option 'bogus'\n"), err)
        self.assertNotIn("did you mean", err)

    def test_a_usable_drive_is_taken_in_any_locale(self):
        # Past the drive the toolkit starts and, with no display, fails.
        os.mkdir(os.path.join(self.scratch, "Kämera 相机"))
        for lang in ("en_US.UTF-8", "C"):
            with self.subTest(lang=lang):
                status, out, err = self.run_kivora("../Kämera 相机", lang=lang)
                self.assertEqual(status, 255, err)
                self.assertNotIn("drive", err)


def folder_state(folder):
    """Every name in `folder` with its contents, a link's target, or None for
    a folder."""
    def state(path):
        if os.path.islink(path):
            return ("link to", os.readlink(path))
        if os.path.isdir(path):
            return None
        with open(path, "rb") as file:
            return file.read()
    return {name: state(os.path.join(folder, name)) for name in os.listdir(folder)}


def mount(test, folder, *how):
    """Mounts over `folder` until the end of `test`."""
    subprocess.run(["mount", *how, folder], check=True)
    test.addCleanup(subprocess.run, ["umount", folder], check=True)


def fill(path):
    """Appends to the file `path` until its file system has no byte left:
    whole pages first, then single bytes into the last one."""
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND)
    try:
        for block in (bytes(4096), b"\0"):
            try:
                while True:
                    os.write(descriptor, block)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
    finally:
        os.close(descriptor)


def kernel_minutes_west():
    """The kernel's own zone, in which the FAT driver reads a card's times
    unless the mount names another; 0 on most machines."""
    class Zone(ctypes.Structure):
        _fields_ = [("minuteswest", ctypes.c_int), ("dsttime", ctypes.c_int)]
    zone = Zone()
    ctypes.CDLL(None).gettimeofday(ctypes.create_string_buffer(16), ctypes.byref(zone))
    return zone.minuteswest


def as_fat(folder, fs_type, options):
    """A command prefix that makes the program believe `folder` is on a file
    system of `fs_type` mounted with the super-options `options`: in a mount
    namespace of its own, a one-line mount table for the folder's device is
    bound over /proc/PID/mountinfo of the shell that then becomes the
    program. The kernel here has no FAT; the program keeps no seam for it."""
    device = os.stat(folder).st_dev
    table = tempfile.NamedTemporaryFile("w", prefix="kivora-mountinfo-", delete=False)
    table.write(f"40 1 {os.major(device)}:{os.minor(device)} / {folder} rw,relatime - {fs_type} /dev/sdz1 "
                f"{options}\n")
    table.close()
    os.chmod(table.name, 0o644)
    return ("unshare", "--mount", "--propagation", "private", "sh", "-c",
            'mount --bind "$0" /proc/$$/mountinfo && exec "$@"', table.name), table.name


def stamp(path, wall, zone, offset_minutes=None):
    """Gives `path` the modification time the system reports for a camera's
    stamp `wall` (YYYY-MM-DD HH:MM:SS): with `offset_minutes`, the zone a FAT
    driver read it in; without, the moment of that local time in `zone`, as
    a file system of real moments keeps it."""
    if offset_minutes is not None:
        sign = "-" if offset_minutes < 0 else "+"
        wall += f" {sign}{abs(offset_minutes) // 60:02}{abs(offset_minutes) % 60:02}"
    subprocess.run(["touch", "-m", "-d", wall, path], env=dict(os.environ, TZ=zone), check=True)


def config_record(clock, settings):
    """CONFIG.BIN with the clock `clock` (year, month, day, hour, minute,
    second) and the five bytes of `settings`, its checksum right."""
    record = bytes([clock[0] - 2000, *clock[1:], *settings])
    return record + bytes([(-sum(record)) % 256])


def version_record(resolution, frame_rate, record_time, flags, light, firmware=b"FW 2.1"):
    return bytes([resolution, frame_rate, record_time, flags, light]) + firmware.ljust(27, b"\0")


def mark_file_with_mark():
    """A whole WM.BIN, black but for one outline-grey pair in the text rows."""
    data = bytearray(b"\x80\x00\x80\x00" * (15360 // 4))
    at = 30 * 240 + 4 * 20
    data[at:at + 4] = b"\x80\x2b\x80\x2b"
    return bytes(data)


class ScriptCommandsTest(DriveFiles, unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="kivora-script-")
        self.addCleanup(scratch.cleanup)
        # Others may look in, as the unprivileged user of a test below.
        os.chmod(scratch.name, 0o755)
        # Named as the camera's drive may be, in any locale.
        self.drive = os.path.join(scratch.name, "Kämera 相机")
        self.home = os.path.join(scratch.name, "home")
        os.mkdir(self.drive)
        os.mkdir(self.home)

    def drive_state(self):
        return folder_state(self.drive)

    def check_config(self, settings):
        """CONFIG.BIN is a whole record with `settings` and gives it back."""
        record = self.read("CONFIG.BIN")
        self.assertEqual(len(record), 12)
        self.assertEqual(list(record[6:11]), settings)
        self.assertEqual(sum(record) % 256, 0)
        return record

    def run_kivora(self, *arguments, cwd=None, prefix=(), **environment):
        # Started from home, as from the desktop's menu.
        return run_without_display(arguments, cwd or self.home, prefix, HOME=self.home, **environment)

    def test_show_prints_what_the_dialog_shows(self):
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        self.put("WM.BIN", mark_file_with_mark())
        before = self.drive_state()
        cases = [
            # QVGA holds timestamp and mark off, as the dialog shows them.
            ("QVGA", ["--show", self.drive], "off", "off"),
            ("QVGA with -n", ["--show", "-n", self.drive], "on", "on"),
            ("-v opens no box", ["--show", "-v", "-n", self.drive], "on", "on"),
            ("the working directory", ["--show"], "off", "off"),
            # The language's value is the next argument, not the DRIVE.
            ("a language before the command", ["--language", "ja", "--show", self.drive], "off", "off"),
        ]
        for what, arguments, timestamp, mark in cases:
            with self.subTest(what):
                status, out, err = self.run_kivora(*arguments, cwd=self.drive)
                self.assertEqual((status, err), (0, ""), out)
                self.assertEqual(out, "resolution: QVGA(320*240)\nframe-rate: 30 fps\nrecord-time: 60s\n"
                                      f"timestamp: {timestamp}\ndescription-mark: {mark}\nindicator-light: on\n"
                                      "firmware: FW 2.1\nmark-picture: yes\nsettings-waiting: no\n")
                self.assertEqual(self.drive_state(), before)

    def test_set_clock_writes_what_ok_in_an_unchanged_dialog_writes(self):
        # Half an hour off a whole-hour zone: UTC, or the offset rounded to
        # hours, would be far outside the tolerance.
        zone = "Asia/Kolkata"
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 0x80))
        self.put("WM.BIN", b"the camera's mark")
        cases = [
            # The camera's own settings: the dialog's QVGA lock is for
            # editing, and nothing is edited here.
            ("QVGA", [], [1, 2, 1, 0x03, 1], "en_US.UTF-8"),
            # The mark's text is empty, so WM.BIN stays as it was. The
            # drive's name is still shown whole.
            ("QVGA with -n, in the C locale", ["-n"], [1, 2, 1, 0x03, 1], "C"),
        ]
        for what, arguments, settings, lang in cases:
            with self.subTest(what):
                before = datetime.datetime.now(zoneinfo.ZoneInfo(zone)).replace(tzinfo=None, microsecond=0)
                status, out, err = self.run_kivora("--set-clock", *arguments, self.drive, TZ=zone, LANG=lang)
                after = datetime.datetime.now(zoneinfo.ZoneInfo(zone)).replace(tzinfo=None)
                self.assertEqual((status, err), (0, ""), out)
                record = self.check_config(settings)
                stamp = datetime.datetime(2000 + record[0], *record[1:6])
                shift = datetime.timedelta(seconds=20)
                self.assertTrue(before - shift <= stamp <= after - shift,
                                f"{stamp} is not 20 s before {before}..{after} in {zone}")
                self.assertEqual(out.count("\n"), 1, out)
                self.assertIn(f"{self.drive}/CONFIG.BIN: clock {stamp:%Y-%m-%d %H:%M:%S}, QVGA(320*240)", out)
                self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN", "WM.BIN"])
                self.assertEqual(self.read("WM.BIN"), b"the camera's mark")

    def run_as_fat(self, *arguments, fs_type="vfat", options="rw,utf8", **environment):
        prefix, table = as_fat(self.drive, fs_type, options)
        self.addCleanup(os.remove, table)
        return self.run_kivora(*arguments, prefix=prefix, **environment)

    def test_settings_waiting_for_the_camera_are_kept_and_shown(self):
        """OK wrote settings the camera has not taken over yet: a later
        --set-clock, as the path unit runs it for any drive mounted, renews
        only their clock, and --show says they wait. A FAT card in Tokyo, the
        kernel reading its times in its own zone: east of UTC, the files'
        times alone made the settings look taken over."""
        zone = "Asia/Tokyo"
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        # OK ten minutes ago, the camera's start an hour before that.
        clock = datetime.datetime.now(zoneinfo.ZoneInfo(zone)).replace(tzinfo=None, microsecond=0) - \
            datetime.timedelta(minutes=10)
        waiting = config_record(clock.timetuple()[:6], [0, 2, 2, 0x02, 0])
        started = f"{clock - datetime.timedelta(hours=1):%Y-%m-%d %H:%M:%S}"
        minutes_west = kernel_minutes_west()
        cases = [
            # (what, CONFIG.BIN, the camera's stamp on VER.BIN, settings written, --show's tail)
            ("waiting", waiting, started, [0, 2, 2, 0x02, 0],
             f"settings-waiting: yes\nwaiting-clock: {clock:%Y-%m-%d %H:%M:%S}\nwaiting-resolution: VGA(640*480)\n"
             "waiting-frame-rate: 30 fps\nwaiting-record-time: 180s\nwaiting-timestamp: off\n"
             "waiting-description-mark: on\nwaiting-indicator-light: off\n"),
            ("the camera started after it with other settings", waiting,
             f"{clock + datetime.timedelta(seconds=1):%Y-%m-%d %H:%M:%S}", [1, 2, 1, 0x03, 1],
             "settings-waiting: no\ncamera-took-last-settings: no\n"),
            ("damaged", waiting[:11] + bytes([waiting[11] ^ 1]), started, [1, 2, 1, 0x03, 1],
             "settings-waiting: no\n"),
            ("dated 31 February", config_record((2024, 2, 31, 14, 7, 9), [0, 2, 2, 0x02, 0]), started,
             [1, 2, 1, 0x03, 1], "settings-waiting: no\n"),
        ]
        for what, config, camera_stamp, settings, shown in cases:
            with self.subTest(what):
                stamp(os.path.join(self.drive, "VER.BIN"), camera_stamp, zone, -minutes_west)
                self.put("CONFIG.BIN", config)
                status, out, err = self.run_as_fat("--show", self.drive, TZ=zone)
                self.assertEqual((status, err), (0, ""), out)
                self.assertTrue(out.endswith("mark-picture: no\n" + shown), out)

                status, out, err = self.run_as_fat("--set-clock", self.drive, TZ=zone)
                self.assertEqual((status, err), (0, ""), out)
                record = self.read("CONFIG.BIN")
                self.assertEqual(list(record[6:11]), settings)
                self.assertEqual(sum(record) % 256, 0)
                self.assertNotEqual(record[:6], config[:6], "the clock is new")
                self.assertEqual("the settings that wait for the camera kept" in out, what == "waiting", out)

    def test_settings_wait_by_the_cameras_clock_in_every_zone(self):
        """The record's clock is 14:07:09; the camera stamped VER.BIN at
        14:07:07 (started before the record was written: waiting) or 14:07:08
        (started after it, FAT dropping the odd second: not waiting), on a
        clock set to local time. Each file system reports that stamp in its
        own frame; CONFIG.BIN carries the moment kivora wrote it, 20 s after
        its clock. A stamp of 14:07:14, well past the record's clock but
        before CONFIG.BIN was written, is a camera started shortly before OK:
        waiting. Once the camera has started after the record, --show says
        whether its VER.BIN shows the record's settings."""
        other = version_record(1, 2, 1, 0x03, 1)
        same = version_record(0, 2, 2, 0x02, 0)
        cameras = [
            # (the camera's stamp, its VER.BIN, the end of --show)
            ("2024-03-05 14:07:07", other, "waiting-indicator-light: off\n"),
            ("2024-03-05 14:07:07", same, "waiting-indicator-light: off\n"),
            ("2024-03-05 14:07:08", other, "settings-waiting: no\ncamera-took-last-settings: no\n"),
            ("2024-03-05 14:07:08", same, "settings-waiting: no\ncamera-took-last-settings: yes\n"),
            # A camera started 15 s before OK at 14:07:29 stamped 14:07:14:
            # past the record's clock, but not as one that took it over.
            ("2024-03-05 14:07:14", other, "waiting-indicator-light: off\n"),
        ]
        clock = datetime.datetime(2024, 3, 5, 14, 7, 9)
        record = config_record((2024, 3, 5, 14, 7, 9), [0, 2, 2, 0x02, 0])
        minutes_west = kernel_minutes_west()
        for zone in ("UTC", "Asia/Tokyo", "America/New_York"):
            zone_minutes = int(clock.replace(tzinfo=zoneinfo.ZoneInfo(zone)).utcoffset().total_seconds()) // 60
            frames = [
                # (what, file system and its options or None, the zone it reads stamps in, minutes east)
                ("a folder on the computer's disk", None, None),
                ("vfat in the kernel's zone", ("vfat", "rw,fmask=0022,utf8,errors=remount-ro"), -minutes_west),
                ("vfat, tz=UTC", ("vfat", "rw,utf8,tz=UTC,errors=remount-ro"), 0),
                ("vfat, the zone's time_offset", ("vfat", f"rw,utf8,time_offset={zone_minutes}"), zone_minutes),
                ("exFAT", ("exfat", "rw,iocharset=utf8,errors=remount-ro"), 0),
                ("exFAT, the zone's time_offset", ("exfat", f"rw,iocharset=utf8,time_offset={zone_minutes}"),
                 zone_minutes),
            ]
            for what, mount_as, offset in frames:
                for camera_stamp, version, tail in cameras:
                    with self.subTest(zone=zone, frame=what, stamp=camera_stamp, version=version[:5]):
                        self.put("VER.BIN", version)
                        self.put("CONFIG.BIN", record)
                        stamp(os.path.join(self.drive, "CONFIG.BIN"), "2024-03-05 14:07:29", zone)
                        stamp(os.path.join(self.drive, "VER.BIN"), camera_stamp, zone, offset)
                        if mount_as:
                            status, out, err = self.run_as_fat("--show", self.drive, fs_type=mount_as[0],
                                                               options=mount_as[1], TZ=zone)
                        else:
                            status, out, err = self.run_kivora("--show", self.drive, TZ=zone)
                        self.assertEqual((status, err), (0, ""), out)
                        self.assertTrue(out.endswith(tail), out)

    def test_set_clock_waits_for_another_writers_turn_and_builds_on_its_write(self):
        """Another writer, here the test as the dialog's OK, holds the drive's
        turn and writes settings that then wait for the camera. --set-clock,
        started in that turn, by the same user or another, waits for it and
        then renews the clock of those settings, not of the camera's own."""
        os.chmod(self.drive, 0o777)
        self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
        now = datetime.datetime.now().replace(microsecond=0)
        os.utime(os.path.join(self.drive, "VER.BIN"), (time.time() - 3600,) * 2)
        # As OK wrote them ten minutes ago: QVGA, 10 fps, 180 s.
        chosen = config_record((now - datetime.timedelta(minutes=10)).timetuple()[:6], [1, 0, 2, 0, 0])
        for what, user in (("the same user", ()), ("another user", unprivileged())):
            with self.subTest(what):
                with contextlib.suppress(FileNotFoundError):
                    os.remove(os.path.join(self.drive, "CONFIG.BIN"))
                with drive_turn(self.drive):
                    run = start_without_display(["--set-clock", self.drive], self.home, user, HOME=self.home)
                    self.addCleanup(run.kill)
                    # Long enough for a --set-clock that did not wait to end.
                    time.sleep(1)
                    self.assertIsNone(run.poll(), "--set-clock waits for the turn")
                    self.put("CONFIG.BIN", chosen)
                    os.chmod(os.path.join(self.drive, "CONFIG.BIN"), 0o666)
                out, err = (text.decode() for text in run.communicate(timeout=30))
                self.assertEqual((run.returncode, err), (0, ""), out)
                self.assertIn("the settings that wait for the camera kept", out)
                record = self.check_config([1, 0, 2, 0, 0])
                self.assertGreater(datetime.datetime(2000 + record[0], *record[1:6]), now - datetime.timedelta(
                    seconds=30), "the clock is renewed")

    def test_set_clock_fails_when_another_writer_keeps_its_turn(self):
        """A turn held past the time a writer waits for it, by another user:
        --set-clock says so, writes nothing and reports no success."""
        self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
        self.put("CONFIG.BIN", b"old settings")
        before = self.drive_state()
        with drive_turn(self.drive):
            status, out, err = self.run_kivora("--set-clock", self.drive, prefix=unprivileged())
        self.assertEqual((status, out), (1, ""), err)
        self.assertEqual(err, f"Cannot set the camera's clock in '{self.drive}': CONFIG.BIN: another kivora was "
                              "still writing to the camera's drive\n")
        self.assertEqual(self.drive_state(), before)

    def test_failures_write_nothing_and_say_why(self):
        self.put("CONFIG.BIN", b"old settings")
        cases = [
            # (what, VER.BIN, arguments, status, what standard error says)
            ("both options", version_record(0, 1, 0, 0, 1), ["--show", "--set-clock", self.drive], 2,
             "Only one of --show, --set-clock and --set can be given\n"),
            ("both options, a drive that cannot be used", None, ["--set-clock", "--show", "/no/such/drive"], 2,
             "Only one of --show, --set-clock and --set can be given\n"),
            ("a drive that cannot be used", None, ["--set-clock", "/no/such/drive"], 1,
             "Cannot open the camera's drive '/no/such/drive': No such file or directory\n"),
            ("no VER.BIN", None, ["--set-clock", self.drive], 1,
             f"Cannot read the camera's settings: '{self.drive}/VER.BIN' is missing, unreadable or shorter than "
             "32 bytes\n"),
            ("a short VER.BIN", version_record(0, 1, 0, 0, 1)[:31], ["--show", self.drive], 1,
             f"Cannot read the camera's settings: '{self.drive}/VER.BIN' is missing, unreadable or shorter than "
             "32 bytes\n"),
            # Started from home with no camera mounted: nobody to ask.
            ("no DRIVE and no camera", None, ["--set-clock"], 1,
             "No camera's drive is mounted; name its folder as DRIVE\n"),
        ]
        for what, version, arguments, expected_status, expected_err in cases:
            with self.subTest(what):
                if version is not None:
                    self.put("VER.BIN", version)
                before = self.drive_state()
                status, out, err = self.run_kivora(*arguments)
                self.assertEqual((status, out, err), (expected_status, "", expected_err))
                self.assertEqual(self.drive_state(), before)
                if version is not None:
                    os.remove(os.path.join(self.drive, "VER.BIN"))

    def test_a_card_that_stops_answering_ends_the_command_in_time(self):
        """A card found and then stalled, as behind a suspended device: each
        command gives up at its limit, naming the file the card holds, while
        that call still waits in the kernel."""
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        self.put("WM.BIN", mark_file_with_mark())
        does_not_answer = "Cannot {} in '{}': {}: the camera's card does not answer\n".format
        cases = [
            # (what, command, the files whose calls are held or all, calls)
            ("--show at VER.BIN", "--show", ["VER.BIN"], "read", does_not_answer("read the camera's settings",
                                                                                 self.drive, "VER.BIN")),
            ("--show at WM.BIN", "--show", ["WM.BIN"], "read", does_not_answer("read the camera's settings",
                                                                               self.drive, "WM.BIN")),
            ("--set-clock at the scratch file's sync", "--set-clock", [], "fsync",
             does_not_answer("set the camera's clock", self.drive, "CONFIG.BIN")),
        ]
        for what, command, files, calls, expected_err in cases:
            with self.subTest(what):
                held = stuck_looks.held_calls([os.path.join(self.drive, name) for name in files], calls=calls)
                process = start_without_display([command, self.drive], self.home, held, HOME=self.home)
                self.addCleanup(process.kill)
                # A write's limit, 10 s, also covers a wait for another
                # writer's turn; a read's is 5 s.
                ended = stuck_looks.release(process, 15)
                out, err = process.communicate(timeout=30)
                self.assertTrue(ended, f"kivora {command} still ran after 15 s")
                self.assertEqual((process.returncode, out.decode(), stuck_looks.without_strace_notes(err.decode())),
                                 (1, "", expected_err))

    def test_a_bad_command_line_does_nothing(self):
        """Unlike the dialog, which skips what it cannot take, a command for
        a script is not done on a command line it was not given as meant."""
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        self.put("CONFIG.BIN", b"old settings")
        before = self.drive_state()
        cases = [
            (["--show", "--bogus", self.drive], "Unknown long option 'bogus'\n"),
            (["--set-clock", "-x", self.drive], "Unknown option 'x'\n"),
            (["--show", self.drive, "B"], "Unexpected parameter 'B'\n"),
            (["--set-clock", self.drive, "B"], "Unexpected parameter 'B'\n"),
            (["--set-clock", "-l", "klingon", self.drive], "'klingon' is not a correct language for option 'l'.\n"),
            (["--set-clock", self.drive, "-l"], "Option 'l' requires a value.\n"),
            (["--clock", self.drive], "Unknown long option 'clock'\ndid you mean --set-clock?\n"),
            (["--show", "--set-clock", "--bogus", self.drive], "Unknown long option 'bogus'\n"),
        ]
        for arguments, expected_err in cases:
            with self.subTest(arguments=arguments):
                status, out, err = self.run_kivora(*arguments)
                self.assertEqual((status, out, err), (1, "", expected_err))
                self.assertEqual(self.drive_state(), before)

    def test_a_result_that_cannot_be_written_fails(self):
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        cases = [
            # (what, how standard output is given, the system's reason)
            ("a full disk", ["sh", "-c", 'exec "$@" >/dev/full', "sh"], "No space left on device"),
            ("closed", ["sh", "-c", 'exec "$@" >&-', "sh"], "Bad file descriptor"),
        ]
        for what, prefix, reason in cases:
            for command in ("--show", "--set-clock", "--help"):
                with self.subTest(what, command=command):
                    status, out, err = self.run_kivora(command, self.drive, prefix=prefix)
                    self.assertEqual((status, err), (1, f"Cannot write the result to standard output: {reason}\n"))
        # Only the report of the clock was lost: the camera has it.
        self.check_config([1, 2, 1, 0x03, 1])

    def test_a_drive_named_in_bytes_of_no_encoding_is_taken_and_shown_escaped(self):
        scratch = os.path.dirname(self.drive)
        drive = os.path.join(os.fsencode(scratch), b"CAM\xff")
        os.mkdir(drive)
        with open(os.path.join(drive, b"VER.BIN"), "wb") as file:
            file.write(version_record(1, 2, 1, 0x03, 1))
        for lang in ("en_US.UTF-8", "C"):
            with self.subTest(lang=lang):
                status, out, err = self.run_kivora("--show", drive, LANG=lang)
                self.assertEqual((status, err), (0, ""), out)
                self.assertIn("firmware: FW 2.1\n", out)
        status, out, err = self.run_kivora("--set-clock", drive)
        self.assertEqual((status, err), (0, ""), out)
        self.assertIn(f"Wrote {scratch}/CAM\\xFF/CONFIG.BIN: clock ", out)
        self.assertEqual(sorted(os.listdir(drive)), [b"CONFIG.BIN", b"VER.BIN"])

        status, out, err = self.run_kivora("--show", os.path.join(os.fsencode(scratch), b"gone\xfe\xc3\xa4"))
        self.assertEqual((status, out), (1, ""), err)
        self.assertEqual(err, f"Cannot open the camera's drive '{scratch}/gone\\xFE\u00e4': "
                              "No such file or directory\n")

    def test_a_failed_write_leaves_the_drive_as_it_was(self):
        self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
        self.put("WM.BIN", b"the camera's mark")
        os.mkdir(os.path.join(self.drive, "CONFIG.BIN"))
        cases = [
            ("CONFIG.BIN is a folder", (), "Is a directory"),
            ("a drive the user may not write", unprivileged(), "Permission denied"),
        ]
        for what, user, reason in cases:
            with self.subTest(what):
                if user:
                    os.rmdir(os.path.join(self.drive, "CONFIG.BIN"))
                    self.put("CONFIG.BIN", b"old settings")
                    os.chmod(self.drive, 0o555)
                    self.addCleanup(os.chmod, self.drive, 0o755)
                before = self.drive_state()
                status, out, err = self.run_kivora("--set-clock", self.drive, prefix=user)
                self.assertEqual((status, out), (1, ""), err)
                self.assertEqual(err, f"Cannot set the camera's clock in '{self.drive}': CONFIG.BIN: {reason}\n")
                self.assertEqual(self.drive_state(), before)

    def test_links_out_of_the_drive_are_neither_followed_nor_made(self):
        # Anyone may write the drive and the folder beside it, so that only
        # the link check stands between the unprivileged run and the file.
        os.chmod(self.drive, 0o777)
        outside = os.path.join(os.path.dirname(self.drive), "outside")
        os.mkdir(outside)
        os.chmod(outside, 0o777)
        outside_file = os.path.join(outside, "file")
        with open(outside_file, "wb") as file:
            file.write(b"not the camera's")
        os.chmod(outside_file, 0o666)

        def drive_with_link(name, target):
            """The drive holds VER.BIN and the link `name`, nothing else."""
            for old in os.listdir(self.drive):
                os.remove(os.path.join(self.drive, old))
            if name != "VER.BIN":
                self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
            os.symlink(target, os.path.join(self.drive, name))

        refused = (f"Cannot set the camera's clock in '{self.drive}': CONFIG.BIN: "
                   "the link leads out of the camera's drive\n")
        cases = [
            # (what, the link, where it points, the command, what standard error says)
            ("absolute", "CONFIG.BIN", outside_file, "--set-clock", refused),
            ("relative", "CONFIG.BIN", "../outside/file", "--set-clock", refused),
            ("dangling", "CONFIG.BIN", os.path.join(outside, "new"), "--set-clock", refused),
            ("VER.BIN to the environment", "VER.BIN", "/proc/self/environ", "--show",
             f"Cannot read the camera's settings: '{self.drive}/VER.BIN' is missing, unreadable or shorter than "
             "32 bytes\n"),
        ]
        for what, name, target, command, expected_err in cases:
            with self.subTest(what):
                drive_with_link(name, target)
                before, outside_before = self.drive_state(), folder_state(outside)
                status, out, err = self.run_kivora(command, self.drive, prefix=unprivileged())
                self.assertEqual((status, out, err), (1, "", expected_err))
                self.assertEqual(self.drive_state(), before)
                self.assertEqual(folder_state(outside), outside_before)

        # A link that stays in the drive is followed, and stays a link.
        drive_with_link("CONFIG.BIN", os.path.join(self.drive, "saved", "settings"))
        os.mkdir(os.path.join(self.drive, "saved"))
        os.chmod(os.path.join(self.drive, "saved"), 0o777)
        status, out, err = self.run_kivora("--set-clock", self.drive, prefix=unprivileged())
        self.assertEqual((status, err), (0, ""), out)
        self.check_config([1, 2, 1, 0x03, 1])
        self.assertEqual(os.readlink(os.path.join(self.drive, "CONFIG.BIN")),
                         os.path.join(self.drive, "saved", "settings"))
        self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN", "saved"])
        self.assertEqual(os.listdir(os.path.join(self.drive, "saved")), ["settings"])

    def test_a_full_card_takes_only_a_config_bin_of_the_same_size(self):
        # The card: a file system of its own, without a byte to spare.
        mount(self, self.drive, "-t", "tmpfs", "-o", "size=256k", "kivora-card")
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        cases = [
            # (what, CONFIG.BIN before or None, whether it is written)
            ("a CONFIG.BIN of a record's size, rewritten in place", b"old settings", True),
            ("a CONFIG.BIN of another size", b"old", False),
            ("no CONFIG.BIN", None, False),
        ]
        for what, old, written in cases:
            with self.subTest(what):
                config = os.path.join(self.drive, "CONFIG.BIN")
                if os.path.exists(config):
                    os.remove(config)
                if old is not None:
                    self.put("CONFIG.BIN", old)
                fill(os.path.join(self.drive, "filler"))
                self.assertEqual(os.statvfs(self.drive).f_bavail, 0)
                before = self.drive_state()
                status, out, err = self.run_kivora("--set-clock", self.drive)
                if written:
                    self.assertEqual((status, err), (0, ""), out)
                    self.check_config([1, 2, 1, 0x03, 1])
                    self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN", "filler"])
                else:
                    self.assertEqual((status, out), (1, ""), err)
                    self.assertEqual(err, f"Cannot set the camera's clock in '{self.drive}': CONFIG.BIN: "
                                          "the camera's card is full\n")
                    self.assertEqual(self.drive_state(), before)

    def test_only_the_scratch_file_of_a_run_gone_goes_with_the_next_run(self):
        """A killed run's scratch file goes; the user's files named much
        like one, and the scratch file of a run still writing, stay."""
        self.put("VER.BIN", version_record(1, 2, 1, 0x03, 1))
        self.put("CONFIG.BIN", b"old settings")
        alike = ["CONFIG.BIN.kivora-notes.tmp", "holiday.kivora-2024-06.tmp", "thesis.odt.kivora-1-2.tmp",
                 "CONFIG.BIN.kivora-2024-06.tmp", "20240601.MOV"]
        for name in alike:
            self.put(name, b"the user's")
        killed = ["strace", "-f", "-o", "/dev/null", "-e", "inject=fsync:signal=SIGKILL"]
        status, out, err = self.run_kivora("--set-clock", self.drive, prefix=killed)
        self.assertEqual(status, -signal.SIGKILL, err)
        self.assertEqual(self.read("CONFIG.BIN"), b"old settings")
        left = scratch_files(self.drive)
        self.assertEqual(len(left), 1, left)

        # A run still writing. kivora's runs on one computer take turns, so
        # the next one never meets another's live scratch file; a run that
        # does not take turns (an older kivora) still leaves its file named
        # by a process that runs, and claimed as every run claims its own.
        writing = [f"{os.getpid():08X}.~00"]
        with open(os.path.join(self.drive, writing[0]), "wb") as live:
            live.write(b"new settings")
            live.flush()
            fcntl.flock(live, fcntl.LOCK_EX)
            status, out, err = self.run_kivora("--set-clock", self.drive)
            self.assertEqual((status, err), (0, ""), out)
            self.assertEqual(scratch_files(self.drive), writing, "the killed run's file went, the live run's stayed")
        os.remove(os.path.join(self.drive, writing[0]))
        self.check_config([1, 2, 1, 0x03, 1])
        self.assertEqual(sorted(os.listdir(self.drive)), sorted(["CONFIG.BIN", "VER.BIN", *alike]))
        for name in alike:
            self.assertEqual(self.read(name), b"the user's")


def scratch_files(folder):
    """The scratch files as kivora names them (8.3: the process id and a
    counter in hex), sorted."""
    return sorted(name for name in os.listdir(folder) if re.fullmatch(r"[0-9A-F]{8}\.~[0-9A-F]{2}", name))


class SetAndJsonTest(DriveFiles, unittest.TestCase):
    """--set and --show --json on one DRIVE, without a display."""

    def setUp(self):
        scratch = tempfile.TemporaryDirectory(prefix="kivora-set-")
        self.addCleanup(scratch.cleanup)
        self.drive = os.path.join(scratch.name, "CAM")
        self.home = os.path.join(scratch.name, "home")
        os.mkdir(self.drive)
        os.mkdir(self.home)

    def run_kivora(self, *arguments):
        return run_without_display(arguments, self.home, HOME=self.home)

    def test_json_has_the_keys_and_values_of_the_text_and_the_drive(self):
        cases = [
            ("plain", b"FW 2.1", "FW 2.1"),
            # Quotes, a backslash and text past ASCII come back whole; a
            # control character is "?" as in the text form.
            ("escapes", 'FW "2" \\ K\u00e4mera \u76f8\u673a\x01'.encode(), 'FW "2" \\ K\u00e4mera \u76f8\u673a?'),
            # Not UTF-8: empty, as the dialog's version box.
            ("not UTF-8", b"FW \xff\xfe", ""),
        ]
        for what, firmware, shown in cases:
            with self.subTest(what):
                self.put("VER.BIN", version_record(0, 1, 2, 0x01, 0, firmware))
                status, text, err = self.run_kivora("--show", self.drive)
                self.assertEqual((status, err), (0, ""))
                status, out, err = self.run_kivora("--show", "--json", self.drive)
                self.assertEqual((status, err), (0, ""))
                self.assertTrue(out.isascii(), out)
                report = json.loads(out)
                self.assertEqual(list(report)[0], "drive")
                self.assertEqual(report.pop("drive"), self.drive)
                self.assertEqual(report, dict(line.split(": ", 1) for line in text.splitlines()))
                self.assertEqual(report["firmware"], shown)

    def test_set_writes_the_choices_and_refuses_bad_ones_writing_nothing(self):
        self.put("VER.BIN", version_record(0, 1, 1, 0x03, 1))
        status, out, err = self.run_kivora("--set", "frame-rate=30fps", "--set=record-time=180", "--set",
                                           "indicator-light=off", self.drive)
        self.assertEqual((status, err), (0, ""), out)
        self.assertRegex(out, f"^Wrote {re.escape(self.drive)}/CONFIG.BIN: clock .*, VGA\\(640\\*480\\), 30 fps, "
                              "180s, timestamp on, description mark on, indicator light off; restart the camera "
                              "within 20 seconds\n$")
        record = self.read("CONFIG.BIN")
        self.assertEqual((len(record), list(record[6:11]), sum(record) % 256), (12, [0, 2, 2, 0x03, 0], 0))
        os.remove(os.path.join(self.drive, "CONFIG.BIN"))
        before = folder_state(self.drive)
        cases = [
            ("a bad key", ["--set", "speed=1"], "'speed' is not a setting; the keys are resolution, frame-rate"),
            ("a bad value", ["--set", "timestamp=1"], "the values of timestamp are on, off"),
            ("QVGA holds the mark off", ["--set", "resolution=QVGA", "--set", "description-mark=on"],
             "description-mark=on: the resolution QVGA holds the description mark off"),
            ("a mark without a display", ["--set", "mark-text=Cam 7"], "mark-text needs a display"),
        ]
        for what, arguments, said in cases:
            with self.subTest(what):
                status, out, err = self.run_kivora(*arguments, self.drive)
                self.assertEqual((status, out), (1, ""), err)
                self.assertIn(said, err)
                self.assertEqual(folder_state(self.drive), before)


class MountedCamerasTest(unittest.TestCase):
    """Cameras found without a DRIVE, mounted by the test where only it
    sees them: in the mount namespace WITHOUT_DRIVES gave the run, whose
    /media and /mnt are empty folders of its own."""

    def setUp(self):
        for top in ("/media", "/mnt"):
            self.assertTrue(os.path.ismount(top), f"{top} is not the empty folder {WITHOUT_DRIVES} mounts")
        scratch = tempfile.TemporaryDirectory(prefix="kivora-mounts-")
        self.addCleanup(scratch.cleanup)
        # Neither home nor /, and no camera's drive.
        self.cwd = os.path.join(scratch.name, "videos")
        self.home = os.path.join(scratch.name, "home")
        os.mkdir(self.cwd)
        os.mkdir(self.home)

    def mount(self, folder, *how):
        os.makedirs(folder)
        self.addCleanup(os.rmdir, folder)
        mount(self, folder, *how)

    def mount_camera(self, folder):
        """A tmpfs standing in for a camera's drive."""
        self.mount(folder, "-t", "tmpfs", "-o", "size=1m", "kivora-cli")
        with open(os.path.join(folder, "VER.BIN"), "wb") as file:
            file.write(version_record(1, 2, 1, 0x03, 1))

    def run_kivora(self, *arguments):
        return run_without_display(arguments, self.cwd, HOME=self.home)

    def run_stuck(self, stuck, arguments, cwd, seconds=stuck_looks.HELD_SECONDS):
        """Runs the program while the looks into the folders `stuck` do not
        answer for `seconds`; its main thread must end within 10 s."""
        files = [os.path.join(folder, name) for folder in stuck for name in ("VER.BIN", "WM.BIN")]
        process = subprocess.Popen([*stuck_looks.held_calls(files, seconds), kivora_binary, *arguments], cwd=cwd,
                                   env=stuck_looks.without_leak_check(environment_without_display(HOME=self.home)),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        ended = stuck_looks.release(process, 10)
        out, err = process.communicate(timeout=30)
        self.assertTrue(ended, f"kivora {' '.join(arguments)} still ran after 10 s")
        return process.returncode, out.decode(), stuck_looks.without_strace_notes(err.decode())

    def test_a_mount_that_does_not_answer_is_left_out_and_named(self):
        camera, stuck, other = "/media/tester/CAM", "/media/tester/STUCK", "/mnt/STUCK"
        for folder in (camera, stuck, other):
            self.mount_camera(folder)
        left_out = "{} does not answer; left out\n".format
        using = f"Using the camera's drive {camera}\n"
        cases = [
            ("--show beside two stuck mounts", ["--show"], self.cwd, [stuck, other], 0, "firmware: FW 2.1\n",
             left_out(stuck) + left_out(other) + using),
            ("--set-clock beside two stuck mounts", ["--set-clock"], self.cwd, [stuck, other], 0,
             f"Wrote {camera}/CONFIG.BIN: clock ", left_out(stuck) + left_out(other) + using),
            ("started in a stuck mount: named once", ["--show"], stuck, [stuck, other], 0, "firmware: FW 2.1\n",
             left_out(stuck) + left_out(other) + using),
            ("every mount stuck, started from home", ["--show"], self.home, [camera, stuck, other], 1, "",
             left_out(camera) + left_out(stuck) + left_out(other) +
             "No camera's drive is mounted; name its folder as DRIVE\n"),
            ("a DRIVE named: no look elsewhere", ["--show", camera], self.cwd, [stuck, other], 0,
             "firmware: FW 2.1\n", ""),
        ]
        for what, arguments, cwd, stuck_folders, status, shown, reports in cases:
            with self.subTest(what):
                result, out, err = self.run_stuck(stuck_folders, arguments, cwd)
                self.assertEqual((result, err), (status, reports), out)
                if shown:
                    self.assertIn(shown, out)
                else:
                    self.assertEqual(out, "")
        self.assertEqual(sorted(os.listdir(stuck)), ["VER.BIN"], "nothing is written to a stuck mount")

    def test_a_camera_that_answers_at_once_is_not_left_out_behind_many_slow_mounts(self):
        """119 mounts answering in 15 ms each, looked into before the camera:
        one after the other they would take nearly two seconds, beyond the
        limit of each look."""
        camera = "/media/tester/CAM"
        # Mounted first, so looked into last: the table's last mount first.
        self.mount_camera(camera)
        slow = [f"/media/tester/SLOW{n:03}" for n in range(119)]
        for folder in slow:
            self.mount(folder, "-t", "tmpfs", "-o", "size=64k", "kivora-cli")
        status, out, err = self.run_stuck(slow, ["--show"], self.cwd, seconds=0.015)
        self.assertEqual((status, err), (0, f"Using the camera's drive {camera}\n"), out)
        self.assertIn("firmware: FW 2.1\n", out)

    def test_all_acts_on_every_camera_found_and_names_each(self):
        cameras = ["/media/tester/A", "/media/tester/B", "/mnt/C"]
        for number, camera in enumerate(cameras):
            self.mount_camera(camera)
            with open(os.path.join(camera, "VER.BIN"), "wb") as file:
                file.write(version_record(0, number, 1, 0x01, 1, f"FW {number}".encode()))
        # Started on one of them, still all of them.
        for cwd in (self.cwd, cameras[1]):
            with self.subTest("--show --all", cwd=cwd):
                status, out, err = run_without_display(["--show", "--all"], cwd, HOME=self.home)
                self.assertEqual((status, err), (0, ""), out)
                blocks = out.split("\n\n")
                self.assertEqual(len(blocks), len(cameras), out)
                for camera, block in zip(sorted(cameras), blocks):
                    alone = self.run_kivora("--show", camera)[1]
                    self.assertEqual(block.rstrip("\n") + "\n", f"drive: {camera}\n" + alone)
        status, out, err = self.run_kivora("--show", "--all", "--json")
        self.assertEqual((status, err), (0, ""), out)
        reports = json.loads(out)
        self.assertEqual([report["drive"] for report in reports], sorted(cameras))
        for report in reports:
            self.assertEqual(report, json.loads(self.run_kivora("--show", "--json", report["drive"])[1]))

        # One clock for all; a camera that fails is named, the others are
        # written.
        # Still a camera's drive, with a VER.BIN too short to read.
        with open(os.path.join(cameras[2], "VER.BIN"), "wb") as file:
            file.write(bytes(10))
        for arguments, settings in ((["--set-clock"], None), (["--set", "frame-rate=10"], 0)):
            with self.subTest(" ".join(arguments)):
                status, out, err = self.run_kivora(*arguments, "--all")
                self.assertEqual(status, 1, out)
                self.assertIn(f"'{cameras[2]}/VER.BIN' is missing, unreadable or shorter than 32 bytes", err)
                lines = out.splitlines()
                self.assertEqual([line.split(":")[0] for line in lines],
                                 [f"Wrote {camera}/CONFIG.BIN" for camera in cameras[:2]])
                records = []
                for number, camera in enumerate(cameras[:2]):
                    with open(os.path.join(camera, "CONFIG.BIN"), "rb") as file:
                        records.append(file.read())
                    self.assertEqual(records[-1][7], number if settings is None else settings)
                self.assertEqual(records[0][:6], records[1][:6], "the same record clock")
                self.assertFalse(os.path.exists(os.path.join(cameras[2], "CONFIG.BIN")))

    def test_all_with_no_camera_fails(self):
        for command in (["--show"], ["--set-clock"], ["--set", "timestamp=off"]):
            with self.subTest(" ".join(command)):
                self.assertEqual(self.run_kivora(*command, "--all"), (1, "", "No camera's drive is mounted\n"))

    def test_a_camera_mounted_twice_is_one_camera(self):
        self.mount_camera("/media/tester/CAM")
        self.mount("/mnt/CAM2", "--bind", "/media/tester/CAM")
        status, out, err = self.run_kivora("--show")
        self.assertEqual((status, err), (0, "Using the camera's drive /mnt/CAM2\n"), out)
        self.assertIn("firmware: FW 2.1\n", out)

        self.mount_camera("/media/tester/CAM-B")
        status, out, err = self.run_kivora("--show")
        self.assertEqual((status, out), (1, ""), err)
        self.assertEqual(err, "Several cameras are connected; name one of them as DRIVE:\n"
                              "  /media/tester/CAM-B\n  /mnt/CAM2\n")

    def test_a_card_pulled_during_the_write_takes_nothing(self):
        """The card unmounted while --set-clock waits in an open, slowed down
        by strace: before the drive's folder is held, or while the settings
        go into it. The mount point left behind, which anyone may write,
        stays empty, and the run fails saying why."""
        camera = "/media/tester/CAM"
        os.makedirs(camera)
        self.addCleanup(os.rmdir, camera)
        os.chmod(camera, 0o777)
        removed = f"Cannot set the camera's clock in '{camera}': CONFIG.BIN: the camera's drive was removed\n"
        cases = [
            # (what, which open waits, how the card goes: the writer's turn
            # holds the folder open from its start, which keeps a plain
            # unmount from going through)
            ("before the folder is held", "held", ["umount", "-l"]),
            ("while the settings are written", "scratch", ["umount", "-l"]),
        ]
        for what, delayed, unmount in cases:
            with self.subTest(what):
                self.mount_card(camera)
                opens = self.opens_of_set_clock(camera)
                # The drive's folder is opened last to be held, then the
                # scratch file is made in it.
                held = max(n for n, call in enumerate(opens, 1) if f'"{camera}"' in call and "O_DIRECTORY" in call)
                scratch = next(n for n, call in enumerate(opens, 1) if re.search(r'"[0-9A-F]{8}\.~[0-9A-F]{2}"', call))
                slowed = ["strace", "-f", "-o", "/dev/null", "-P", camera, "-e", "trace=openat", "-e",
                          f"inject=openat:delay_enter=4000000:when={held if delayed == 'held' else scratch}"]
                run = start_without_display(["--set-clock", camera], self.cwd, slowed, HOME=self.home)
                self.addCleanup(run.kill)
                wait_in_slow_open(traced_program(run))
                subprocess.run([*unmount, camera], check=True)
                out, err = run.communicate(timeout=30)
                self.assertEqual((run.returncode, out.decode(), err.decode()), (1, "", removed))
                self.assertEqual(os.listdir(camera), [], "nothing is written in the folder left behind")

    def mount_card(self, folder):
        """A camera's card at `folder`, which stays when the test unmounts it."""
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "kivora-cli", folder], check=True)
        self.addCleanup(subprocess.run, ["umount", "-l", folder], capture_output=True)
        with open(os.path.join(folder, "VER.BIN"), "wb") as file:
            file.write(version_record(1, 2, 1, 0x03, 1))

    def opens_of_set_clock(self, camera):
        """The opens in `camera` of a --set-clock on the card there, in
        order, as strace counts them with -P for each thread: all are made by
        the thread that works on the card. The card is as it was before
        afterwards."""
        with tempfile.NamedTemporaryFile(mode="r") as log:
            status, out, err = run_without_display(["--set-clock", camera], self.cwd,
                                                   ["strace", "-f", "-P", camera, "-e", "trace=openat", "-o", log.name],
                                                   HOME=self.home)
            self.assertEqual((status, err), (0, ""), out)
            os.remove(os.path.join(camera, "CONFIG.BIN"))
            return [line for line in log if "openat(" in line]


if __name__ == "__main__":
    # Without a DRIVE kivora looks for the machine's cameras: the tests must
    # see none of them, nor write to one.
    if os.environ.get("KIVORA_WITHOUT_DRIVES") != "1":
        os.execv(WITHOUT_DRIVES, [WITHOUT_DRIVES, sys.executable, *sys.argv])
    parser = argparse.ArgumentParser()
    parser.add_argument("--kivora", required=True)
    args, rest = parser.parse_known_args()
    kivora_binary = os.path.abspath(args.kivora)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
