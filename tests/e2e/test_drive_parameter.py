"""The DRIVE parameter: the camera's files are read from and written to the
folder named on the command line, not the working directory."""

import os

import kivora_e2e as e2e
from kivora_e2e import Settings, version_record

REBOOT_MESSAGE = "Please reboot the device in 20 seconds to bring the config into effect!"


class DriveParameterTest(e2e.KivoraTestCase):
    def test_ok_reads_and_writes_the_named_drive_only(self):
        # A drive label the user chose, named relative to where kivora is
        # started, as a shell user types it.
        self.drive = os.path.join(self.scratch, "Kämera 相机")
        os.mkdir(self.drive)
        desk = os.path.join(self.scratch, "desk")
        os.mkdir(desk)
        stored = Settings(resolution=0, frame_rate=2, record_time=2, light=False, timestamp=True, mark=False)
        self.put("VER.BIN", version_record(0, 2, 2, 0x01, 0, b"FW 7"))

        run = e2e.Kivora(desk, ["../Kämera 相机"], self.screen, os.path.join(self.scratch, "kivora.log"))
        self.addCleanup(run.stop)
        # Without the drive's VER.BIN the dialog would wait behind the
        # "No configuration files" box, with the factory defaults.
        view = run.dialog()
        self.assertEqual(view.settings, stored)
        self.assertEqual(view.firmware.text, "FW 7")

        clicked = self.click_timed(view.ok)
        box = run.restart_box()
        self.assertEqual(box.text, REBOOT_MESSAGE)
        run.dismiss(box)
        self.assert_exits_255(run)

        self.assertEqual(sorted(self.drive_contents()), ["CONFIG.BIN", "VER.BIN"])
        self.assert_config_record(self.read("CONFIG.BIN"), stored, clicked)
        self.assertEqual(os.listdir(desk), [], "the working directory stays untouched")


if __name__ == "__main__":
    e2e.main()
