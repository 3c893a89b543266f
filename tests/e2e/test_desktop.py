"""The window as the desktop sees it: the class that ties it to the menu
entry, and kivora's icon, read with xprop."""

import os
import re
import shutil
import subprocess

import kivora_e2e as e2e
from kivora_e2e import version_record

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
DESKTOP_ENTRY = os.path.join(PACKAGING, "io.github.kivora.kivora.desktop")
ICON_PLACE = os.path.join("share", "icons", "hicolor", "scalable", "apps", "io.github.kivora.kivora.svg")
# kivora's icon, 64 pixels wide: the middle of the lens, opaque.
LENS_CENTRE, LENS_BLUE = (23, 29), 0xFF0D47A1
# An icon installed in its place that is not kivora's: all green.
GREEN = 0xFF00FF00
GREEN_ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">'
              '<rect width="64" height="64" fill="#00ff00"/></svg>')


def xprop(xid, *arguments):
    return subprocess.run(["xprop", "-id", str(xid), *arguments], capture_output=True, text=True,
                          check=True, timeout=e2e.WAIT_SECONDS).stdout


def window_class(xid):
    """WM_CLASS: the instance name and the class."""
    return tuple(re.findall(r'"([^"]*)"', xprop(xid, "WM_CLASS")))


def window_icons(xid):
    """_NET_WM_ICON as its sizes: width to rows of ARGB pixels."""
    text = xprop(xid, "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    values = [int(value) for value in re.findall(r"\d+", text.partition("=")[2])]
    icons = {}
    while values:
        width, height, values = values[0], values[1], values[2:]
        pixels, values = values[:width * height], values[width * height:]
        icons[width] = [pixels[row * width:(row + 1) * width] for row in range(height)]
    return icons


def desktop_entry():
    with open(DESKTOP_ENTRY, encoding="utf-8") as entry:
        return entry.read().splitlines()


class DesktopTest(e2e.KivoraTestCase):
    def test_the_window_carries_the_menu_entrys_class_and_kivoras_icon(self):
        installed = os.path.join(self.scratch, "prefix")
        os.makedirs(os.path.join(installed, "bin"))
        shutil.copy(e2e.kivora_binary, os.path.join(installed, "bin", "kivora"))
        os.makedirs(os.path.dirname(os.path.join(installed, ICON_PLACE)))
        with open(os.path.join(installed, ICON_PLACE), "w", encoding="utf-8") as icon:
            icon.write(GREEN_ICON)
        cases = [
            # (what, binary, colour at the lens's centre)
            ("from the build tree: the built-in icon", None, LENS_BLUE),
            ("installed: the icon installed beside it", os.path.join(installed, "bin", "kivora"), GREEN),
        ]
        for what, binary, colour in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
                run = self.start(binary=binary)
                view = run.dialog()
                window, = [window for window in self.screen.windows(run.process.pid) if window.title == view.title]

                class_name = window_class(window.xid)[1]
                self.assertIn(f"StartupWMClass={class_name}", desktop_entry())
                # The icon follows the window onto the screen.
                icons = e2e.eventually(lambda: window_icons(window.xid) or None, "the window's icon")
                self.assertIn(16, icons, "an icon for the title bar")
                x, y = LENS_CENTRE
                self.assertEqual(f"{icons[64][y][x]:08X}", f"{colour:08X}")
                view.quit.click()
                self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
