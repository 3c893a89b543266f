"""The dialog with the desktop's font at 14, 18 and 22 points on a 1024x600
screen, in English, Chinese and Japanese: the window inside the screen,
every label whole (at 22 points with the line that says that settings wait
for the camera), each row's label level with its first item, the buttons
in view, the preview magnified with the font and no warning from GTK; and
the preview's frame on light and dark themes."""

import os
import tempfile
import time

import kivora_e2e as e2e
from kivora_e2e import version_record

e2e.SCREEN = "1024x600x24"
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 600
# How many times the preview magnifies the camera's pixels at each size.
MAGNIFICATION = {14: 1, 18: 2, 22: 2}
LANGUAGES = {"English": (), "Chinese": ("-l", "zh_CN"), "Japanese": ("-l", "ja")}
TOOLKIT_WARNINGS = ("Gtk-", "Gdk-", "GLib-", "Atk-")


def waiting_config_record():
    """A CONFIG.BIN that OK wrote after the camera last started."""
    record = bytes([26, 3, 5, 14, 7, 9, 0, 2, 1, 1, 1])
    return record + bytes([-sum(record) % 256])


def inside(box, outer):
    x, y, width, height = box
    left, top, outer_width, outer_height = outer
    return left <= x and top <= y and x + width <= left + outer_width and y + height <= top + outer_height


class LargeFontTest(e2e.KivoraTestCase):
    def desktop(self, points, dark=False):
        """The environment of a desktop whose GTK font has that size."""
        return e2e.desktop_settings(tempfile.mkdtemp(prefix="config-", dir=self.scratch), points, dark)

    def window(self, run, view):
        window, = [window for window in self.screen.windows(run.process.pid) if window.title == view.title]
        return window.geometry

    def test_everything_fits_a_small_screen(self):
        screen = (0, 0, SCREEN_WIDTH, SCREEN_HEIGHT)
        self.assertEqual(self.screen.size(), (SCREEN_WIDTH, SCREEN_HEIGHT))
        for points, times in MAGNIFICATION.items():
            for language, arguments in LANGUAGES.items():
                with self.case(f"{points} points, {language}"):
                    self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
                    if points == 22:
                        # The line that says so, across the dialog, too.
                        self.put("CONFIG.BIN", waiting_config_record())
                        # The camera wrote VER.BIN days before that record's clock.
                        earlier = time.mktime((2026, 3, 1, 12, 0, 0, 0, 0, -1))
                        os.utime(os.path.join(self.drive, "VER.BIN"), (earlier, earlier))
                    run = self.start(*arguments, environment=self.desktop(points))
                    view = run.dialog()
                    window = self.window(run, view)
                    self.assertTrue(inside(window, screen), f"the window at {window}")
                    # Six labels and the drive's path, and the waiting line.
                    self.assertEqual(len(view.labels), 7 + (points == 22), view.labels)
                    self.assertEqual(view.cut_labels, [])
                    for label, offset in view.row_label_offsets.items():
                        self.assertLessEqual(abs(offset), 2, f"{label} {offset:+} pixels off its first item")
                    for button in (view.ok, view.quit, view.default):
                        self.assertTrue(inside(e2e._extents(button.accessible), window), button.label)
                    for group in (view.resolution, view.frame_rate, view.record_time):
                        frame = e2e._extents(group.choices[0].accessible.parent.parent)
                        for choice in group.choices:
                            self.assertTrue(inside(e2e._extents(choice.accessible), frame), choice.label)
                    preview = e2e._extents(view.preview)

                    view.quit.click()
                    self.assert_exits_255(run)
                    # A control squeezed below its size, such as a check box
                    # whose text is cut, makes GTK warn.
                    warnings = [line for line in run.errors().splitlines() if any(
                        warning in line for warning in TOOLKIT_WARNINGS)]
                    self.assertEqual(warnings, [])
                    self.assertEqual(preview[2:], (96 * times, 16 * times))

    def test_preview_is_framed_on_light_and_dark_themes(self):
        for dark in (False, True):
            with self.case("dark" if dark else "light"):
                self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
                run = self.start(environment=self.desktop(10, dark))
                view = run.dialog()
                x, y, width, height = e2e._extents(view.preview)
                # The black picture, a line around it, and the dialog's
                # ground two pixels further out.
                self.assertEqual((width, height), (96, 16))
                left, top = x, y
                pixels = run.screen.pixels(left - 3, top - 3, 96 + 6, 16 + 6)
                luma = [[e2e.luma(*pixel) for pixel in row] for row in pixels]
                frame = luma[2][2:-2] + luma[-3][2:-2] + [row[2] for row in luma[2:-2]] + \
                    [row[-3] for row in luma[2:-2]]
                ground = luma[0] + luma[-1]
                picture = [value for row in luma[3:-3] for value in row[3:-3]]
                self.assertEqual(set(picture), {0})
                self.assertEqual(len(set(frame)), 1, "one colour all round")
                self.assertEqual(len(set(ground)), 1, "the dialog's ground")
                self.assertGreater(abs(frame[0] - ground[0]), 100, "the frame against the ground")
                if dark:
                    self.assertGreater(frame[0], 150, "a light frame around the black picture")
                view.quit.click()
                self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
