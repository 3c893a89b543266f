"""The dialog under a window manager (--window-manager), started again and
again: once its window has kept one size for a while, the buttons and the
view of the controls lie whole inside it, and every control inside that
view, unless the view scrolls because the window has all the room that
the screen gives. The window manager answers the size the dialog asks for
at its first idle moment, and in some starts it left the window one pixel
wide, its least and largest size hints both that wide; so what the
dialog needs is read from its controls, never from those hints."""

import signal
import time

import pyatspi

import kivora_e2e as e2e
from kivora_e2e import version_record

STARTS = 20
# Openbox cut the dialog in 2 to 7 starts of 12 on many cores, but in only
# 3 of 40 on two; at that rate 40 starts all come out whole in 1 run of 20.
STARTS_UNDER = {"openbox": 40}
# How long the window must keep its place and size to count as settled:
# the size that the window manager gives in answer to the dialog's comes
# within a few tenths of a second of the window's first showing.
SETTLE_SECONDS = 1.0


def inside(box, outer):
    x, y, width, height = box
    left, top, outer_width, outer_height = outer
    return left <= x and top <= y and x + width <= left + outer_width and y + height <= top + outer_height


def spans(box, outer):
    """Which ways a box reaches beyond another: "across", "down"."""
    x, y, width, height = box
    left, top, outer_width, outer_height = outer
    return {way for way, beyond in (("across", x < left or x + width > left + outer_width),
                                    ("down", y < top or y + height > top + outer_height)) if beyond}


def scrolled_controls(view):
    """The controls that the view of the dialog's middle scrolls, by a name
    for the report."""
    named = {}
    for group in (view.resolution, view.frame_rate, view.record_time):
        named.update((f"choice {choice.label!r}", choice) for choice in group.choices)
    named.update((f"check box {check.label!r}", check) for check in (view.light, view.timestamp, view.mark))
    # The firmware's field stays hidden, in a place kept for it.
    named.update((f"text field {field.label!r}", field) for field in (view.mark_text, view.date_time))
    named = {name: element.accessible for name, element in named.items()}
    named["the preview"] = view.preview
    return named


def boxes(accessibles):
    return {name: e2e._safe(lambda: e2e._extents(accessible)) for name, accessible in accessibles.items()}


def the_view(view):
    """The scrolled view of the controls, and the ways it scrolls."""
    panes = [node for node in e2e._descendants(view.frame) if node.getRole() == pyatspi.ROLE_SCROLL_PANE]
    assert len(panes) == 1, f"{len(panes)} scrolled views"
    bars = [e2e._extents(bar) for bar in panes[0]
            if bar.getRole() == pyatspi.ROLE_SCROLL_BAR and e2e._has(bar, pyatspi.STATE_SHOWING)]
    return e2e._extents(panes[0]), {"across" if width > height else "down" for _, _, width, height in bars}


class WindowManagerTest(e2e.KivoraTestCase):
    def window(self, run, title):
        windows = [window for window in self.screen.managed_windows(run.process.pid) if window.title == title]
        assert len(windows) == 1, f"{len(windows)} windows titled {title!r}"
        return windows[0]

    def settled_window(self, run, title):
        """The dialog's window once it has kept its place and size for
        SETTLE_SECONDS."""
        last = {}

        def check():
            window = self.window(run, title)
            if last.get("geometry") != window.geometry:
                last.update(geometry=window.geometry, since=time.monotonic())
                return None
            return window if time.monotonic() - last["since"] >= SETTLE_SECONDS else None
        return e2e.eventually(check, f"the dialog's window to keep its size for {SETTLE_SECONDS} s")

    def faults(self, run):
        """The dialog's window once it has settled, and what is wrong with
        it, as a text for the report or None."""
        window = self.settled_window(run, run.dialog().title)
        view = run.dialog()  # read again: the controls moved as the window settled
        pane, scrolls = e2e._safe(lambda: the_view(view))
        buttons = (view.ok, view.quit, view.default)
        framed = {**boxes({f"button {button.label!r}": button.accessible for button in buttons}),
                  "the view of the controls": pane}
        scrolled = boxes(scrolled_controls(view))
        faults = []
        empty = [name for name, (_, _, width, height) in {**framed, **scrolled}.items() if width <= 0 or height <= 0]
        if empty:
            faults.append("of no size: " + ", ".join(empty))
        outside = [name for name, box in framed.items() if name not in empty and not inside(box, window.geometry)]
        if outside:
            faults.append("outside the window: " + ", ".join(outside))
        hidden = [name for name, box in scrolled.items() if name not in empty and spans(box, pane) - scrolls]
        if hidden:
            faults.append(f"outside the view {pane} of the controls, which does not scroll that way: "
                          + ", ".join(hidden))
        # What does not fit the screen scrolls: the view may scroll only
        # the ways that the window's frame fills the room the screen has.
        cramped = scrolls & spans(self.screen.work_area(), self.screen.frame(window.xid))
        if cramped:
            faults.append(f"the view of the controls scrolls {' and '.join(sorted(cramped))} though the screen has "
                          f"room for more: the frame {self.screen.frame(window.xid)} in {self.screen.work_area()}")
        if view.cut_labels:
            faults.append(f"labels cut: {view.cut_labels}")
        later = self.window(run, view.title)
        if later.geometry != window.geometry:
            faults.append(f"the window went on to {later.geometry}")
        x, y, width, height = window.geometry
        return window, faults and (f"window {width}x{height} at ({x}, {y}), least size asked "
                                   f"{self.screen.least_size_hint(window.xid)}: " + "; ".join(faults))

    def test_the_dialog_opens_whole_at_every_start(self):
        manager = e2e.window_manager
        self.assertIsNotNone(manager, "no window manager runs: name one with --window-manager")
        starts = STARTS_UNDER.get(manager.name, STARTS)
        failed = []
        for start in range(1, starts + 1):
            self.new_drive()
            signal.alarm(e2e.SCENARIO_SECONDS)
            self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
            run = self.start()
            window, fault = self.faults(run)
            if fault:
                failed.append(f"start {start}: {fault}")
            # The title bar's close box, as the buttons may be out of reach.
            self.screen.request_close(window.xid)
            self.assert_exits_255(run)
            manager.assert_running()
        if failed:
            self.fail(f"{len(failed)} of {starts} starts under {manager.name} open the dialog cut:\n"
                      + "\n".join(failed))


if __name__ == "__main__":
    e2e.main()
