"""Writers of one drive take turns: the dialog's OK and a --set-clock that
the path unit starts while the dialog is open (another stick plugged in).
Whichever comes later waits for the earlier one's last byte and builds on
what it wrote; one that cannot have its turn in time says so."""

import datetime
import os
import subprocess
import sys
import time

import kivora_e2e as e2e
from kivora_e2e import Settings, version_record

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import stuck_looks  # noqa: E402
from camera_files import drive_turn  # noqa: E402
from slowed_open import attach_strace, wait_in_slow_rename  # noqa: E402

REBOOT_MESSAGE = "Please reboot the device in 20 seconds to bring the config into effect!"
BUSY_MESSAGE = ["Failed to write config", "CONFIG.BIN: another kivora was still writing to the camera's drive"]
# The camera has VGA; the user chooses QVGA, which holds the timestamp off.
CAMERA = version_record(0, 1, 0, 0x01, 1)
CHOSEN = Settings(resolution=1, frame_rate=1, record_time=0, light=True, timestamp=False, mark=False)
# Each writer's rename is held this long: well within the time a writer
# waits for its turn.
RENAME_DELAY = 3_000_000
SLOWED_RENAME = ["-e", "trace=renameat,renameat2", "-e", f"inject=renameat,renameat2:delay_enter={RENAME_DELAY}"]


def record_clock(record):
    return datetime.datetime(2000 + record[0], *record[1:6])


class WriterTurnsTest(e2e.KivoraTestCase):
    def setUp(self):
        super().setUp()
        self.put("VER.BIN", CAMERA)
        # The camera started an hour ago and has not restarted since.
        os.utime(os.path.join(self.drive, "VER.BIN"), (time.time() - 3600,) * 2)

    def dialog_with_qvga(self):
        run = self.start()
        view = run.dialog()
        view.resolution.choices[1].click()
        view = run.dialog_where(lambda view: self.assertEqual(view.settings, CHOSEN), "QVGA chosen")
        return run, view

    def start_set_clock(self, prefix=()):
        environment = stuck_looks.without_leak_check(dict(os.environ, LANG="en_US.UTF-8"))
        run = subprocess.Popen([*prefix, e2e.kivora_binary, "--set-clock", self.drive], env=environment,
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(run.kill)
        return run

    def finish(self, set_clock):
        out, err = set_clock.communicate(timeout=e2e.WAIT_SECONDS * 2)
        self.assertEqual((set_clock.returncode, stuck_looks.without_strace_notes(err)), (0, ""), out)
        return out

    def test_set_clock_during_ok_renews_the_clock_of_the_settings_ok_wrote(self):
        run, view = self.dialog_with_qvga()
        # OK's rename, on whichever thread of the dialog it runs, is held.
        attach_strace(self, run.process.pid, "-f", "-P", self.drive, *SLOWED_RENAME)

        view.ok.click()
        wait_in_slow_rename(run.process.pid)
        set_clock = self.start_set_clock()
        run.dismiss(self.assert_success_box(run))
        self.assert_exits_255(run)

        out = self.finish(set_clock)
        self.assertIn("the settings that wait for the camera kept", out)
        record = self.read("CONFIG.BIN")
        # --set-clock's record, written last, with the settings OK wrote.
        self.assertIn(f"clock {record_clock(record):%Y-%m-%d %H:%M:%S}, QVGA(320*240), 15 fps, 30s", out)
        self.assertEqual(list(record[6:11]), [1, 1, 0, 0, 1], record.hex(" "))
        self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN"])

    def test_ok_during_set_clock_writes_the_users_choice_after_it(self):
        run, view = self.dialog_with_qvga()
        set_clock = self.start_set_clock(["strace", "-D", "-f", "-qq", "-o", "/dev/null", "-P", self.drive,
                                          *SLOWED_RENAME])
        wait_in_slow_rename(set_clock.pid)

        clicked = self.click_timed(view.ok)
        run.dismiss(self.assert_success_box(run))
        self.assert_exits_255(run)

        # --set-clock wrote the camera's own settings first, and says so.
        self.assertIn("VGA(640*480), 15 fps, 30s, timestamp on", self.finish(set_clock))
        self.assert_config_record(self.read("CONFIG.BIN"), CHOSEN, clicked)
        self.assertEqual(sorted(os.listdir(self.drive)), ["CONFIG.BIN", "VER.BIN"])

    def test_ok_while_another_writer_keeps_its_turn_says_so_and_stays_open(self):
        run, view = self.dialog_with_qvga()
        with drive_turn(self.drive):
            view.ok.click()
            box = run.message_box()
            self.assertEqual((box.text.splitlines(), box.caption, box.kind), (BUSY_MESSAGE, "Error", "Error"))
            self.assertEqual(os.listdir(self.drive), ["VER.BIN"], "nothing is written")
            run.dismiss(box)

        view = run.dialog()
        self.assertEqual(view.settings, CHOSEN, "the dialog stays as it was")
        clicked = self.click_timed(view.ok)
        run.dismiss(self.assert_success_box(run))
        self.assert_exits_255(run)
        self.assert_config_record(self.read("CONFIG.BIN"), CHOSEN, clicked)

    def assert_success_box(self, run):
        box = run.restart_box()
        self.assertEqual((box.text, box.caption), (REBOOT_MESSAGE, "Message"))
        self.assertRegex(box.count, r"^Restart the camera now: \d+ seconds? left$")
        return box


if __name__ == "__main__":
    e2e.main()
