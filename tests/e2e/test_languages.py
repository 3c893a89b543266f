"""The dialog and its messages in English, Chinese and Japanese."""

import kivora_e2e as e2e

ENGLISH = {
    "title": "Config V1.2.5",
    "labels": ["Resolution", "Frame Rate", "Record Time", "Description Mark", "Date Time", "Description Mark Demo:"],
    "choices": [["VGA(640*480)", "QVGA(320*240)"], ["10 fps", "15 fps", "30 fps"], ["30s", "60s", "180s"]],
    "checks": ["Enable indicator light", "Enable timestamp", "Enable description mark"],
    "buttons": ["OK", "Quit", "Set to Default"],
    "no files": "No configuration files\nThe dialog shows the factory settings; OK writes them to {}.",
    "reboot": "Please reboot the device in 20 seconds to bring the config into effect!",
    "box OK": "OK",
}
CHINESE = {
    "title": "高级参数设置 V1.2.5",
    "labels": ["分辨率", "帧率", "最短录像时长", "录像说明", "日期和时间", "录像说明预览"],
    "choices": [["VGA(640*480)", "QVGA(320*240)"], ["10 帧/秒", "15 帧/秒", "30 帧/秒"], ["30秒", "60秒", "180秒"]],
    "checks": ["指示灯", "时间戳", "录像说明"],
    "buttons": ["确定", "退出", "恢复默认"],
    "no files": "无法读取配置文件\n当前显示的是出厂设置，点击“确定”将写入 {}。",
    "reboot": "请在20秒内重启设备，使参数生效！",
    "box OK": "确定",
}
JAPANESE = {
    "title": "設定 V1.2.5",
    "labels": ["録画解像度", "フレームレート", "録画時間", "テキスト(英数)", "日付", "テキストプレビュー"],
    "choices": [["VGA(640*480)", "QVGA(320*240)"], ["10fps", "15fps", "30fps"], ["30秒", "60秒", "180秒"]],
    "checks": ["インジケーターLED", "タイムスタンプ", "画像テキスト"],
    "buttons": ["適用", "キャンセル", "初期設定"],
    "no files": "初期設定ファイルを作成します。\n初期設定を表示しています。「適用」を押すと {} に保存します。",
    "reboot": "設定を保存するため、20秒以内にカメラを再起動してください。",
    # The toolkit's own would be "OK(O)".
    "box OK": "OK",
}


class LanguageTest(e2e.KivoraTestCase):
    def test_texts_follow_the_language_option(self):
        cases = [
            ((), ENGLISH),
            (("-l", "44"), CHINESE),
            (("-l", "zh_CN"), CHINESE),
            (("-l", "110"), JAPANESE),
            (("-l", "ja"), JAPANESE),
            # Tags as Windows and browsers write them.
            (("-l", "zh-Hans"), CHINESE),
            (("-l", "ja-JP"), JAPANESE),
        ]
        for arguments, texts in cases:
            with self.case(" ".join(arguments) or "no option"):
                run = self.start(*arguments)
                box = run.message_box()
                self.assertEqual(box.text, texts["no files"].format(self.drive))
                self.assertEqual((box.caption, box.ok.label), ("Message", texts["box OK"]))
                run.dismiss(box)

                view = run.dialog()
                self.assertEqual(view.title, self.drive_title(texts["title"]))
                self.assertEqual(run.showing_titles(), [self.drive_title(texts["title"])])
                # The drive's whole path on its own line, under the buttons.
                self.assertEqual(view.labels, texts["labels"] + [self.drive])
                self.assertEqual([group.labels for group in (view.resolution, view.frame_rate, view.record_time)],
                                 texts["choices"])
                self.assertEqual([check.label for check in (view.light, view.timestamp, view.mark)], texts["checks"])
                self.assertEqual([button.label for button in (view.ok, view.quit, view.default)], texts["buttons"])

                view.ok.click()
                box = run.restart_box()
                self.assertEqual(box.text, texts["reboot"])
                self.assertEqual((box.caption, box.ok.label), ("Message", texts["box OK"]))
                run.dismiss(box)
                self.assert_exits_255(run)

    def test_a_language_without_texts_is_english_and_says_so(self):
        """-l zh_TW: the texts in English, and a line on standard error
        that says why; asked for nothing, a run says nothing of the kind."""
        for arguments, said in ((("-l", "zh_TW"), True), ((), False)):
            with self.case(" ".join(arguments) or "no option"):
                self.put("VER.BIN", e2e.version_record(0, 1, 0, 0, 1))
                run = self.start(*arguments)
                view = run.dialog()
                self.assertEqual([button.label for button in (view.ok, view.quit, view.default)], ENGLISH["buttons"])
                view.quit.click()
                self.assert_exits_255(run)
                self.assertEqual("kivora has no texts in zh_TW" in run.errors(), said, run.errors())

    def test_every_label_shows_its_whole_text(self):
        # A label column held to 90 pixels would wrap "Description Mark"
        # and "テキスト(英数)" onto a second line that the row cuts off.
        for arguments in ((), ("-l", "44"), ("-l", "110")):
            with self.case(" ".join(arguments) or "no option"):
                self.put("VER.BIN", e2e.version_record(0, 1, 0, 0, 1))
                run = self.start(*arguments)
                view = run.dialog()
                self.assertEqual(view.cut_labels, [])
                view.quit.click()
                self.assert_exits_255(run)


if __name__ == "__main__":
    e2e.main()
