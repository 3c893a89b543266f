"""OK: CONFIG.BIN and WM.BIN as the camera reads them, the restart message,
and what happens when a file cannot be written."""

import locale
import os
import re
import signal
import subprocess
import tempfile
import time

import kivora_e2e as e2e
from kivora_e2e import FACTORY_DEFAULTS, Settings, version_record

REBOOT_MESSAGE = "Please reboot the device in 20 seconds to bring the config into effect!"
WRITE_FAILED = "Failed to write config"
MARK_NOT_WRITTEN = "The settings were written, but the description mark was not."
BLACK_ROW = bytes([0x80, 0x00, 0x80, 0x00]) * (e2e.PICTURE_ROW_BYTES // 4)
PADDING = bytes(e2e.MARK_ROW_BYTES - e2e.PICTURE_ROW_BYTES)
COUNT_LINE = r"^Restart the camera now: (\d+) seconds? left$"
COUNT_PASSED = "The 20 seconds have passed: press Write again before you restart the camera."


class ApplyTest(e2e.KivoraTestCase):
    def assert_success_box(self, run):
        box = run.restart_box()
        self.assertEqual((box.text, box.caption), (REBOOT_MESSAGE, "Message"))
        self.assertRegex(box.count, COUNT_LINE)
        self.assertIsNone(box.write_again, "Write again is offered only once the count has passed")
        return box

    def assert_mark_file_shows(self, data, preview):
        """WM.BIN: 64 rows of 240 bytes, zero padding after pixel 95, black
        outside the mark's rows, and in them the luma of what the preview
        showed when OK was pressed."""
        self.assertEqual(len(data), e2e.MARK_FILE_SIZE)
        rows = [data[start:start + e2e.MARK_ROW_BYTES]
                for start in range(0, len(data), e2e.MARK_ROW_BYTES)]
        for number, row in enumerate(rows):
            self.assertEqual(row[e2e.PICTURE_ROW_BYTES:], PADDING, f"padding of row {number}")
            if not e2e.MARK_FIRST_ROW <= number < e2e.MARK_FIRST_ROW + e2e.PREVIEW_HEIGHT:
                self.assertEqual(row[:e2e.PICTURE_ROW_BYTES], BLACK_ROW, f"row {number} outside the mark")
        stored = [list(row[1:e2e.PICTURE_ROW_BYTES:2])
                  for row in rows[e2e.MARK_FIRST_ROW:e2e.MARK_FIRST_ROW + e2e.PREVIEW_HEIGHT]]
        shown = [[e2e.luma(*pixel) for pixel in row] for row in preview]
        self.assertEqual(stored, shown, "luma of the stored mark against the preview")

    def settled_preview(self, run, view):
        """The preview once it shows a mark and has stopped changing."""
        last = [None]

        def read():
            pixels = run.preview_pixels(view)
            assert any(e2e.luma(*pixel) > 150 for row in pixels for pixel in row), "no mark in the preview"
            steady = pixels == last[0]
            last[0] = pixels
            return pixels if steady else None
        return e2e.eventually(read, "a steady preview")

    def test_ok_without_files_writes_the_defaults(self):
        run = self.start()
        run.dismiss(run.message_box())
        view = run.dialog()
        self.assertEqual(view.settings, FACTORY_DEFAULTS)

        # The clock field runs in the local time of the run, in the locale's
        # own format.
        locale.setlocale(locale.LC_TIME, "en_US.UTF-8")
        view = run.dialog_where(lambda view: self.assertTrue(view.date_time.text), "the clock")
        shown = time.mktime(time.strptime(view.date_time.text, "%c"))
        self.assertLess(abs(shown - time.time()), 3, view.date_time.text)

        clicked = self.click_timed(view.ok)
        box = self.assert_success_box(run)
        self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN"], "written before the message")
        self.assert_config_record(self.read("CONFIG.BIN"), FACTORY_DEFAULTS, clicked)
        run.dismiss(box)
        self.assert_exits_255(run)

    def test_ok_writes_the_chosen_settings_and_mark(self):
        old_picture = bytes(range(256)) * 60
        chosen = Settings(resolution=0, frame_rate=2, record_time=1, light=False, timestamp=True, mark=True)
        cases = [
            # (what, typed, text kept by the field)
            ("empty mark text leaves WM.BIN alone", "", ""),
            ("short text", "Cam 7", "Cam 7"),
            ("the field keeps 30 characters, the picture what fits", "W" * 35, "W" * 30),
        ]
        for what, typed, kept in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 0, 0, 0x00, 1))
                self.put("WM.BIN", old_picture)
                run = self.start()
                view = run.dialog()
                for element in (view.frame_rate.choices[2], view.record_time.choices[1],
                                view.light, view.timestamp, view.mark):
                    element.click()
                view = run.dialog_where(lambda view: self.assertEqual(
                    (view.settings, view.mark_text.enabled), (chosen, True)), "the clicked settings")
                if typed:
                    run.type_into(view.mark_text, typed)
                    view = run.dialog_where(lambda view: self.assertEqual(view.mark_text.text, kept), "the text")
                    preview = self.settled_preview(run, view)

                clicked = self.click_timed(view.ok)
                run.dismiss(self.assert_success_box(run))
                self.assert_exits_255(run)
                self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN", "WM.BIN"])
                self.assert_config_record(self.read("CONFIG.BIN"), chosen, clicked)
                if typed:
                    self.assert_mark_file_shows(self.read("WM.BIN"), preview)
                else:
                    self.assertEqual(self.read("WM.BIN"), old_picture)
                self.assert_script_writes_alike(typed, kept, old_picture)

    def assert_script_writes_alike(self, typed, kept, old_picture):
        """kivora --set with the same choices, on a camera as the dialog
        found it: the same settings and, byte for byte, the same WM.BIN."""
        dialog_wrote = self.drive_contents()
        script_drive = tempfile.mkdtemp(prefix="script-", dir=self.scratch)
        for name, data in (("VER.BIN", version_record(0, 0, 0, 0x00, 1)), ("WM.BIN", old_picture)):
            with open(os.path.join(script_drive, name), "wb") as file:
                file.write(data)
        choices = ["frame-rate=30", "record-time=60s", "indicator-light=off", "timestamp=on", "description-mark=on"]
        if typed:
            choices.append("mark-text=" + typed)
        arguments = [argument for choice in choices for argument in ("--set", choice)]
        result = subprocess.run([e2e.kivora_binary, *arguments, script_drive], capture_output=True, text=True,
                                timeout=e2e.WAIT_SECONDS)
        self.assertEqual(result.returncode, 0, result.stderr)
        # "Cam 7" fits whole. The field keeps 30 characters, the script all
        # 35 it is given: both come to what fits, and the script says so.
        self.assertEqual("fits the camera's 96 pixels" in result.stderr, len(typed) > len("Cam 7"), result.stderr)
        with open(os.path.join(script_drive, "CONFIG.BIN"), "rb") as file:
            self.assertEqual(file.read()[6:11], dialog_wrote["CONFIG.BIN"][6:11])
        with open(os.path.join(script_drive, "WM.BIN"), "rb") as file:
            self.assertEqual(file.read(), dialog_wrote["WM.BIN"], "WM.BIN of --set against the dialog's")

    def test_a_file_that_cannot_be_written_keeps_the_dialog_open(self):
        # As root, permissions stop no write: a folder in the file's place
        # does, as the program cannot replace it.
        cases = [
            # (what, blocked file, mark text, the box's text, the drive's entries after the error and at the end)
            ("CONFIG.BIN", "CONFIG.BIN", "", [WRITE_FAILED, "CONFIG.BIN: Is a directory"],
             ["CONFIG.BIN", "VER.BIN"]),
            ("WM.BIN after CONFIG.BIN", "WM.BIN", "Cam 7", [WRITE_FAILED, MARK_NOT_WRITTEN, "WM.BIN: Is a directory"],
             ["CONFIG.BIN", "VER.BIN", "WM.BIN"]),
        ]
        settings = Settings(0, 1, 2, True, True, True)
        for what, blocked, text, message, names in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 1, 2, 0x03, 1))
                blocker = os.path.join(self.drive, blocked)
                os.mkdir(blocker)
                run = self.start()
                view = run.dialog()
                if text:
                    run.type_into(view.mark_text, text)
                    view = run.dialog_where(lambda view: self.assertEqual(view.mark_text.text, text), "the text")
                view.ok.click()

                box = run.message_box()
                self.assertEqual((box.text.splitlines(), box.caption, box.kind), (message, "Error", "Error"))
                self.assertEqual(sorted(os.listdir(self.drive)), names, "no temporary file is left")
                self.assertTrue(os.path.isdir(blocker))
                run.dismiss(box)

                view = run.dialog()
                self.assertEqual((view.settings, view.mark_text.text), (settings, text), "the dialog stays as it was")
                # A second OK, once the drive takes the file, stamps a new time.
                os.rmdir(blocker)
                clicked = self.click_timed(view.ok)
                run.dismiss(self.assert_success_box(run))
                self.assert_exits_255(run)
                self.assertEqual(sorted(os.listdir(self.drive)), names)
                self.assert_config_record(self.read("CONFIG.BIN"), settings, clicked)
                if text:
                    self.assertEqual(len(self.read("WM.BIN")), e2e.MARK_FILE_SIZE)


    def test_the_success_box_counts_down_then_writes_the_clock_again(self):
        # The real 20 seconds pass in this scenario.
        signal.alarm(e2e.SCENARIO_SECONDS + 30)
        settings = Settings(0, 1, 2, True, True, True)
        self.put("VER.BIN", version_record(0, 1, 2, 0x03, 1))
        run = self.start()
        view = run.dialog()
        run.type_into(view.mark_text, "Cam 7")
        view = run.dialog_where(lambda view: self.assertEqual(view.mark_text.text, "Cam 7"), "the text")
        view.ok.click()
        box = self.assert_success_box(run)
        mark = os.stat(os.path.join(self.drive, "WM.BIN"))
        first = int(re.match(COUNT_LINE, box.count).group(1))
        self.assertIn(first, (19, 20), box.count)

        # Once a second, to the end.
        def counted_down():
            seconds = int(re.match(COUNT_LINE, run.restart_box().count).group(1))
            self.assertLess(seconds, first)
            return seconds
        e2e.eventually(counted_down, "the count to go down", seconds=2.5)
        box = e2e.eventually(lambda: run.restart_box() if run.restart_box().write_again else None,
                             "Write again", seconds=25)
        self.assertEqual(box.count, COUNT_PASSED)

        # A new clock, the same settings; the mark stays as OK wrote it.
        again = self.click_timed(box.write_again)
        box = e2e.eventually(lambda: run.restart_box() if not run.restart_box().write_again else None,
                             "the count to start anew")
        self.assertIn(int(re.match(COUNT_LINE, box.count).group(1)), (19, 20), box.count)
        self.assert_config_record(self.read("CONFIG.BIN"), settings, again)
        self.assertEqual(os.stat(os.path.join(self.drive, "WM.BIN")).st_mtime_ns, mark.st_mtime_ns)
        self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN", "WM.BIN"])
        run.dismiss(box)
        self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
