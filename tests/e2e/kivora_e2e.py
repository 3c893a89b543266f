"""Drives the built kivora binary the way a user does.

Each test file runs inside a virtual X display and a private D-Bus session
of its own (see main). The program reads and writes a scratch folder that
stands in for the camera's drive; the tests read the screen through the
accessibility bus (AT-SPI), click and type with xdotool, and close windows
through the X protocol, as no window manager runs unless the command line
names one.

Two rules keep the runs from hanging: buttons are always clicked with the
mouse, because an accessibility action that opens a modal box would block
the bus until the box closes; and every wait has a deadline.
"""

import argparse
import contextlib
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings
from dataclasses import dataclass, field

import pyatspi
from Xlib import X, display, protocol

SCREEN = "1600x1200x24"
# The time zone of the tests and of the program they start. East of UTC
# with a half-hour offset: a time written in UTC, or with the offset's sign
# flipped, is hours away from the expected one.
TEST_TIMEZONE = "KVT-05:30"
# No scenario takes more than a few seconds; a stuck one fails on its own.
SCENARIO_SECONDS = 45
WAIT_SECONDS = 10
POLL_SECONDS = 0.1

VERSION_RECORD_SIZE = 32
CONFIG_RECORD_SIZE = 12
MARK_FILE_SIZE = 15360
MARK_ROW_BYTES = 240
PICTURE_ROW_BYTES = 192  # 96 pixels; the rest of each row is zero padding
MARK_FIRST_ROW = 28  # the outlined text fills rows 28 to 43 of the picture
PREVIEW_WIDTH = 96
PREVIEW_HEIGHT = 16
BLACK_PREVIEW = [[(0, 0, 0)] * PREVIEW_WIDTH] * PREVIEW_HEIGHT


kivora_binary = None
# The WindowManager that runs in the display, if the command line named one.
window_manager = None

SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support")
# Hides the machine's drives from the tests and what they start.
WITHOUT_DRIVES = os.path.join(SUPPORT, "without-drives")
sys.path.insert(0, SUPPORT)
import stuck_looks  # noqa: E402
from camera_files import DriveFiles  # noqa: E402


def main():
    """Entry point of each test file: --kivora names the binary under test;
    --screen (WIDTHxHEIGHTxDEPTH) replaces the file's SCREEN, --window-manager
    names a program that manages the display's windows while the tests run,
    and --desktop-font gives the desktop's font size in points. The tests
    run where no drive of the machine shows, as kivora started without a
    DRIVE would look for the camera among them and write to it, and in a
    display and a D-Bus session of their own."""
    global kivora_binary, window_manager
    parser = argparse.ArgumentParser()
    parser.add_argument("--kivora", required=True)
    parser.add_argument("--screen", default=SCREEN)
    parser.add_argument("--window-manager")
    parser.add_argument("--desktop-font", type=int)
    args, rest = parser.parse_known_args()
    if os.environ.get("KIVORA_WITHOUT_DRIVES") != "1":
        os.execv(WITHOUT_DRIVES, [WITHOUT_DRIVES, sys.executable, *sys.argv])
    if os.environ.get("KIVORA_E2E_SESSION") != "1":
        sys.exit(_run_in_own_session(args.screen))
    kivora_binary = os.path.abspath(args.kivora)
    os.environ["TZ"] = TEST_TIMEZONE
    time.tzset()
    with tempfile.TemporaryDirectory(prefix="kivora-desktop-") as desktop:
        if args.desktop_font:
            os.environ.update(desktop_settings(os.path.join(desktop, "config"), args.desktop_font))
        if args.window_manager:
            window_manager = WindowManager(args.window_manager, os.path.join(desktop, "window-manager"))
        try:
            unittest.main(module="__main__", argv=[sys.argv[0], *rest], verbosity=2)
        finally:
            if window_manager:
                window_manager.stop()


