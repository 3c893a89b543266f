#!/usr/bin/env python3
"""The MSI installer under Wine, as a user meets it: installed quietly
without an administrator, the Start menu's two shortcuts, the install folder
in "Installed apps", "kivora" in Run, kivora.com run from the installed
folder, a newer version replacing an older one, and an uninstall that
leaves nothing of kivora's behind; an interactive install through its
dialogs; and an administrator's install for all users.

--kivora names the built kivora.exe, with kivora.com beside it; --package
names scripts/package-windows.sh, which makes the MSIs here. It works in a
scratch copy of the Wine prefix."""

import filecmp
import os
import pwd
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

from test_kivora_exe import (CAMERA_SETTINGS, VERSION_RECORD_SIZE, WAIT_SECONDS, parse_options, press_return,
                             scratch_prefix, visible_windows, wait_for, windows_path)

options = None

NO_CHECK_SHORTCUT = "kivora (QVGA with timestamp and mark)"
UNINSTALL_KEYS = [rf"{root}\Software\Microsoft\Windows\CurrentVersion\Uninstall" for root in ("HKCU", "HKLM")]
APP_PATH = r"Software\Microsoft\Windows\CurrentVersion\App Paths\kivora.exe"
DIALOG_TITLE = "kivora Setup"


def read_shortcut(path):
    """The target, working folder and arguments of a Windows .lnk file (the
    Shell Link format): the target from its LinkInfo, the rest from its
    string data."""
    with open(path, "rb") as link:
        data = link.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    has_id_list, has_link_info, unicode = flags & 0x1, flags & 0x2, flags & 0x80
    place = 0x4C
    if has_id_list:
        place += 2 + struct.unpack_from("<H", data, place)[0]
    target = None
    if has_link_info:
        size = struct.unpack_from("<I", data, place)[0]
        base = place + struct.unpack_from("<I", data, place + 16)[0]
        # In the system's code page; the paths here are ASCII.
        target = data[base:data.index(b"\0", base)].decode("latin-1")
        place += size
    strings = {}
    # Description, relative path, working folder, arguments, icon, each
    # present when its flag is set, in this order.
    for flag, name in ((0x4, "description"), (0x8, "relative"), (0x10, "folder"), (0x20, "arguments"),
                       (0x40, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, place)[0]
            size = count * 2 if unicode else count
            # Wine counts the closing NUL too.
            text = data[place + 2:place + 2 + size].decode("utf-16-le" if unicode else "latin-1")
            strings[name] = text.rstrip("\0")
            place += 2 + size
    # A folder property of Windows Installer ends in a backslash.
    return target, strings.get("folder", "").rstrip("\\"), strings.get("arguments", "")


def packed_guid(guid):
    """A GUID as Windows Installer writes it into the registry's keys."""
    digits = guid.strip("{}").replace("-", "")
    pairs = [digits[n:n + 2][::-1] for n in range(16, 32, 2)]
    return digits[7::-1] + digits[11:7:-1] + digits[15:11:-1] + "".join(pairs)


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="kivora-msi-")
        cls.addClassCleanup(shutil.rmtree, cls.folder)
        cls.prefix = scratch_prefix(cls.folder, options.wine)
        cls.environment = {**os.environ, "KIVORA_WINEPREFIX": cls.prefix, "WINEPREFIX": cls.prefix,
                           "WINEDEBUG": "-all"}
        cls.addClassCleanup(subprocess.run, ["wineserver", "-k"], env=cls.environment, capture_output=True)
        major, minor, patch = options.version.split(".")
        cls.newer_version = f"{major}.{minor}.{int(patch) + 1}"
        packages = os.path.join(cls.folder, "packages")
        build = os.path.dirname(os.path.abspath(options.kivora))
        # Both at once: wixl compresses the programs on one core.
        makes = [subprocess.Popen([options.package, build, packages, version], stdout=subprocess.DEVNULL)
                 for version in (options.version, cls.newer_version)]
        for make in makes:
            assert make.wait(timeout=WAIT_SECONDS) == 0, make.args
        cls.msi = os.path.join(packages, f"kivora-{options.version}-win64.msi")
        cls.newer_msi = os.path.join(packages, f"kivora-{cls.newer_version}-win64.msi")
        # What names kivora in the registry: its name, its upgrade code and
        # the product codes, also in the packed form of the installer's keys.
        cls.marks = ["kivora"]
        for code in [cls.properties(cls.msi)["UpgradeCode"],
                     *(cls.properties(msi)["ProductCode"] for msi in (cls.msi, cls.newer_msi))]:
            cls.marks += [code.strip("{}").lower(), packed_guid(code).lower()]
        cls.registry_before = cls.registry_lines_of_kivora()
        cls.files_before = cls.files_of_kivora()

        # Wine names the Windows user after the Unix one.
        user = pwd.getpwuid(os.getuid()).pw_name
        profile = os.path.join(cls.prefix, "drive_c", "users", user, "AppData")
        cls.programs = os.path.join(profile, "Local", "Programs")
        cls.programs_existed = os.path.isdir(cls.programs)
        cls.install_folder = os.path.join(cls.programs, "kivora")
        cls.menu_folder = os.path.join(profile, "Roaming", "Microsoft", "Windows", "Start Menu", "Programs", "kivora")
        cls.install_folder_windows = rf"C:\users\{user}\AppData\Local\Programs\kivora"
        cls.all_users_folder = os.path.join(cls.prefix, "drive_c", "Program Files", "kivora")
        cls.all_users_menu_folder = os.path.join(cls.prefix, "drive_c", "ProgramData", "Microsoft", "Windows",
                                                 "Start Menu", "Programs", "kivora")

        cls.camera = os.path.join(cls.folder, "CAM")
        os.mkdir(cls.camera)
        with open(os.path.join(cls.camera, "VER.BIN"), "wb") as version:
            version.write(bytes(CAMERA_SETTINGS).ljust(VERSION_RECORD_SIZE, b"\0"))

    @classmethod
    def wine(cls, *arguments):
        return subprocess.run([options.wine, *arguments], env=cls.environment, capture_output=True, text=True,
                              timeout=WAIT_SECONDS)

    def msiexec(self, *arguments):
        run = self.wine("msiexec", *arguments, "/qn")
        return run.returncode

    def install(self, msi, *properties):
        self.assertEqual(self.msiexec("/i", windows_path(msi), *properties), 0, f"installing {os.path.basename(msi)}")

    def uninstall(self, msi):
        """By product code, as "Installed apps" does it."""
        self.assertEqual(self.msiexec("/x", self.properties(msi)["ProductCode"]), 0)

    @staticmethod
    def properties(msi):
        """The Property table of the package."""
        table = subprocess.run(["msiinfo", "export", msi, "Property"], capture_output=True, text=True,
                               check=True).stdout
        return dict(line.split("\t", 1) for line in table.splitlines()[3:])

    def uninstall_entries(self):
        """DisplayVersion and InstallLocation of the uninstall entries named
        kivora, per user or (Wine's place for them) per machine."""
        listing = self.wine("cmd", "/c", " & ".join(f"reg query {key} /s" for key in UNINSTALL_KEYS)).stdout
        entries = []
        for block in re.split(r"\r?\n(?=HKEY_)", listing):
            if re.search(r"^\s+DisplayName\s+REG_SZ\s+kivora\s*$", block, re.M):
                location = re.search(r"^\s+InstallLocation[ \t]+REG_SZ[ \t]+(.*?)\s*$", block, re.M)
                entries.append((re.search(r"DisplayVersion\s+REG_SZ\s+(\S+)", block).group(1),
                                location.group(1).rstrip("\\") if location else None))
        return entries

    def app_path(self, root):
        """What Run (Win+R) starts for "kivora" by the App Paths key under
        `root`, or None."""
        listing = self.wine("reg", "query", rf"{root}\{APP_PATH}", "/ve")
        found = re.search(r"REG_SZ\s+(.*?)\s*$", listing.stdout, re.M)
        return found.group(1) if listing.returncode == 0 and found else None

    def shortcuts(self):
        """The Start menu's kivora folder: each shortcut's target, working
        folder and arguments by its name."""
        return {name[:-len(".lnk")]: read_shortcut(os.path.join(self.menu_folder, name))
                for name in os.listdir(self.menu_folder)}

    def installed_readme(self):
        with open(os.path.join(self.install_folder, "README.txt"), encoding="utf-8", newline="") as readme:
            return readme.read()

    @classmethod
    def registry_lines_of_kivora(cls):
        lines = set()
        for hive in ("system.reg", "user.reg"):
            with open(os.path.join(cls.prefix, hive), encoding="utf-8", errors="replace") as registry:
                lines |= {(hive, line) for line in registry.read().lower().splitlines()
                          if any(mark in line for mark in cls.marks)}
        return lines

    @classmethod
    def files_of_kivora(cls):
        return [os.path.join(top, name) for top, folders, files in os.walk(os.path.join(cls.prefix, "drive_c"))
                for name in folders + files if "kivora" in name.lower()]

    def assert_nothing_left(self):
        for folder in (self.install_folder, self.all_users_folder):
            self.assertFalse(os.path.exists(folder), os.listdir(folder) if os.path.isdir(folder) else "")
        self.assertFalse(os.path.exists(self.menu_folder))
        self.assertFalse(os.path.exists(self.all_users_menu_folder))
        if not self.programs_existed:
            self.assertFalse(os.path.exists(self.programs), "the Programs folder kivora made")
        # The registry reaches its files when the session ends; then no key
        # or value names kivora, its product or its upgrade code that did
        # not before: not HKCU\Software\kivora, not the uninstall entry,
        # not the installer's own records.
        subprocess.run(["wineserver", "-k"], env=self.environment, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.environment, capture_output=True)
        self.assertEqual(self.registry_lines_of_kivora() - self.registry_before, set())
        self.assertEqual(self.files_of_kivora(), self.files_before)

    # One run through a user's life with the installer, as each step costs
    # seconds under Wine: install, use, upgrade, a refused downgrade, and
    # the uninstall that "Installed apps" starts.
    def test_install_upgrade_and_uninstall(self):
        # Per user, no administrator: the package asks for no elevation
        # (word count bit 8) and sets no ALLUSERS.
        summary = subprocess.run(["msiinfo", "suminfo", self.msi], capture_output=True, text=True, check=True).stdout
        self.assertTrue(int(re.search(r"^Source: (\d+)", summary, re.M).group(1)) & 8, summary)
        self.assertNotIn("ALLUSERS", self.properties(self.msi))

        self.install(self.msi)
        self.assertEqual(sorted(os.listdir(self.install_folder)),
                         ["LICENSE.txt", "README.txt", "kivora.com", "kivora.exe"])
        self.assertTrue(filecmp.cmp(os.path.join(self.install_folder, "kivora.exe"), options.kivora, shallow=False))
        readme = self.installed_readme()
        self.assertIn(f"This is kivora {options.version}.", readme)
        self.assertIn("\r\n", readme)
        self.assertEqual(self.uninstall_entries(), [(options.version, self.install_folder_windows)])

        program = self.install_folder_windows + r"\kivora.exe"
        # Per user, so only for this user.
        self.assertEqual((self.app_path("HKCU"), self.app_path("HKLM")), (program, None))
        expected_shortcuts = {
            "kivora": (program, self.install_folder_windows, ""),
            NO_CHECK_SHORTCUT: (program, self.install_folder_windows, "-n"),
        }
        self.assertEqual(self.shortcuts(), expected_shortcuts)

        show = self.wine(self.install_folder_windows + r"\kivora.com", "--show", windows_path(self.camera))
        self.assertEqual(show.returncode, 0, show.stdout + show.stderr)
        self.assertIn("resolution: VGA(640*480)", show.stdout)

        # The newer version replaces the older: one entry, the newer files.
        self.install(self.newer_msi)
        self.assertEqual(self.uninstall_entries(), [(self.newer_version, self.install_folder_windows)])
        self.assertIn(f"This is kivora {self.newer_version}.", self.installed_readme())
        self.assertEqual(self.shortcuts(), expected_shortcuts)

        # The older package refuses to replace the newer one.
        self.assertNotEqual(self.msiexec("/i", windows_path(self.msi)), 0)
        self.assertIn(f"This is kivora {self.newer_version}.", self.installed_readme())

        self.uninstall(self.newer_msi)
        self.assert_nothing_left()

    def test_interactive_install_shows_where_and_how_it_ended(self):
        # A double-click: msiexec with its full dialogs.
        install = subprocess.Popen([options.wine, "msiexec", "/i", windows_path(self.msi)], env=self.environment,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(install.kill)

        def setup_windows():
            return [window for window, title in visible_windows().items() if title == DIALOG_TITLE]

        welcome = wait_for(setup_windows, "welcome dialog")
        self.assertEqual(len(welcome), 1)
        self.assertFalse(os.path.exists(self.install_folder), "installed before Install was pressed")
        # Return presses Install, the default button.
        press_return(welcome[0])
        finish = wait_for(lambda: [window for window in setup_windows() if window not in welcome], "finish dialog")
        self.assertEqual(sorted(os.listdir(self.install_folder)),
                         ["LICENSE.txt", "README.txt", "kivora.com", "kivora.exe"])
        # Return presses Finish, which ends the installer.
        press_return(finish[0])
        self.assertEqual(install.wait(timeout=WAIT_SECONDS), 0)
        self.assertEqual(self.uninstall_entries(), [(options.version, self.install_folder_windows)])

        self.uninstall(self.msi)
        self.assert_nothing_left()

    def test_an_administrator_installs_for_all_users(self):
        self.install(self.msi, "ALLUSERS=1")
        self.assertEqual(sorted(os.listdir(self.all_users_folder)),
                         ["LICENSE.txt", "README.txt", "kivora.com", "kivora.exe"])
        self.assertFalse(os.path.exists(self.install_folder))
        folder = r"C:\Program Files\kivora"
        # Windows puts the shortcuts in every user's Start menu; Wine settles
        # the menu's folder before it reads ALLUSERS from the command line
        # and puts them in the administrator's own.
        menus = [menu for menu in (self.all_users_menu_folder, self.menu_folder) if os.path.isdir(menu)]
        self.assertEqual(len(menus), 1, menus)
        self.menu_folder = menus[0]
        self.assertEqual(self.shortcuts()["kivora"], (folder + r"\kivora.exe", folder, ""))
        # Run, for every user.
        self.assertEqual((self.app_path("HKLM"), self.app_path("HKCU")), (folder + r"\kivora.exe", None))
        self.assertEqual(self.uninstall_entries(), [(options.version, folder)])

        self.uninstall(self.msi)
        self.assert_nothing_left()


def main():
    global options
    options, rest = parse_options("--package")
    unittest.main(argv=[sys.argv[0], *rest])


if __name__ == "__main__":
    main()
