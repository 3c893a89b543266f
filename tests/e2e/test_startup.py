"""Start-up: the version switch, and what the dialog shows from VER.BIN or
without it."""

import kivora_e2e as e2e
from kivora_e2e import FACTORY_DEFAULTS, Settings, version_record



class StartupTest(e2e.KivoraTestCase):
    def test_version_box_comes_before_the_dialog(self):
        # The box's texts are never translated; its button is in the run's
        # language.
        cases = [
            (("-v",), "Config V1.2.5", "OK"),
            (("--version", "-l", "110"), "設定 V1.2.5", "OK"),
            (("-v", "-l", "44"), "高级参数设置 V1.2.5", "确定"),
        ]
        for arguments, title, ok in cases:
            with self.case(" ".join(arguments)):
                self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
                run = self.start(*arguments)

                box = run.message_box()
                self.assertEqual((box.text, box.caption, box.ok.label), ("1.2.5", "Version", ok))
                self.assertEqual(run.showing_titles(), ["Version"], "only the version box is on screen")
                run.dismiss(box)

                view = run.dialog()
                self.assertEqual(view.title, self.drive_title(title))
                view.quit.click()
                self.assert_exits_255(run)

    def test_dialog_shows_the_camera_settings(self):
        firmware_27 = bytes(range(ord("A"), ord("A") + 27))
        cases = [
            # (what, VER.BIN, arguments, shown settings, timestamp/mark/text enabled, firmware text)
            ("all fields set", version_record(0, 2, 2, 0x03, 1, b"FW 2.1"), [],
             Settings(0, 2, 2, True, True, True), (True, True, True), "FW 2.1"),
            ("out-of-range indices fall back", version_record(2, 3, 3, 0xFC, 0x80, firmware_27), [],
             Settings(0, 1, 0, True, False, False), (True, True, False), firmware_27.decode()),
            ("QVGA locks the mark controls", version_record(1, 0, 1, 0x03, 0, b"FW"), [],
             Settings(1, 0, 1, False, False, False), (False, False, False), "FW"),
            ("-n lifts the QVGA lock", version_record(1, 0, 1, 0x03, 0, b"FW"), ["-n"],
             Settings(1, 0, 1, False, True, True), (True, True, True), "FW"),
        ]
        for what, record, arguments, settings, enabled, firmware in cases:
            with self.case(what):
                self.put("VER.BIN", record)
                run = self.start(*arguments)
                view = run.dialog()
                self.assertEqual(view.settings, settings)
                self.assertEqual(view.mark_controls_enabled, enabled)
                self.assertEqual(view.firmware.text, firmware)
                self.assertEqual(view.mark_text.text, "")
                view.quit.click()
                self.assert_exits_255(run)

    def test_unreadable_settings_are_reported_before_the_defaults(self):
        cases = [
            ("no VER.BIN", None),
            ("VER.BIN one byte short", version_record(1, 2, 2, 0x03, 0)[:31]),
        ]
        for what, record in cases:
            with self.case(what):
                if record is not None:
                    self.put("VER.BIN", record)
                run = self.start()

                box = run.message_box()
                self.assertEqual(box.text, e2e.no_files_message(self.drive))
                self.assertNotIn("Config V1.2.5", run.showing_titles(), "the dialog waits for the message")
                run.dismiss(box)

                view = run.dialog()
                self.assertEqual(view.settings, FACTORY_DEFAULTS)
                self.assertEqual(view.mark_controls_enabled, (True, True, False))
                self.assertEqual(view.firmware.text, "")
                view.quit.click()
                self.assert_exits_255(run)

    def test_preview_shows_the_stored_mark(self):
        # A grey ramp without colour, so each pixel decodes to its own luma.
        def grey(row, column):
            return (3 * row + 2 * column) % 256
        stored = bytes(value for row in range(64) for pair in range(0, 120, 2)
                       for value in (0x80, grey(row, pair), 0x80, grey(row, pair + 1)))
        shown = [[(grey(row, column),) * 3 for column in range(e2e.PREVIEW_WIDTH)]
                 for row in range(27, 27 + e2e.PREVIEW_HEIGHT)]
        cases = [
            # Rows 27 to 42 of the stored picture, while the mark is on.
            ("mark on", 0x02, shown),
            ("mark off: the empty text is drawn over it", 0x00, e2e.BLACK_PREVIEW),
        ]
        for what, flags, expected in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 1, 0, flags, 1))
                self.put("WM.BIN", stored)
                run = self.start()
                view = run.dialog()
                e2e.settles(lambda: self.assertEqual(run.preview_pixels(view), expected), "the preview")
                view.quit.click()
                self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