def _run_in_own_session(screen):
    """Runs this script again inside a new virtual display and D-Bus
    session; returns its exit status. Xvfb picks a free display number
    itself, so parallel runs do not collide. The accessibility bus is
    started on demand by the session bus."""
    ready, announce = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(announce), "-screen", "0", screen, "-nolisten", "tcp"],
                            pass_fds=[announce], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(announce)
    try:
        with os.fdopen(ready) as pipe:
            number = pipe.readline().strip()
        if not number:
            print("Xvfb did not start", file=sys.stderr)
            return 1
        environment = dict(os.environ, DISPLAY=":" + number, GDK_BACKEND="x11", KIVORA_E2E_SESSION="1")
        # Nothing of the desktop the tests were started from may leak in.
        for name in ("WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "XAUTHORITY"):
            environment.pop(name, None)
        return subprocess.call(["dbus-run-session", "--", sys.executable, *sys.argv], env=environment)
    finally:
        xvfb.terminate()
        xvfb.wait()


def desktop_settings(folder, points, dark=False):
    """Writes the GTK settings of a desktop whose font has that size into
    the folder; returns the environment that points GTK to them."""
    os.makedirs(os.path.join(folder, "gtk-3.0"))
    with open(os.path.join(folder, "gtk-3.0", "settings.ini"), "w", encoding="utf-8") as settings:
        settings.write(f"[Settings]\ngtk-font-name = Sans {points}\n"
                       f"gtk-application-prefer-dark-theme = {int(dark)}\n")
    return {"XDG_CONFIG_HOME": folder}


def no_files_message(folder):
    """The English box that says that the camera's files in `folder` are
    missing."""
    return f"No configuration files\nThe dialog shows the factory settings; OK writes them to {folder}."


def version_record(resolution, frame_rate, record_time, flags, light, firmware=b""):
    """The 32 bytes of VER.BIN as the camera writes them."""
    head = bytes([resolution, frame_rate, record_time, flags, light]) + firmware
    return head.ljust(VERSION_RECORD_SIZE, b"\0")


def luma(red, green, blue):
    """The camera's luma of one pixel, computed as the program computes it."""
    return int((0.299 * red + 0.587 * green) + 0.114 * blue) % 256


@dataclass(frozen=True)
class Settings:
    """What the dialog shows, in the indices and flags the camera files use."""

    resolution: int
    frame_rate: int
    record_time: int
    light: bool
    timestamp: bool
    mark: bool


FACTORY_DEFAULTS = Settings(resolution=0, frame_rate=1, record_time=0, light=True, timestamp=False, mark=False)


# ---------------------------------------------------------------- waiting

class Gone(Exception):
    """The program's windows or accessible objects went away mid-read."""


def eventually(check, what, seconds=WAIT_SECONDS):
    """Runs check until it returns something other than None, or fails with
    its last assertion (or with `what`) when the deadline passes."""
    deadline = time.monotonic() + seconds
    while True:
        failure = None
        try:
            result = check()
            if result is not None:
                return result
        except (AssertionError, Gone) as error:
            failure = error
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {seconds} s waiting for {what}: {failure or 'nothing yet'}")
        time.sleep(POLL_SECONDS)


def settles(assertion, what):
    """Waits until an assertion passes, or fails with its last failure."""
    def check():
        assertion()
        return True
    eventually(check, what)


# ------------------------------------------------------ the X side: input

def _xdotool(*arguments):
    subprocess.run(["xdotool", *map(str, arguments)], check=True, timeout=WAIT_SECONDS)


def click_at(x, y):
    _xdotool("mousemove", x, y, "click", "1")


def press_key(name):
    _xdotool("key", name)


@dataclass(frozen=True)
class XWindow:
    xid: int
    title: str
    geometry: tuple  # x, y, width, height


class XScreen:
    """The virtual display, read and addressed through the X protocol."""

    def __init__(self):
        self.display = display.Display()
        self.root = self.display.screen().root
        self.atom = self.display.intern_atom

    def windows(self, pid):
        """The mapped top-level windows of a process."""
        return [window for owner, window in self.stacked_windows() if owner == pid]

    def stacked_windows(self):
        """The mapped top-level windows from the bottom up, each with the
        process id of its owner."""
        found = []
        for window in self.root.query_tree().children:
            try:
                owner = window.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
                if owner is not None and window.get_attributes().map_state == X.IsViewable:
                    box = window.get_geometry()
                    found.append((owner.value[0], self._described(window, (box.x, box.y, box.width, box.height))))
            except Exception:  # the window was destroyed while we looked
                continue
        return found

    def managed_windows(self, pid):
        """The mapped top-level windows of a process under a window manager,
        which puts each into a frame of its own: each with the place and
        size of its inside on the screen, where the program draws."""
        found = []
        frames = self.root.query_tree().children
        while frames:
            window = frames.pop()
            try:
                owner = window.get_full_property(self.atom("_NET_WM_PID"), X.AnyPropertyType)
                if owner is None:
                    frames.extend(window.query_tree().children)
                elif owner.value[0] == pid and window.get_attributes().map_state == X.IsViewable:
                    box = window.get_geometry()
                    place = self.root.translate_coords(window, 0, 0)
                    found.append(self._described(window, (place.x, place.y, box.width, box.height)))
            except Exception:  # the window was destroyed while we looked
                continue
        return found

    def _described(self, window, geometry):
        name = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
        return XWindow(window.id, name.value.decode() if name is not None else "", geometry)

    def frame(self, xid):
        """The place and size of the frame that the window manager put
        around a window, its borders included."""
        window = self.display.create_resource_object("window", xid)
        while (parent := window.query_tree().parent).id != self.root.id:
            window = parent
        box = window.get_geometry()
        return box.x, box.y, box.width + 2 * box.border_width, box.height + 2 * box.border_width

    def work_area(self):
        """The part of the screen that the window manager leaves to
        windows, without its panels."""
        area = self.root.get_full_property(self.atom("_NET_WORKAREA"), X.AnyPropertyType)
        return tuple(area.value[:4]) if area is not None else (0, 0, *self.size())

    def least_size_hint(self, xid):
        """The least size that a window's WM_NORMAL_HINTS ask for, if any."""
        hints = self.display.create_resource_object("window", xid).get_wm_normal_hints()
        return (hints.min_width, hints.min_height) if hints and hints.flags & 16 else None  # PMinSize

    def managed(self):
        """Whether a window manager has the screen: it alone may redirect
        the requests that map and place the top-level windows."""
        return bool(self.root.get_attributes().all_event_masks & X.SubstructureRedirectMask)

    def icon_sizes(self, xid):
        """The sizes of the pictures in a window's _NET_WM_ICON, each a
        width and a height followed by that many pixels; those that are
        wholly transparent are left out."""
        window = self.display.create_resource_object("window", xid)
        icon = window.get_full_property(self.atom("_NET_WM_ICON"), X.AnyPropertyType)
        values = list(icon.value) if icon is not None else []
        sizes = []
        while len(values) >= 2:
            width, height = values[0], values[1]
            pixels = values[2:2 + width * height]
            if any(pixel >> 24 for pixel in pixels):
                sizes.append((width, height))
            values = values[2 + width * height:]
        return sizes

    def size(self):
        screen = self.display.screen()
        return screen.width_in_pixels, screen.height_in_pixels

    def request_close(self, xid):
        """What the title bar's close box does: WM_DELETE_WINDOW."""
        window = self.display.create_resource_object("window", xid)
        message = protocol.event.ClientMessage(
            window=window,
            client_type=self.atom("WM_PROTOCOLS"),
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]),
        )
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.flush()

    def pixels(self, x, y, width, height):
        """Rows of (red, green, blue) tuples from the screen."""
        data = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data
        stride = len(data) // height
        # 4 bytes a pixel: blue, green, red, unused.
        starts = [[row * stride + 4 * col for col in range(width)] for row in range(height)]
        return [[(data[at + 2], data[at + 1], data[at]) for at in row] for row in starts]


