"""Leaving without OK: nothing on the drive changes."""

import os

import pyatspi

import kivora_e2e as e2e
from kivora_e2e import version_record


class CloseTest(e2e.KivoraTestCase):
    def fill_drive(self):
        self.put("VER.BIN", version_record(0, 1, 1, 0x01, 1, b"FW 3"))
        self.put("WM.BIN", bytes(range(256)) * 60)
        self.put("CONFIG.BIN", bytes([24, 3, 5, 14, 7, 9, 0, 1, 1, 1, 1, 0xBE]))

    def change_everything(self, run):
        """Changes that OK would write, so that leaving has something to drop."""
        view = run.dialog()
        for element in (view.frame_rate.choices[2], view.light, view.mark):
            element.click()
        view = run.dialog_where(lambda view: self.assertTrue(view.mark_text.enabled), "the mark text field")
        run.type_into(view.mark_text, "Unsaved")
        return run.dialog_where(lambda view: self.assertEqual(view.mark_text.text, "Unsaved"), "the typed text")

    def test_quit_and_the_close_box_write_nothing(self):
        cases = [
            # (what, camera files present, how to leave)
            ("Quit", True, lambda run, view: view.quit.click()),
            ("close box", True, lambda run, view: run.close_window(view)),
            ("Quit after the no-files message", False, lambda run, view: view.quit.click()),
        ]
        for what, files, leave in cases:
            with self.case(what):
                if files:
                    self.fill_drive()
                before = self.drive_contents()
                run = self.start()
                if not files:
                    run.dismiss(run.message_box())
                leave(run, self.change_everything(run))
                self.assert_exits_255(run)
                self.assertEqual(self.drive_contents(), before)

    def test_escape_leaves_like_quit(self):
        # The dialog has no Cancel button for the toolkit to map Escape to.
        self.fill_drive()
        before = self.drive_contents()
        run = self.start()
        self.change_everything(run)
        e2e.press_key("Escape")
        self.assert_exits_255(run)
        self.assertEqual(self.drive_contents(), before)

    def test_escape_at_start_and_after_a_message_box(self):
        """Escape leaves from the first moment, nothing clicked: the first
        control has the keyboard. After an error box, too."""
        cases = [
            # (what, a folder in CONFIG.BIN's place, so that OK fails first)
            ("at start", False),
            ("after an error box", True),
        ]
        for what, blocked in cases:
            with self.case(what):
                self.fill_drive()
                if blocked:
                    os.remove(os.path.join(self.drive, "CONFIG.BIN"))
                    os.mkdir(os.path.join(self.drive, "CONFIG.BIN"))
                before = self.drive_contents()
                run = self.start()
                view = run.dialog()
                if blocked:
                    view.ok.click()
                    run.dismiss(run.message_box())
                    view = run.dialog()
                else:
                    chosen = view.resolution.choices[view.resolution.selected].accessible
                    e2e.settles(lambda: self.assertTrue(chosen.getState().contains(pyatspi.STATE_FOCUSED)),
                                "the keyboard at the chosen resolution")
                # The keys go to the window under the pointer, as no window
                # manager runs: over the dialog, on no control.
                x, y, width, height = e2e._extents(view.frame)
                e2e._xdotool("mousemove", x + 2, y + 2)
                e2e.press_key("Escape")
                self.assert_exits_255(run)
                self.assertEqual(self.drive_contents(), before)


if __name__ == "__main__":
    e2e.main()
