"""How the controls depend on each other: the QVGA lock of the timestamp
and the description mark, and Set to Default; and each row's label level
with its choices."""

import os

import kivora_e2e as e2e
from kivora_e2e import FACTORY_DEFAULTS, Settings, version_record


class ControlsTest(e2e.KivoraTestCase):
    def test_choosing_qvga_locks_the_mark_unless_lifted(self):
        cases = [
            # (what, arguments, after QVGA: settings, enabled, text; after VGA again: the same)
            ("locked", (),
             Settings(1, 1, 0, True, False, False), (False, False, False), "",
             Settings(0, 1, 0, True, False, False), (True, True, False), ""),
            ("-n lifts the lock", ("-n",),
             Settings(1, 1, 0, True, True, True), (True, True, True), "Cam 7",
             Settings(0, 1, 0, True, True, True), (True, True, True), "Cam 7"),
        ]
        for what, arguments, qvga, qvga_enabled, qvga_text, vga, vga_enabled, vga_text in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 1, 0, 0x03, 1))
                run = self.start(*arguments)
                view = run.dialog()
                run.type_into(view.mark_text, "Cam 7")
                view = run.dialog_where(lambda view: self.assertEqual(view.mark_text.text, "Cam 7"), "the text")

                for choice, settings, enabled, text in ((1, qvga, qvga_enabled, qvga_text),
                                                        (0, vga, vga_enabled, vga_text)):
                    view.resolution.choices[choice].click()
                    view = run.dialog_where(lambda view: self.assertEqual(
                        (view.settings, view.mark_controls_enabled, view.mark_text.text),
                        (settings, enabled, text)), f"the controls after choosing {view.resolution.labels[choice]}")

                clicked = self.click_timed(view.ok)
                run.dismiss(run.restart_box())
                self.assert_exits_255(run)
                self.assert_config_record(self.read("CONFIG.BIN"), vga, clicked)
                self.assertEqual(os.path.exists(os.path.join(self.drive, "WM.BIN")), bool(vga_text))

    def test_set_to_default_changes_only_the_dialog(self):
        self.put("VER.BIN", version_record(1, 2, 2, 0x03, 0, b"FW 9"))
        self.put("WM.BIN", bytes(range(256)) * 60)
        before = self.drive_contents()
        run = self.start("-n")
        view = run.dialog()
        run.type_into(view.mark_text, "Cam 7")
        view = run.dialog_where(lambda view: self.assertEqual(view.mark_text.text, "Cam 7"), "the text")

        view.default.click()
        view = run.dialog_where(lambda view: self.assertEqual(
            (view.settings, view.mark_controls_enabled, view.mark_text.text),
            (FACTORY_DEFAULTS, (True, True, False), "")), "the defaults")
        self.assertEqual(view.firmware.text, "FW 9")
        e2e.settles(lambda: self.assertEqual(run.preview_pixels(view), e2e.BLACK_PREVIEW), "an empty preview")
        self.assertEqual(self.drive_contents(), before)

        view.quit.click()
        self.assert_exits_255(run)
        self.assertEqual(self.drive_contents(), before)

    def test_each_rows_label_stands_level_with_its_first_item(self):
        # Large fonts: tests/e2e/test_large_fonts.py.
        for language, arguments in (("English", ()), ("Japanese", ("-l", "ja"))):
            with self.case(language):
                self.put("VER.BIN", version_record(0, 1, 0, 0, 1))
                run = self.start(*arguments)
                view = run.dialog()
                offsets = view.row_label_offsets
                self.assertEqual(len(offsets), 3, offsets)
                for label, offset in offsets.items():
                    self.assertLessEqual(abs(offset), 2, f"{label} {offset:+} pixels off its first item")
                view.quit.click()
                self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
