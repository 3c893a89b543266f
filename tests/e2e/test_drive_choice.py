"""Which drive a run takes when none is given: real mounts under /media,
started from the home folder as the desktop's menu starts it."""

import os
import shutil
import subprocess
import sys
import tempfile

import kivora_e2e as e2e
from kivora_e2e import Settings, version_record

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from slowed_open import attach_strace, wait_in_slow_open  # noqa: E402

REBOOT_MESSAGE = "Please reboot the device in 20 seconds to bring the config into effect!"
QUESTION = "Several cameras are connected. Which one do you want to set up?"
CHOOSER_TITLE = "Choose the folder of the camera's drive"
NOT_A_CAMERA = "{} does not look like the camera's drive. Use it anyway?"
GONE_MESSAGE = "The camera's drive is no longer at {}. Plug the camera back in there and press OK again."
STORED = Settings(resolution=0, frame_rate=2, record_time=2, light=False, timestamp=True, mark=False)
STORED_RECORD = version_record(0, 2, 2, 0x01, 0, b"FW 9")
ALL_CAMERAS = "All cameras ({})"
LEFT_OUT = "Another kivora window shows {}; this one leaves it out."


class DriveChoiceTest(e2e.KivoraTestCase):
    def setUp(self):
        super().setUp()
        self.home = os.path.join(self.scratch, "home")
        os.mkdir(self.home)
        # The toolkit keeps its caches out of the home folder, which must
        # stay as kivora found it.
        self.environment = {"HOME": self.home, **{variable: os.path.join(self.scratch, variable)
                                                  for variable in ("XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                                                   "XDG_DATA_HOME")}}
        os.makedirs("/media", exist_ok=True)
        self.media = tempfile.mkdtemp(prefix="kivora-e2e-", dir="/media")
        self.addCleanup(shutil.rmtree, self.media, ignore_errors=True)
        self.mounted = []
        self.addCleanup(self.unmount_all)

    def mount_camera(self, name, record=STORED_RECORD):
        """A tmpfs under /media standing in for a camera's drive."""
        folder = os.path.join(self.media, name)
        os.makedirs(folder, exist_ok=True)
        result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=1m", "kivora-e2e", folder],
                                capture_output=True, text=True)
        if result.returncode != 0:
            self.skipTest(f"this machine does not allow mounting a tmpfs under /media: {result.stderr.strip()}")
        self.mounted.append(folder)
        if record is not None:
            with open(os.path.join(folder, "VER.BIN"), "wb") as file:
                file.write(record)
        return folder

    def unmount(self, folder):
        result = subprocess.run(["umount", folder], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, f"the drive could not be unmounted: {result.stderr}")
        self.mounted.remove(folder)

    def unmount_all(self):
        for folder in reversed(self.mounted):
            subprocess.run(["umount", "-l", folder], capture_output=True)

    def start_from_home(self, *arguments, held=()):
        return self.start(*arguments, cwd=self.home, environment=self.environment, held=held)

    def press_ok(self, run, view):
        clicked = self.click_timed(view.ok)
        box = run.restart_box()
        self.assertEqual(box.text, REBOOT_MESSAGE)
        run.dismiss(box)
        self.assert_exits_255(run)
        return clicked

    def assert_looks_finished(self, run, question):
        """A window before the dialog carries kivora's icon and shows whole:
        on the screen, every button inside it."""
        window, = [w for w in self.screen.windows(run.process.pid) if w.title == question.title]
        sizes = self.screen.icon_sizes(window.xid)
        self.assertTrue({(16, 16), (32, 32)} <= set(sizes), f"{question.title!r} has the icons {sizes}")
        left, top, width, height = window.geometry
        screen_width, screen_height = self.screen.size()
        self.assertTrue(0 <= left and 0 <= top and left + width <= screen_width and top + height <= screen_height,
                        f"{question.title!r} at {window.geometry} is off the screen")
        for name, (x, y, w, h) in question.extents.items():
            if name != "window":
                self.assertTrue(left <= x and top <= y and x + w <= left + width and y + h <= top + height,
                                f"the button {name!r} at {(x, y, w, h)} is cut by its window at {window.geometry}")

    def assert_no_toolkit_complaints(self, run):
        self.assertNotIn("Gtk-CRITICAL", run.errors())
        self.assertNotIn("Gtk-WARNING", run.errors())

    def assert_config_written(self, folder, clicked):
        with open(os.path.join(folder, "CONFIG.BIN"), "rb") as file:
            self.assert_config_record(file.read(), STORED, clicked)

    def test_started_from_home_takes_the_one_camera(self):
        camera = self.mount_camera("CAM")
        run = self.start_from_home()
        view = run.dialog()
        self.assertEqual(view.title, "Config V1.2.5 - CAM")
        self.assertEqual(view.settings, STORED)

        clicked = self.press_ok(run, view)
        self.assert_config_written(camera, clicked)
        self.assertEqual(os.listdir(self.home), [], "nothing is written in the home folder")
        self.assertIn(f"Using the camera's drive {camera}\n", run.output())

    def test_several_cameras_are_asked_for_before_the_dialog(self):
        cameras = [self.mount_camera("CAM-A"), self.mount_camera("CAM-B")]
        for answer in ("Cancel", "OK"):
            with self.subTest(answer):
                run = self.start_from_home()
                question = run.question("kivora")
                self.assertIn(QUESTION, question.texts)
                self.assertEqual(question.items, [f"{os.path.basename(c)}  ({c})" for c in cameras] +
                                 [ALL_CAMERAS.format(2)])
                self.assertEqual(run.showing_titles(), ["kivora"], "the question comes before the dialog")
                self.assert_looks_finished(run, question)
                question.buttons[answer].click()
                if answer == "Cancel":
                    self.assert_exits_255(run)
                    for camera in cameras:
                        self.assertEqual(os.listdir(camera), ["VER.BIN"], "Cancel writes nothing")
                else:
                    view = run.dialog()
                    self.assertEqual(view.title, "Config V1.2.5 - CAM-A")
                    view.quit.click()
                    self.assert_exits_255(run)
                self.assert_no_toolkit_complaints(run)

    def test_the_camera_chosen_in_the_question_may_show_in_another_kivora(self):
        cameras = [self.mount_camera("CAM-A"), self.mount_camera("CAM-B")]
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        self.environment["XDG_RUNTIME_DIR"] = runtime
        first = self.start(cameras[0], cwd=self.home, environment=self.environment)
        first_view = first.dialog()

        second = self.start_from_home()
        question = second.question("kivora")
        self.assertEqual(question.items[0], f"CAM-A  ({cameras[0]})")
        question.buttons["OK"].click()
        self.assertEqual(second.exit_status(), 0, second.output())
        self.assertEqual(len(self.screen.windows(first.process.pid)), 1)
        self.press_ok(first, first.dialog())
        self.assertEqual(first_view.title, "Config V1.2.5 - CAM-A")

    def choose_all_cameras(self, run, count):
        """Clicks the question's last item, then its OK."""
        question = run.question("kivora")
        self.assertEqual(question.items[-1], ALL_CAMERAS.format(count))
        question.cells[ALL_CAMERAS.format(count)].click()
        question.buttons["OK"].click()

    def test_all_cameras_take_one_ok_with_one_clock(self):
        # The mark on: with nothing typed, each camera keeps its own WM.BIN.
        marked = Settings(resolution=0, frame_rate=2, record_time=1, light=True, timestamp=False, mark=True)
        cameras = [self.mount_camera("CAM-A", version_record(0, 2, 1, 0x02, 1)), self.mount_camera("CAM-B"),
                   self.mount_camera("CAM-C")]
        marks = {}
        for number, camera in enumerate(cameras):
            marks[camera] = bytes([number + 1]) * e2e.MARK_FILE_SIZE
            with open(os.path.join(camera, "WM.BIN"), "wb") as file:
                file.write(marks[camera])
        run = self.start_from_home()
        self.choose_all_cameras(run, 3)
        view = run.dialog()
        self.assertEqual(view.title, "Config V1.2.5 - CAM-A, CAM-B, CAM-C")
        self.assertIn(", ".join(cameras), view.labels)
        self.assertEqual(view.settings, marked, "the first camera's settings")

        # A start on any of the cameras brings this dialog to the front.
        second = self.start(cameras[1], cwd=self.home, environment=self.environment)
        self.assertEqual(second.exit_status(), 0, second.output())
        self.assertEqual(len(self.screen.windows(run.process.pid)), 1)

        clicked = self.press_ok(run, run.dialog())
        records = set()
        for camera in cameras:
            with open(os.path.join(camera, "CONFIG.BIN"), "rb") as file:
                record = file.read()
            self.assert_config_record(record, marked, clicked)
            records.add(record)
            with open(os.path.join(camera, "WM.BIN"), "rb") as file:
                self.assertEqual(file.read(), marks[camera], f"the mark of {camera} is kept")
        self.assertEqual(len(records), 1, "one clock for every camera")

    def test_a_camera_that_fails_is_named_while_the_others_are_written(self):
        cameras = [self.mount_camera(name) for name in ("CAM-A", "CAM-B", "CAM-C")]
        os.mkdir(os.path.join(cameras[1], "CONFIG.BIN"))
        run = self.start_from_home()
        self.choose_all_cameras(run, 3)
        view = run.dialog()
        clicked = self.click_timed(view.ok)
        box = run.message_box()
        self.assertEqual((box.text, box.caption, box.kind),
                         ("Failed to write config\nCAM-B: CONFIG.BIN: Is a directory\n"
                          "The settings were written to CAM-A, CAM-C.", "Error", "Error"))
        run.dismiss(box)
        self.assertEqual(run.dialog().title, "Config V1.2.5 - CAM-A, CAM-B, CAM-C", "the dialog stays")
        for camera in (cameras[0], cameras[2]):
            self.assert_config_written(camera, clicked)
        self.assertEqual(os.listdir(os.path.join(cameras[1], "CONFIG.BIN")), [])
        run.dialog().quit.click()
        self.assert_exits_255(run)

    def test_a_camera_that_another_kivora_shows_is_left_out_of_all_cameras(self):
        cameras = [self.mount_camera(name) for name in ("CAM-A", "CAM-B", "CAM-C")]
        first = self.start(cameras[1], cwd=self.home, environment=self.environment)
        first.dialog()
        run = self.start_from_home()
        self.choose_all_cameras(run, 3)
        box = run.message_box()
        self.assertEqual(box.text, LEFT_OUT.format(f"CAM-B  ({cameras[1]})"))
        run.dismiss(box)
        clicked = self.press_ok(run, run.dialog_where(
            lambda view: self.assertEqual(view.title, "Config V1.2.5 - CAM-A, CAM-C"), "the dialog without CAM-B"))
        for camera in (cameras[0], cameras[2]):
            self.assert_config_written(camera, clicked)
        self.assertEqual(os.listdir(cameras[1]), ["VER.BIN"], "the other kivora's camera is not written")
        first.dialog().quit.click()
        self.assert_exits_255(first)

    def test_the_question_speaks_the_dialogs_language(self):
        self.mount_camera("CAM-A")
        self.mount_camera("CAM-B")
        for language, question_text, all_cameras, ok, cancel in (
                ("zh_CN", "连接了多台相机。要设置哪一台？", "全部相机（2 台）", "确定", "取消"),
                ("ja", "複数のカメラが接続されています。どのカメラを設定しますか？", "すべてのカメラ（2 台）", "OK",
                 "キャンセル")):
            with self.subTest(language):
                run = self.start_from_home("-l", language)
                question = run.question("kivora")
                self.assertIn(question_text, question.texts)
                self.assertEqual(question.items[-1], all_cameras)
                # Not GTK's own stock words: "OK(O)" in Japanese.
                self.assertEqual(sorted(question.buttons), sorted([ok, cancel]))
                question.buttons[cancel].click()
                self.assert_exits_255(run)

    def test_no_camera_from_home_opens_the_folder_chooser(self):
        run = self.start_from_home()
        e2e.settles(lambda: self.assertEqual(run.showing_titles(), [CHOOSER_TITLE]), "the folder chooser")
        self.assert_looks_finished(run, run.question(CHOOSER_TITLE))
        chooser, = self.screen.windows(run.process.pid)
        self.screen.request_close(chooser.xid)
        self.assert_exits_255(run)
        self.assertEqual(os.listdir(self.home), [], "closing the chooser writes nothing")
        self.assert_no_toolkit_complaints(run)

    def choose_folder(self, run, folder, title=CHOOSER_TITLE, open_button="Open"):
        """Puts the folder's path into the chooser's location field and opens
        it; `title` and GTK's `open_button` are the run's language's."""
        chooser = run.question(title)
        e2e.settles(lambda: self.assertEqual(run.showing_titles(), [title]), "the folder chooser alone")
        run.fill_in(title, folder, reveal_key="ctrl+l")
        chooser.buttons[open_button].click()

    def test_the_chooser_asks_before_taking_a_folder_that_is_no_camera(self):
        run = self.start_from_home()
        for answer in ("No", "Yes"):
            with self.subTest(answer):
                self.choose_folder(run, self.home)
                question = run.question("kivora")
                self.assertEqual(question.texts, [NOT_A_CAMERA.format(self.home)])
                self.assert_looks_finished(run, question)
                question.buttons[answer].click()
                e2e.settles(lambda: self.assertNotIn("kivora", run.showing_titles()), "the question to close")
        # Yes: the home folder is the drive, whose files are missing.
        box = run.message_box()
        self.assertEqual(box.text, e2e.no_files_message(self.home))
        run.dismiss(box)
        view = run.dialog()
        self.assertEqual(view.title, "Config V1.2.5 - home")
        view.quit.click()
        self.assert_exits_255(run)
        self.assertEqual(os.listdir(self.home), [], "nothing is written in the home folder")
        self.assert_no_toolkit_complaints(run)

    def test_the_question_about_a_folder_speaks_the_dialogs_language(self):
        for language, title, open_button, question_text, yes, no in (
                ("zh_CN", "请选择相机存储的文件夹", "打开(O)", "{} 看起来不像相机存储。仍要使用吗？", "是", "否"),
                ("ja", "カメラのドライブ（フォルダー）を選択してください", "開く(O)",
                 "{} はカメラのドライブではないようです。このまま使いますか？", "はい", "いいえ")):
            with self.subTest(language):
                run = self.start_from_home("-l", language)
                self.choose_folder(run, self.home, title, open_button)
                question = run.question("kivora")
                self.assertEqual(question.texts, [question_text.format(self.home)])
                self.assertEqual(sorted(question.buttons), sorted([yes, no]))
                question.buttons[no].click()
                e2e.settles(lambda: self.assertEqual(run.showing_titles(), [title]), "the chooser again")
                chooser, = self.screen.windows(run.process.pid)
                self.screen.request_close(chooser.xid)
                self.assert_exits_255(run)

    def test_escape_and_the_close_box_answer_no_to_a_folder_that_is_no_camera(self):
        def escape(question):
            # Into the window beside its buttons first, as no window
            # manager gives it the keyboard.
            x, y, _, _ = question.extents["window"]
            e2e.click_at(x + 5, y + 5)
            e2e.press_key("Escape")

        def close_box(question):
            window, = [w for w in self.screen.windows(run.process.pid) if w.title == question.title]
            self.screen.request_close(window.xid)
        run = self.start_from_home()
        for how, answer in (("Escape", escape), ("the close box", close_box)):
            with self.subTest(how):
                self.choose_folder(run, self.home)
                question = run.question("kivora")
                self.assertEqual(question.texts, [NOT_A_CAMERA.format(self.home)])
                answer(question)
                # As No: the chooser again, no dialog on the home folder.
                e2e.settles(lambda: self.assertEqual(run.showing_titles(), [CHOOSER_TITLE]), "the chooser again")
        chooser, = self.screen.windows(run.process.pid)
        self.screen.request_close(chooser.xid)
        self.assert_exits_255(run)
        self.assertEqual(os.listdir(self.home), [], "nothing is written in the home folder")

    def test_the_chooser_takes_a_folder_with_version_file_without_a_question(self):
        self.put("VER.BIN", STORED_RECORD)
        run = self.start_from_home()
        self.choose_folder(run, self.drive)
        view = run.dialog()
        self.assertEqual(view.title, self.drive_title("Config V1.2.5"))
        self.assertEqual(view.settings, STORED)
        view.quit.click()
        self.assert_exits_255(run)

    def test_a_mount_that_does_not_answer_holds_no_window_up(self):
        """Its looks held as a stopped FUSE daemon holds them: at the start,
        and when the folder chooser's answer is that mount."""
        stuck = self.mount_camera("STUCK")
        held = [os.path.join(stuck, "VER.BIN")]
        left_out = f"{stuck} does not answer; left out\n"
        run = self.start_from_home(held=held)
        self.choose_folder(run, stuck)
        e2e.settles(lambda: self.assertEqual(run.errors().count(left_out), 2), "the chooser's answer left out")
        chooser = e2e.eventually(lambda: ([w for w in self.screen.windows(run.process.pid)
                                           if w.title == CHOOSER_TITLE] or [None])[0], "the chooser to come again")
        self.screen.request_close(chooser.xid)
        self.assert_exits_255(run)

        camera = self.mount_camera("CAM")
        run = self.start_from_home(held=held)
        view = run.dialog()
        self.assertEqual(view.title, "Config V1.2.5 - CAM")
        self.assertIn(left_out + f"Using the camera's drive {camera}\n", run.errors())
        view.quit.click()
        self.assert_exits_255(run)

    def test_a_bad_option_keeps_the_drive_after_it(self):
        self.put("VER.BIN", STORED_RECORD)
        run = self.start_from_home("-x", self.drive)
        view = run.dialog()
        self.assertEqual(view.title, self.drive_title("Config V1.2.5"))
        self.assertEqual(view.settings, STORED)
        view.quit.click()
        self.assert_exits_255(run)
        self.assertIn("Unknown option 'x'", run.output())

    def test_a_replugged_camera_takes_the_next_ok(self):
        camera = self.mount_camera("CAM")
        # Started inside the drive, as from a terminal on the camera.
        run = self.start(cwd=camera, environment=self.environment)
        view = run.dialog()
        # Pulled and plugged back in: nothing of kivora holds the old mount.
        self.unmount(camera)
        self.mount_camera("CAM")

        clicked = self.press_ok(run, view)
        self.assert_config_written(camera, clicked)

    def test_a_pulled_camera_takes_no_ok_until_plugged_back_in(self):
        # A new card holds no VER.BIN: only its mount marks the folder as
        # the camera's.
        camera = self.mount_camera("CAM", record=None)
        run = self.start(cwd=camera, environment=self.environment)
        box = run.message_box()
        self.assertEqual(box.text, e2e.no_files_message(camera))
        run.dismiss(box)
        view = run.dialog()
        # Pulled: the empty mount point stays behind.
        self.unmount(camera)

        view.ok.click()
        box = run.message_box()
        self.assertEqual((box.text, box.caption, box.kind), (GONE_MESSAGE.format(camera), "Error", "Error"))
        run.dismiss(box)
        self.assertEqual(os.listdir(camera), [], "nothing is written in the leftover folder")

        self.mount_camera("CAM", record=None)
        clicked = self.press_ok(run, run.dialog())
        with open(os.path.join(camera, "CONFIG.BIN"), "rb") as file:
            self.assert_config_record(file.read(), e2e.FACTORY_DEFAULTS, clicked)

    def test_a_camera_pulled_while_ok_opens_its_folder_takes_nothing(self):
        """OK's first open slowed down by strace, and the card unmounted
        meanwhile: the mount point left behind, which anyone may write,
        stays empty, and the dialog says the drive has gone."""
        camera = os.path.join(self.media, "CAM")
        os.makedirs(camera)
        os.chmod(camera, 0o777)
        self.mount_camera("CAM")
        run = self.start(cwd=camera, environment=self.environment)
        view = run.dialog()
        # Each thread's opens in the camera's folder, counted from now: the
        # first is that of OK's write, on the thread it starts.
        attach_strace(self, run.process.pid, "-f", "-P", camera, "-e", "trace=openat", "-e",
                      "inject=openat:delay_enter=4000000:when=1")

        view.ok.click()
        wait_in_slow_open(run.process.pid)
        self.unmount(camera)
        box = run.message_box()
        self.assertEqual((box.text, box.caption), (GONE_MESSAGE.format(camera), "Error"))
        self.assertEqual(os.listdir(camera), [], "nothing is written in the folder left behind")


if __name__ == "__main__":
    e2e.main()
