"""A card that stops answering once it was found, as behind a stalled card
reader: the dialog goes on answering, says that it waits for the card, then
that the card does not answer, naming the file, and Quit still ends it."""

import os

import kivora_e2e as e2e
from kivora_e2e import stuck_looks, version_record

WAITING = "Waiting for the camera's card…"
DOES_NOT_ANSWER = "The camera's card does not answer ({})."


class StalledCardTest(e2e.KivoraTestCase):
    def test_the_dialog_answers_while_the_card_does_not(self):
        cases = [
            # (what, the files whose calls are held or all, calls, the file named, held at OK)
            ("the read of VER.BIN", ["VER.BIN"], "read", "VER.BIN", False),
            ("the read of WM.BIN", ["WM.BIN"], "read", "WM.BIN", False),
            ("the sync of OK's scratch file", ["*"], "fsync", "CONFIG.BIN", True),
        ]
        for what, files, calls, named, at_ok in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 1, 2, 0x03, 1))
                self.put("WM.BIN", bytes(15360))
                held = [file if file == "*" else os.path.join(self.drive, file) for file in files]
                run = self.start(held=held, held_calls=calls)
                if at_ok:
                    view = run.dialog_where(lambda view: self.assertTrue(view.ok.enabled), "the loaded dialog")
                    view.ok.click()

                def waiting(view):
                    self.assertIn(WAITING, view.labels)
                    self.assertEqual((view.ok.enabled, view.quit.enabled, view.default.enabled),
                                     (False, True, False))

                def does_not_answer(view):
                    self.assertIn(DOES_NOT_ANSWER.format(named), view.labels)
                    self.assertTrue(view.quit.enabled)

                run.dialog_where(waiting, "the dialog waiting for the card")
                view = run.dialog_where(does_not_answer, f"the dialog naming {named}")
                view.quit.click()
                self.assertTrue(stuck_looks.release(run.process, e2e.WAIT_SECONDS), "Quit ended the dialog")
                self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
