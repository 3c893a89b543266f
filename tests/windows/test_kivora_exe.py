#!/usr/bin/env python3
"""kivora.exe under Wine, as a user runs it on Windows: a camera drive
named in two scripts, the dialog found by its title, OK with the keyboard,
the success box answered, and CONFIG.BIN read back.

Runs on the display in DISPLAY (scripts/test-windows.sh starts CTest under
xvfb-run); --wine names the script that runs a Windows program."""

import argparse
import contextlib
import filecmp
import os
import re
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

def scratch_prefix(folder, wine):
    """A copy of kivora's Wine prefix in `folder`, for a test that changes
    the registry or installs programs; gives its path. `wine` is the runner
    script, beside which wine-prefix.sh lies."""
    shared = subprocess.run([os.path.join(os.path.dirname(wine), "wine-prefix.sh")],
                            capture_output=True, text=True, check=True).stdout.splitlines()[-1]
    prefix = os.path.join(folder, "prefix")
    os.mkdir(prefix)
    for name in (".kivora-fonts", ".update-timestamp", "dosdevices", "drive_c", "system.reg", "user.reg", "userdef.reg"):
        subprocess.run(["cp", "-a", os.path.join(shared, name), prefix], check=True)
    return prefix


@contextlib.contextmanager
def dialog_in(drive, environment=None, config="Config"):
    """Starts kivora.exe in `drive` and gives the process and its dialog's
    window, whose title begins with `config`, the dialog's name in the
    run's language; the process is killed if it is still running at the
    end."""
    run = subprocess.Popen([options.wine, options.kivora, windows_path(drive)], env=environment,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    try:
        title = f"{config} V{options.version} - {os.path.basename(drive)}"
        yield run, wait_for(lambda: next((w for w, t in visible_windows().items() if t == title), None),
                            f"window titled {title!r}")
    finally:
        if run.poll() is None:
            run.kill()
            run.communicate()


def press_ok(run, dialog):
    """OK, the dialog's default button, then the success box's own; gives
    what the program printed."""
    press_return(dialog)
    box = wait_for(lambda: next((w for w in visible_windows() if w != dialog), None), "success box")
    press_return(box)
    output, _ = run.communicate(timeout=WAIT_SECONDS)
    return output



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
        with dialog_in(self.drive) as (run, dialog):
            before = time.time()
            output = press_ok(run, dialog)
            after = time.time()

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

    def test_the_dialog_speaks_the_desktops_language(self):
        # Wine takes the user's locale from LANG: a Chinese and a Japanese
        # Windows, whose language the run takes as its own.
        for language, config in (("zh_CN.UTF-8", "高级参数设置"), ("ja_JP.UTF-8", "設定")):
            with self.subTest(language=language):
                with dialog_in(self.drive, {**os.environ, "LANG": language, "LC_ALL": language}, config):
                    pass

    def test_a_second_start_on_the_drive_brings_the_first_dialog_forward(self):
        with dialog_in(self.drive) as (run, dialog):
            title = visible_windows()[dialog]
            second = subprocess.run([options.wine, options.kivora, windows_path(self.drive)],
                                    capture_output=True, text=True, timeout=WAIT_SECONDS)
            self.assertEqual(second.returncode, 0, second.stdout + second.stderr)
            self.assertEqual(list(visible_windows().values()).count(title), 1)
            output = press_ok(run, dialog)
        self.assertEqual(run.returncode, 255, output)
        self.assertIn("CONFIG.BIN", os.listdir(self.drive))


def own_prefix(test, name):
    """A scratch folder with a copy of kivora's prefix in it, removed when
    `test` ends; gives the folder and the environment that runs Wine there."""
    folder = tempfile.mkdtemp(prefix=name)
    test.addCleanup(shutil.rmtree, folder)
    prefix = scratch_prefix(folder, options.wine)
    environment = {**os.environ, "KIVORA_WINEPREFIX": prefix, "WINEPREFIX": prefix, "WINEDEBUG": "-all"}
    test.addCleanup(subprocess.run, ["wineserver", "-k"], env=environment, capture_output=True)
    return folder, environment


class DriveTitleTest(unittest.TestCase):
    """The dialog's title on drive letters with and without a volume label,
    which Wine reads from a file .windows-label at the drive's root."""

    def test_a_labelled_root_is_named_by_its_label_and_letter(self):
        folder, environment = own_prefix(self, "kivora-wine-label-")
        dosdevices = os.path.join(environment["WINEPREFIX"], "dosdevices")
        for letter, label in (("e", "CAM"), ("f", None)):
            root = os.path.join(folder, letter)
            os.makedirs(os.path.join(root, "DCIM"))
            for place in (root, os.path.join(root, "DCIM")):
                with open(os.path.join(place, "VER.BIN"), "wb") as version:
                    version.write(bytes(CAMERA_SETTINGS).ljust(VERSION_RECORD_SIZE, b"\0"))
            if label:
                with open(os.path.join(root, ".windows-label"), "w") as name:
                    name.write(label + "\n")
            os.symlink(root, os.path.join(dosdevices, letter + ":"))
        result = subprocess.run([options.wine, options.gui_tests, "--gtest_filter=DialogWindowTest.TitleNamesTheDrive"],
                                env={**environment, "KIVORA_LABELLED_DRIVES": "1"},
                                capture_output=True, text=True, timeout=WAIT_SECONDS)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("[  PASSED  ] 1 test.", result.stdout)


class ResourcesTest(unittest.TestCase):
    """What Explorer's Properties and the loader read from both programs:
    the version resource names its makers, the manifest allows long
    paths."""

    def resource(self, program, kind):
        return subprocess.run(["wrestool", "-x", "--raw", f"--type={kind}", program], capture_output=True,
                              check=True).stdout

    def test_company_and_long_paths(self):
        for program in (options.kivora, os.path.splitext(options.kivora)[0] + ".com"):
            with self.subTest(program=os.path.basename(program)):
                version = self.resource(program, 16).decode("utf-16-le", errors="replace")
                self.assertRegex(version, "CompanyName\0+kivora developers\0")
                manifest = self.resource(program, 24).decode("utf-8")
                self.assertRegex(manifest, r"<longPathAware [^>]*>true</longPathAware>")
                self.assertIn("PerMonitorV2", manifest)


def icon_sizes(window):
    """The sizes of the icons that Wine gives the desktop for `window`, the
    title bar's and the task bar's, smallest first."""
    icons = subprocess.run(["xprop", "-id", window, "_NET_WM_ICON"], capture_output=True, text=True,
                           check=True).stdout
    return sorted(int(width) for width, height in re.findall(r"Icon \((\d+) x (\d+)\)", icons))


class DisplayScalingTest(unittest.TestCase):
    """The mark typed at 96, 120, 144 and 192 DPI gives one WM.BIN: the camera
    gets the same pixels whatever the display's scaling. The window's icons
    are drawn for that scaling, not scaled from another size."""

    MARK = "Hello 2024"
    # Timestamp and mark on, so that the mark's box is enabled.
    SETTINGS = [0, 2, 1, 3, 0]
    # The controls before the mark's box in the keyboard's order: three
    # rows of choices and three check boxes.
    TABS_TO_MARK = 6

    def setUp(self):
        # The DPI is the user's registry setting.
        self.folder, self.environment = own_prefix(self, "kivora-wine-dpi-")

    def wineserver(self, *arguments):
        subprocess.run(["wineserver", *arguments], env=self.environment, capture_output=True)

    def set_dpi(self, dpi):
        subprocess.run([options.wine, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                       env=self.environment, capture_output=True, check=True)
        # A new session reads it.
        self.wineserver("-k")
        self.wineserver("-w")

    def write_mark(self, dpi):
        drive = os.path.join(self.folder, f"drive-{dpi}")
        os.mkdir(drive)
        with open(os.path.join(drive, "VER.BIN"), "wb") as version:
            version.write(bytes(self.SETTINGS).ljust(VERSION_RECORD_SIZE, b"\0"))
        self.set_dpi(dpi)
        with dialog_in(drive, self.environment) as (run, dialog):
            expected = [16 * dpi // 96, 32 * dpi // 96]
            # The icons come right after the window is on screen.
            wait_for(lambda: icon_sizes(dialog) == expected, f"icons of {expected} pixels at {dpi} DPI")
            subprocess.run(["xdotool", "windowfocus", "--sync", dialog], check=True)
            subprocess.run(["xdotool", "key", "--clearmodifiers", *["Tab"] * self.TABS_TO_MARK], check=True)
            subprocess.run(["xdotool", "type", "--delay", "50", self.MARK], check=True)
            output = press_ok(run, dialog)
        self.assertEqual(sorted(os.listdir(drive)), ["CONFIG.BIN", "VER.BIN", "WM.BIN"], output)
        return os.path.join(drive, "WM.BIN")

    def test_the_preview_shows_the_whole_picture_at_200_percent(self):
        self.set_dpi(192)
        result = subprocess.run([options.wine, options.gui_tests,
                                 "--gtest_filter=MarkRenderingTest.DisplayedPreviewIsTheWholePictureMagnified"],
                                env={**self.environment, "KIVORA_EXPECTED_SCALE": "2"},
                                capture_output=True, text=True, timeout=WAIT_SECONDS)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("[  PASSED  ] 1 test.", result.stdout)

    def test_the_mark_is_the_same_at_every_scaling(self):
        pictures = {dpi: self.write_mark(dpi) for dpi in (96, 120, 144, 192)}
        for dpi in (120, 144, 192):
            with self.subTest(dpi=dpi):
                self.assertTrue(filecmp.cmp(pictures[96], pictures[dpi], shallow=False),
                                f"WM.BIN at {dpi} DPI differs from the one at 96 DPI")


def parse_options(*more):
    """The options of the Windows test files: kivora.exe, the Wine runner,
    the program's version and `more`; what is left goes to unittest."""
    parser = argparse.ArgumentParser()
    for name in ("--kivora", "--wine", "--version", *more):
        parser.add_argument(name, required=True)
    return parser.parse_known_args()


def main():
    global options
    options, rest = parse_options("--gui-tests")
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
