"""One dialog per drive: a second start on a drive whose dialog is open
brings that dialog to the front and ends; another drive has its own."""

import os
import signal
import socket
import stat
import subprocess
import threading
import time

import kivora_e2e as e2e
from kivora_e2e import version_record
from Xlib import X

REBOOT_MESSAGE = "Please reboot the device in 20 seconds to bring the config into effect!"
NO_ANSWER = "Another kivora shows the drive {} but does not answer"
UNCHECKED = "Cannot tell whether kivora shows this drive already: {}: "
# A launcher's startup notification id, with the time of the click.
STARTUP_ID = "e2e-launcher-42_TIME1000"


class InstancesTest(e2e.KivoraTestCase):
    def setUp(self):
        super().setUp()
        # The session's own folder, as a desktop has it.
        self.runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.environment = {"XDG_RUNTIME_DIR": self.runtime}

    def camera_drive(self):
        """A new drive with VER.BIN, from now on the test's drive."""
        self.new_drive()
        self.put("VER.BIN", version_record(0, 1, 0, 0x01, 1))
        return self.drive

    def open_dialog(self, drive):
        run = self.start(cwd=drive, environment=self.environment)
        return run, run.dialog()

    def startup_id(self, xid):
        window = self.screen.display.create_resource_object("window", xid)
        value = window.get_full_property(self.screen.atom("_NET_STARTUP_ID"), X.AnyPropertyType)
        return value.value.decode() if value else None

    def second_start(self, drive, environment=None, *arguments):
        """A start in `drive` that should end by itself: its status and what
        it said."""
        run = self.start(*arguments, cwd=drive, environment={**self.environment, **(environment or {})})
        return run.exit_status(), run.errors()

    def claims(self):
        """What the runs keep in the claim folder."""
        return sorted(os.listdir(os.path.join(self.runtime, "kivora")))

    def test_a_second_start_brings_the_open_dialog_to_the_front(self):
        first_drive = self.camera_drive()
        first, first_view = self.open_dialog(first_drive)
        other, other_view = self.open_dialog(self.camera_drive())
        pids = [first.process.pid, other.process.pid]
        # Another drive has a dialog of its own, and the later one is on top.
        dialogs = [(pid, window.title) for pid, window in self.screen.stacked_windows() if pid in pids]
        self.assertEqual(dialogs, [(first.process.pid, first_view.title), (other.process.pid, other_view.title)])

        # The drive is the same through a link to it.
        link = os.path.join(self.scratch, "link")
        os.symlink(first_drive, link)
        status, errors = self.second_start(self.scratch, {"DESKTOP_STARTUP_ID": STARTUP_ID}, link)
        self.assertEqual((status, errors), (0, ""))

        def first_on_top():
            dialogs = [(pid, window) for pid, window in self.screen.stacked_windows() if pid in pids]
            self.assertEqual([pid for pid, _ in dialogs], [other.process.pid, first.process.pid])
            return dialogs[-1][1].xid
        window = e2e.eventually(first_on_top, "the first dialog above the other")
        # The launcher's token went to the window that answered its start.
        self.assertEqual(self.startup_id(window), STARTUP_ID)
        self.assertEqual(len(self.screen.windows(first.process.pid)), 1)

        # Neither the commands for scripts nor the first dialog are hindered.
        shown = subprocess.run([e2e.kivora_binary, "--show", first_drive], capture_output=True, text=True,
                               env={**os.environ, **self.environment}, timeout=e2e.WAIT_SECONDS)
        self.assertEqual((shown.returncode, shown.stdout.splitlines()[0]), (0, "resolution: VGA(640*480)"))
        first.dialog().ok.click()
        box = first.restart_box()
        self.assertEqual(box.text, REBOOT_MESSAGE)
        first.dismiss(box)
        self.assert_exits_255(first)
        self.assertTrue(os.path.exists(os.path.join(first_drive, "CONFIG.BIN")))
        # Once the first has closed, a start on its drive opens a dialog again.
        _, view = self.open_dialog(first_drive)
        self.assertEqual(view.title, first_view.title)

    def test_a_killed_first_leaves_a_socket_that_does_not_block(self):
        drive = self.camera_drive()
        first, view = self.open_dialog(drive)
        first.process.send_signal(signal.SIGKILL)
        first.process.wait(timeout=e2e.WAIT_SECONDS)
        left = self.claims()
        self.assertTrue(any(name.endswith(".socket") for name in left), left)

        again, again_view = self.open_dialog(drive)
        self.assertEqual(again_view.title, view.title)
        again.process.send_signal(signal.SIGKILL)
        again.process.wait(timeout=e2e.WAIT_SECONDS)
        # A run that ends in good order takes every file with it, and those
        # that killed runs left behind.
        other, other_view = self.open_dialog(self.camera_drive())
        other_view.quit.click()
        self.assert_exits_255(other)
        self.assertEqual(self.claims(), [])

    def test_silent_and_slow_peers_on_the_socket_hold_up_no_start(self):
        drive = self.camera_drive()
        first, _ = self.open_dialog(drive)
        address, = [os.path.join(self.runtime, "kivora", name) for name in self.claims() if name.endswith(".socket")]
        peers = []
        for _ in range(10):
            peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.addCleanup(peer.close)
            peer.connect(address)
            peers.append(peer)

        def drip():
            try:
                for _ in range(8):
                    peers[0].send(b"x")
                    time.sleep(0.5)
            except OSError:  # closed by kivora, in its time
                pass
        dripping = threading.Thread(target=drip)
        dripping.start()
        self.addCleanup(dripping.join)
        self.assertEqual(self.second_start(drive), (0, ""))
        first.dialog().quit.click()
        self.assert_exits_255(first)

    def test_a_first_that_does_not_answer_is_reported(self):
        drive = self.camera_drive()
        first, _ = self.open_dialog(drive)
        first.process.send_signal(signal.SIGSTOP)
        try:
            status, errors = self.second_start(drive)
        finally:
            first.process.send_signal(signal.SIGCONT)
        self.assertEqual((status, errors), (1, NO_ANSWER.format(drive) + "\n"))
        first.dialog().quit.click()
        self.assert_exits_255(first)

    def test_without_a_runtime_folder_a_private_one_in_the_cache_folder(self):
        def open_to_others(folder):
            os.makedirs(folder)
            os.chmod(folder, 0o703)

        def a_link(folder):
            os.makedirs(os.path.dirname(folder))
            os.symlink(self.scratch, folder)

        cases = [
            # (what, how the folder is before, whether kivora uses it)
            ("made by kivora", None, True),
            ("open to others", open_to_others, False),
            ("a link", a_link, False),
        ]
        for what, prepare, used in cases:
            with self.case(what):
                self.put("VER.BIN", version_record(0, 1, 0, 0x01, 1))
                home = os.path.join(self.drive, "home")
                os.mkdir(home)
                folder = os.path.join(home, ".cache", "kivora", "claims")
                if prepare:
                    prepare(folder)
                environment = {"XDG_RUNTIME_DIR": "", "XDG_CACHE_HOME": "", "HOME": home}
                first = self.start(environment=environment)
                if used:
                    first.dialog()
                    second = self.start(environment=environment)
                    self.assertEqual((second.exit_status(), second.errors()), (0, ""))
                    self.assertEqual(stat.S_IMODE(os.lstat(folder).st_mode), 0o700)
                    first.dialog().quit.click()
                    self.assert_exits_255(first)
                    self.assertEqual(os.listdir(folder), [])
                    continue
                # Better two dialogs than none; each says why, in a box as
                # well, as no terminal shows what it says.
                def says_why(run):
                    box = run.message_box()
                    self.assertTrue(box.text.startswith(UNCHECKED.format(folder)), box.text)
                    run.dismiss(box)
                    run.dialog()
                    self.assertIn(UNCHECKED.format(folder), run.errors())
                says_why(first)
                says_why(self.start(environment=environment))
                self.assertFalse([name for name in os.listdir(folder) if name.endswith((".lock", ".socket"))])

if __name__ == "__main__":
    e2e.main()