class WindowManager:
    """A window manager in the display, started and waited for until it
    manages the screen. It keeps what it writes, its settings and caches,
    in a home folder of its own rather than the user's."""

    def __init__(self, command, home):
        self.name = command
        os.makedirs(home)
        own = {"HOME": home, **{name: os.path.join(home, folder) for name, folder in (
            ("XDG_CONFIG_HOME", ".config"), ("XDG_CACHE_HOME", ".cache"), ("XDG_DATA_HOME", ".local/share"))}}
        # The services the session bus starts for it, such as xfwm4's
        # settings store, too.
        subprocess.run(["dbus-update-activation-environment", *(f"{name}={value}" for name, value in own.items())],
                       check=True, timeout=WAIT_SECONDS)
        self.log_path = os.path.join(home, "log")
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen([command], env={**os.environ, **own}, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT)
        screen = XScreen()

        def managing():
            self.assert_running()
            return True if screen.managed() else None
        try:
            eventually(managing, f"{command} to manage the screen")
        except BaseException:
            self.stop()
            raise
        finally:
            screen.display.close()

    def assert_running(self):
        if self.process.poll() is not None:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                raise AssertionError(f"{self.name} ended with status {self.process.returncode}; output:\n{log.read()}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(timeout=WAIT_SECONDS)


# --------------------------------------------- the accessibility side: reading

def _safe(read):
    try:
        return read()
    except Exception as error:  # GLib errors once the object is gone
        raise Gone(str(error)) from error


def _has(accessible, state):
    return accessible.getState().contains(state)


def _text(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def _extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def _shows_whole_text(label):
    text = label.queryText()
    x, y, width, height = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
    left, top, label_width, label_height = _extents(label)
    return left <= x and top <= y and x + width <= left + label_width and y + height <= top + label_height


@dataclass
class Element:
    """One control as the user sees it."""

    accessible: object
    label: str
    checked: bool = False
    enabled: bool = True
    text: str = ""

    def click(self):
        x, y, width, height = _safe(lambda: _extents(self.accessible))
        click_at(x + width // 2, y + height // 2)


@dataclass
class RadioGroup:
    choices: list  # Elements, left to right

    @property
    def labels(self):
        return [choice.label for choice in self.choices]

    @property
    def selected(self):
        chosen = [index for index, choice in enumerate(self.choices) if choice.checked]
        assert len(chosen) == 1, f"radio group {self.labels} has selection {chosen}"
        return chosen[0]


@dataclass
class Question:
    """A window that asks before the settings dialog: its title, texts,
    list items and buttons by name; `cells`, the list items by name, to
    click."""

    title: str
    texts: list
    items: list
    buttons: dict
    extents: dict  # x, y, width, height of "window" and of each button
    cells: dict = field(default_factory=dict)


@dataclass
class MessageBox:
    text: str
    caption: str  # the window's title
    kind: str  # what a screen reader calls it after its icon: "Error", "Information"
    ok: Element


# The success box's button that writes CONFIG.BIN again, in each language.
WRITE_AGAIN_LABELS = ("Write again", "重新写入", "再書き込み")


@dataclass
class RestartBox:
    """The box after a write that reached the camera: its message, the line
    under it that counts the seconds left for the camera's restart, and its
    buttons; `write_again` is None while that button is not offered."""

    text: str
    count: str
    caption: str  # the window's title
    ok: Element
    write_again: object


class DialogView:
    """A snapshot of the settings dialog. The controls are told apart by
    their order, which is the same in every language."""

    def __init__(self, frame):
        self.frame = frame
        self.title = frame.name
        self.labels = []
        self.label_elements = []  # the labels' Elements, in the order of `labels`
        self.cut_labels = []  # labels whose text does not fit their place
        groups, checks, fields, buttons = [], [], [], []
        self._collect(frame, groups, checks, fields, buttons)
        assert len(groups) == 3 and len(checks) == 3 and len(fields) == 3 and len(buttons) == 3, (
            f"unexpected controls: {len(groups)} radio groups, {len(checks)} check boxes, "
            f"{len(fields)} text fields, {len(buttons)} buttons")
        self.resolution, self.frame_rate, self.record_time = groups
        self.light, self.timestamp, self.mark = checks
        self.mark_text, self.date_time, self.firmware = fields
        self.ok, self.quit, self.default = buttons

    def _collect(self, node, groups, checks, fields, buttons):
        radios = []
        for child in node:
            role = child.getRole()
            if role == pyatspi.ROLE_RADIO_BUTTON:
                radios.append(child)
            elif role == pyatspi.ROLE_CHECK_BOX:
                checks.append(Element(child, child.name, _has(child, pyatspi.STATE_CHECKED),
                                      _has(child, pyatspi.STATE_SENSITIVE)))
            elif role == pyatspi.ROLE_TEXT:
                fields.append(Element(child, child.name, enabled=_has(child, pyatspi.STATE_SENSITIVE),
                                      text=_text(child)))
            elif role == pyatspi.ROLE_PUSH_BUTTON:
                buttons.append(Element(child, child.name, enabled=_has(child, pyatspi.STATE_SENSITIVE)))
            elif role == pyatspi.ROLE_ICON:
                self.preview = child
            elif role == pyatspi.ROLE_LABEL:
                if child.name and _has(child, pyatspi.STATE_SHOWING):
                    self.labels.append(child.name)
                    self.label_elements.append(Element(child, child.name))
                    if not _shows_whole_text(child):
                        self.cut_labels.append(child.name)
            else:
                self._collect(child, groups, checks, fields, buttons)
        if radios:
            radios.sort(key=lambda radio: _extents(radio)[0])
            groups.append(RadioGroup([Element(radio, radio.name, _has(radio, pyatspi.STATE_CHECKED))
                                      for radio in radios]))

    @property
    def settings(self):
        return Settings(self.resolution.selected, self.frame_rate.selected, self.record_time.selected,
                        self.light.checked, self.timestamp.checked, self.mark.checked)

    @property
    def row_label_offsets(self):
        """How far, in pixels, the centre of each row's label (Resolution,
        Frame Rate, Record Time) lies below that of the row's first item."""
        def centre(accessible):
            _, y, _, height = _extents(accessible)
            return y + height / 2
        rows = zip(self.label_elements, (self.resolution, self.frame_rate, self.record_time))
        return {label.label: centre(label.accessible) - centre(group.choices[0].accessible) for label, group in rows}

    @property
    def mark_controls_enabled(self):
        """Whether the timestamp box, the mark box and the mark's text field
        can be used, in that order."""
        return self.timestamp.enabled, self.mark.enabled, self.mark_text.enabled


# ----------------------------------------------------------- one program run

class Kivora:
    """One run of the program in a drive folder."""

    def __init__(self, drive, arguments, screen, log_path, extra_environment=None, binary=None, held=(),
                 held_calls="%file", prefix=()):
        """`extra_environment` may set LANG too; `binary`: another copy of
        the program to run; `held`: files whose `held_calls` do not answer,
        as in a stuck mount (see stuck_looks); all files for ["*"];
        `prefix`: a command that runs the program, keeping its process
        (strace -D)."""
        environment = {**os.environ, "LANG": "en_US.UTF-8", **(extra_environment or {})}
        for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE", "NO_AT_BRIDGE", "GTK_A11Y"):
            environment.pop(name, None)
        self.screen = screen
        self.log_path = log_path
        self.error_path = log_path + ".stderr"
        with open(log_path, "wb") as log, open(self.error_path, "wb") as errors:
            prefix = (stuck_looks.held_calls([file for file in held if file != "*"], calls=held_calls) if held
                      else list(prefix))
            self.process = subprocess.Popen([*prefix, binary or kivora_binary, *arguments], cwd=drive,
                                            env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=errors)
        self.held = bool(held)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            if self.held:
                stuck_looks.release(self.process, WAIT_SECONDS)
            self.process.wait(timeout=WAIT_SECONDS)

    def output(self):
        """Standard output, then standard error."""
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read() + self.errors()

    def errors(self):
        """Standard error alone."""
        with open(self.error_path, encoding="utf-8", errors="replace") as errors:
            return errors.read()

    def _check_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"kivora ended with status {self.process.returncode}; output:\n{self.output()}")

    def _application(self):
        self._check_running()
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and _safe(application.get_process_id) == self.process.pid:
                application.clear_cache()
                return application
        raise Gone("kivora is not on the accessibility bus yet")

    def _showing_windows(self):
        return [window for window in self._application() if _has(window, pyatspi.STATE_SHOWING)]

    def _x_window_at(self, accessible):
        extents = _extents(accessible)
        for window in self.screen.windows(self.process.pid):
            if window.geometry == extents:
                return window
        raise Gone(f"no X window of kivora at {extents}")

    def showing_titles(self):
        """The titles of the program's windows on screen."""
        return sorted(window.title for window in self.screen.windows(self.process.pid))

    def message_box(self):
        """Waits for a message box and reads it."""
        def read():
            boxes = [window for window in self._showing_windows() if window.getRole() == pyatspi.ROLE_ALERT]
            if not boxes:
                return None
            assert len(boxes) == 1, f"{len(boxes)} message boxes show at once"
            box, = boxes
            labels = [node for node in _descendants(box) if node.getRole() == pyatspi.ROLE_LABEL]
            button, = [node for node in _descendants(box) if node.getRole() == pyatspi.ROLE_PUSH_BUTTON]
            text = "\n".join(_text(label) for label in labels if _text(label))
            return MessageBox(text, self._x_window_at(box).title, box.name, Element(button, button.name))
        return eventually(lambda: _safe(read), "a message box")

    def restart_box(self):
        """Waits for the success box and reads it."""
        def read():
            for window in self._showing_windows():
                nodes = list(_descendants(window))
                labels = [_text(node) for node in nodes if node.getRole() == pyatspi.ROLE_LABEL]
                if window.getRole() == pyatspi.ROLE_ALERT or len(labels) != 2:
                    continue  # a message box, or the settings dialog
                buttons = [Element(node, node.name) for node in nodes
                           if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and _has(node, pyatspi.STATE_SHOWING)]
                again = [button for button in buttons if button.label in WRITE_AGAIN_LABELS]
                ok, = [button for button in buttons if button.label not in WRITE_AGAIN_LABELS]
                return RestartBox(labels[0], labels[1], self._x_window_at(window).title, ok,
                                  again[0] if again else None)
            return None
        return eventually(lambda: _safe(read), "the success box")

    def question(self, title):
        """Waits for the program's window with this title and reads it: its
        texts, list items and the buttons that show, which `extents` has
        with the window's, as the desktop sees them."""
        def read():
            for window in self._showing_windows():
                if window.name != title:
                    continue
                nodes = list(_descendants(window))
                buttons = {node.name: Element(node, node.name) for node in nodes
                           if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and _has(node, pyatspi.STATE_SHOWING)}
                cells = [node for node in nodes if node.getRole() == pyatspi.ROLE_TABLE_CELL and node.name]
                return Question(
                    title,
                    [_text(node) for node in nodes if node.getRole() == pyatspi.ROLE_LABEL and _text(node)],
                    [node.name for node in cells],
                    buttons,
                    {"window": _extents(window), **{name: _extents(b.accessible) for name, b in buttons.items()}},
                    {node.name: Element(node, node.name) for node in cells})
            return None
        return eventually(lambda: _safe(read), f"the window {title!r}")

    def dismiss(self, box):
        """Clicks the box's OK button and waits until the box has gone."""
        box.ok.click()

        def gone():
            if self.process.poll() is not None:  # the box was the program's last word
                return True
            windows = self._showing_windows()
            return True if all(window.getRole() != pyatspi.ROLE_ALERT for window in windows) else None
        eventually(lambda: _safe(gone), "the message box to close")

    def dialog(self):
        """Waits for the settings dialog and reads it. Fails while a message
        box shows."""
        def read():
            windows = self._showing_windows()
            boxes = [window for window in windows if window.getRole() == pyatspi.ROLE_ALERT]
            assert not boxes, "a message box shows: " + " ".join(
                _text(node) for node in _descendants(boxes[0]) if node.getRole() == pyatspi.ROLE_LABEL)
            return DialogView(windows[0]) if windows else None
        return eventually(lambda: _safe(read), "the settings dialog")

    def dialog_where(self, condition, what):
        """Waits until the dialog satisfies `condition` (a function of a
        DialogView that asserts), then returns that view."""
        def check():
            view = self.dialog()
            condition(view)
            return view
        return eventually(check, what)

    def type_into(self, field, text):
        """Clicks into a text field and types, as keyboard focus cannot be
        given any other way without a window manager."""
        field.click()
        _xdotool("type", "--delay", "20", text)

    def fill_in(self, title, text, reveal_key=None):
        """Puts `text` at once into the one text field that shows in the
        program's window with this title: text typed a key at a time races
        the completion of a file chooser's location field. `reveal_key`
        shows a field that is hidden until asked for; it is pressed again
        while none shows, as a window that has just opened may not have
        the keyboard yet."""
        def find():
            for window in self._showing_windows():
                if window.name == title:
                    fields = [node for node in _descendants(window)
                              if node.getRole() == pyatspi.ROLE_TEXT and _has(node, pyatspi.STATE_SHOWING)]
                    if len(fields) == 1:
                        return fields[0]
            if reveal_key:
                press_key(reveal_key)
            return None
        field = eventually(lambda: _safe(find), f"the text field of {title!r}")
        _safe(lambda: field.queryEditableText().setTextContents(text))

    def close_window(self, view):
        """The close box of the dialog's title bar."""
        window = eventually(lambda: _safe(lambda: self._x_window_at(view.frame)), "the dialog's X window")
        self.screen.request_close(window.xid)

    def exit_status(self):
        try:
            if self.held and not stuck_looks.release(self.process, WAIT_SECONDS):
                raise subprocess.TimeoutExpired(self.process.args, WAIT_SECONDS)
            return self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"kivora still runs {WAIT_SECONDS} s after it should have ended") from None

    def preview_pixels(self, view):
        """The 96 x 16 picture shown in the description mark preview, whose
        control is as large as the picture at the desktop's usual font."""
        x, y, _, _ = _safe(lambda: _extents(view.preview))
        return self.screen.pixels(x, y, PREVIEW_WIDTH, PREVIEW_HEIGHT)


def _descendants(node):
    for child in node:
        yield child
        yield from _descendants(child)


# ------------------------------------------------------------------ the tests

class ScenarioTimeout(BaseException):
    """Not an Exception, so that no retry loop can swallow it."""


def _on_alarm(signum, frame):
    raise ScenarioTimeout(f"scenario ran longer than {SCENARIO_SECONDS} s")


class KivoraTestCase(DriveFiles, unittest.TestCase):
    """A scratch drive folder per test or case, a hard time limit, and no
    program left running afterwards."""

    @classmethod
    def setUpClass(cls):
        # pyatspi still calls the old names of the accessibility library.
        warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
        cls.screen = XScreen()

    @classmethod
    def tearDownClass(cls):
        cls.screen.display.close()

    def setUp(self):
        signal.signal(signal.SIGALRM, _on_alarm)
        signal.alarm(SCENARIO_SECONDS)
        self.addCleanup(signal.alarm, 0)
        scratch = tempfile.TemporaryDirectory(prefix="kivora-e2e-")
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        # The session's own folder, as a desktop has it: the runs keep their
        # claims on drives there, not in the home folder of the tests' user.
        self.session_runtime = os.path.join(self.scratch, "session-runtime")
        os.mkdir(self.session_runtime, 0o700)
        self.new_drive()

    def new_drive(self):
        """An empty drive folder, from now on the one the program runs in."""
        self.drive = tempfile.mkdtemp(prefix="drive-", dir=self.scratch)

    @contextlib.contextmanager
    def case(self, what):
        """One row of a table of cases: its own drive and time limit."""
        with self.subTest(what):
            self.new_drive()
            signal.alarm(SCENARIO_SECONDS)
            yield

    def drive_title(self, title):
        """The dialog's title on the test's drive: the drive's folder name
        after the program's own title."""
        return f"{title} - {os.path.basename(self.drive)}"

    def start(self, *arguments, cwd=None, environment=None, binary=None, held=(), held_calls="%file", prefix=()):
        """Starts the program in the drive folder, or in `cwd`."""
        log = os.path.join(self.scratch, f"kivora-{time.monotonic_ns()}.log")
        environment = {"XDG_RUNTIME_DIR": self.session_runtime, **(environment or {})}
        run = Kivora(cwd or self.drive, arguments, self.screen, log, environment, binary, held, held_calls, prefix)
        self.addCleanup(run.stop)
        return run

    def drive_contents(self):
        """Every entry of the drive folder: name to bytes, or to None for a
        folder."""
        contents = {}
        for name in sorted(os.listdir(self.drive)):
            path = os.path.join(self.drive, name)
            contents[name] = None if os.path.isdir(path) else self.read(name)
        return contents

    def assert_exits_255(self, run):
        self.assertEqual(run.exit_status(), 255, run.output())

    def assert_config_record(self, record, settings, clicked_between):
        """CONFIG.BIN: the settings, a zero sum, and the local time 20 s
        before the click."""
        self.assertEqual(len(record), CONFIG_RECORD_SIZE, record.hex(" "))
        self.assertEqual(sum(record) % 256, 0, f"checksum of {record.hex(' ')}")
        flags = (1 if settings.timestamp else 0) | (2 if settings.mark else 0)
        self.assertEqual(list(record[6:11]),
                         [settings.resolution, settings.frame_rate, settings.record_time, flags, int(settings.light)],
                         record.hex(" "))
        year, month, day, hour, minute, second = record[:6]
        stamped = time.mktime((2000 + year, month, day, hour, minute, second, 0, 0, -1))
        before, after = clicked_between
        self.assertTrue(before - 21 <= stamped <= after - 19,
                        f"stamp {time.strftime('%F %T', time.localtime(stamped))} is not 20 s before the click at "
                        f"{time.strftime('%F %T', time.localtime(before))}")

    def click_timed(self, element):
        """Clicks and returns the clock readings just before and after."""
        before = time.time()
        element.click()
        return before, time.time()
