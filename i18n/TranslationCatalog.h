// The built-in catalog: each text of the program in English, which is its
// key, with its Chinese (Simplified) and Japanese. Every text is non-empty,
// and each key is here once (tests/i18n checks both).
#pragma once

namespace kivora
{

struct CatalogRow
{
    const wchar_t* english;
    const wchar_t* chinese;
    const wchar_t* japanese;
};

// One row a text, its three languages one under the other.
// clang-format off
inline constexpr CatalogRow catalogRows[] = {
    {L"Config",
     L"高级参数设置",
     L"設定"},
    {L"Resolution",
     L"分辨率",
     L"録画解像度"},
    {L"Frame Rate",
     L"帧率",
     L"フレームレート"},
    {L"Record Time",
     L"最短录像时长",
     L"録画時間"},
    {L"10 fps",
     L"10 帧/秒",
     L"10fps"},
    {L"15 fps",
     L"15 帧/秒",
     L"15fps"},
    {L"30 fps",
     L"30 帧/秒",
     L"30fps"},
    {L"30s",
     L"30秒",
     L"30秒"},
    {L"60s",
     L"60秒",
     L"60秒"},
    {L"180s",
     L"180秒",
     L"180秒"},
    {L"Enable indicator light",
     L"指示灯",
     L"インジケーターLED"},
    {L"Enable timestamp",
     L"时间戳",
     L"タイムスタンプ"},
    {L"Enable description mark",
     L"录像说明",
     L"画像テキスト"},
    {L"Description Mark",
     L"录像说明",
     L"テキスト(英数)"},
    {L"Date Time",
     L"日期和时间",
     L"日付"},
    {L"Version",
     L"版本",
     L"バージョン"},
    {L"Description Mark Demo:",
     L"录像说明预览",
     L"テキストプレビュー"},
    {L"OK",
     L"确定",
     L"適用"},
    {L"Quit",
     L"退出",
     L"キャンセル"},
    {L"Set to Default",
     L"恢复默认",
     L"初期設定"},
    {L"No configuration files",
     L"无法读取配置文件",
     L"初期設定ファイルを作成します。"},
    // The line under it: the camera's folder.
    {L"The dialog shows the factory settings; OK writes them to %s.",
     L"当前显示的是出厂设置，点击“确定”将写入 %s。",
     L"初期設定を表示しています。「適用」を押すと %s に保存します。"},
    {L"Please reboot the device in 20 seconds to bring the config into effect!",
     L"请在20秒内重启设备，使参数生效！",
     L"設定を保存するため、20秒以内にカメラを再起動してください。"},
    {L"The settings were written, but the description mark was not.",
     L"设置已写入，但录像说明未能写入。",
     L"設定は保存しましたが、画像テキストは保存できませんでした。"},
    // After the cameras that failed, those that took the settings, named
    // as the title names them.
    {L"The settings were written to %s.",
     L"设置已写入 %s。",
     L"設定は %s に保存しました。"},
    {L"Several cameras are connected. Which one do you want to set up?",
     L"连接了多台相机。要设置哪一台？",
     L"複数のカメラが接続されています。どのカメラを設定しますか？"},
    // The question's last item: every camera in one dialog, and how many.
    {L"All cameras (%d)",
     L"全部相机（%d 台）",
     L"すべてのカメラ（%d 台）"},
    // Before the dialog for all cameras, for each that another kivora
    // shows already, named as the question names it.
    {L"Another kivora window shows %s; this one leaves it out.",
     L"另一个 kivora 窗口正在显示 %s，本窗口不包含它。",
     L"%s は別の kivora のウィンドウに表示されているため、このウィンドウには含めません。"},
    // The buttons of the questions and message boxes, in the words such
    // windows use; the dialog's own OK applies the settings.
    {L"question\x04" L"OK",
     L"确定",
     L"OK"},
    {L"question\x04" L"Cancel",
     L"取消",
     L"キャンセル"},
    {L"question\x04" L"Yes",
     L"是",
     L"はい"},
    {L"question\x04" L"No",
     L"否",
     L"いいえ"},
    {L"Choose the folder of the camera's drive",
     L"请选择相机存储的文件夹",
     L"カメラのドライブ（フォルダー）を選択してください"},
    {L"%s does not look like the camera's drive. Use it anyway?",
     L"%s 看起来不像相机存储。仍要使用吗？",
     L"%s はカメラのドライブではないようです。このまま使いますか？"},
    {L"Waiting for the camera's card…",
     L"正在等待相机的存储卡响应…",
     L"カメラのメモリーカードの応答を待っています…"},
    {L"The camera's card does not answer (%s).",
     L"相机的存储卡无响应（%s）。",
     L"カメラのメモリーカードが応答しません（%s）。"},
    {L"The camera's drive is no longer at %s. Plug the camera back in there and press OK again.",
     L"在 %s 找不到相机存储。请重新连接相机（需挂载在同一位置），然后再次点击“确定”。",
     L"カメラのドライブが %s にありません。カメラを接続し直し、同じ場所にマウントされてから、もう一度「適用」を押してください。"},
    // Why a camera file could not be written, after its name.
    {L"the link leads out of the camera's drive",
     L"链接指向相机存储之外",
     L"リンク先がカメラのドライブの外にあります"},
    {L"not a regular file",
     L"不是普通文件",
     L"通常のファイルではありません"},
    {L"the camera's card is full",
     L"相机存储卡已满",
     L"カメラのメモリーカードに空きがありません"},
    {L"the file is read-only",
     L"文件为只读",
     L"ファイルは読み取り専用です"},
    {L"the camera's drive was removed",
     L"相机存储已被移除",
     L"カメラのドライブが取り外されました"},
    {L"the new file may not have reached the card; press OK again",
     L"新文件可能未写入存储卡，请再次点击“确定”",
     L"新しいファイルがメモリーカードに保存されていない可能性があります。もう一度「適用」を押してください"},
    {L"another kivora was still writing to the camera's drive",
     L"另一个 kivora 仍在写入相机存储",
     L"別の kivora がまだカメラのドライブに保存しています"},
    {L"the camera's card does not answer",
     L"相机的存储卡无响应",
     L"カメラのメモリーカードが応答しません"},
    // Why QVGA leaves the timestamp and the mark off, and how
    // to allow them: on Linux the desktop entry's action, by the name it has
    // in the entry in each language; on Windows the Start menu's shortcut,
    // whose name is English everywhere.
    {L"QVGA records without the timestamp and the description mark.\n"
     L"To allow them, start kivora with -n, as the action\n"
     L"\"QVGA with timestamp and mark\" of its menu entry does.",
     L"QVGA 模式下录像不含时间戳和录像说明。\n"
     L"如需启用，请使用 -n 参数启动 kivora：\n"
     L"可从菜单项 kivora 的“QVGA 模式下使用时间戳和录像说明”启动。",
     L"QVGA ではタイムスタンプと画像テキストは録画されません。\n"
     L"有効にするには kivora を -n オプション付きで起動してください。\n"
     L"メニューの kivora の「QVGA でタイムスタンプと画像テキストを使う」から起動できます。"},
    {L"QVGA records without the timestamp and the description mark.\n"
     L"To allow them, start kivora with -n, as the Start menu's\n"
     L"shortcut \"kivora (QVGA with timestamp and mark)\" does.",
     L"QVGA 模式下录像不含时间戳和录像说明。\n"
     L"如需启用，请使用 -n 参数启动 kivora：\n"
     L"可从“开始”菜单中的快捷方式“kivora (QVGA with timestamp and mark)”启动。",
     L"QVGA ではタイムスタンプと画像テキストは録画されません。\n"
     L"有効にするには kivora を -n オプション付きで起動してください。\n"
     L"スタートメニューのショートカット「kivora (QVGA with timestamp and mark)」から起動できます。"},
    // Under the mark's field when the preview cuts the text:
    // the characters that fit, then those typed.
    {L"%d of %d characters fit",
     L"只能显示前 %d 个字符（已输入 %d 个）",
     L"収まるのは %d 文字までです（入力 %d 文字）"},
    // Settings written by OK that the camera takes on its next start: the
    // date, then the time.
    {L"The settings written on %s at %s wait for the camera's restart.",
     L"于 %s %s 写入的设置将在相机重启后生效。",
     L"%s %s に保存した設定は、カメラの再起動後に反映されます。"},
    // What a screen reader says the preview shows.
    {L"Description mark preview: empty",
     L"录像说明预览：空",
     L"テキストプレビュー：なし"},
    {L"Description mark preview: %s",
     L"录像说明预览：%s",
     L"テキストプレビュー：%s"},
    {L"Description mark preview: the mark stored on the camera",
     L"录像说明预览：相机中保存的录像说明",
     L"テキストプレビュー：カメラに保存されているテキスト"},
    {L"The camera burns no description mark into the video.",
     L"相机不会在视频中叠加录像说明。",
     L"カメラは映像にテキストを入れません。"},
    {L"The text as the camera will burn it into the video.",
     L"相机将按此样式把文字叠加到视频中。",
     L"カメラが映像に入れるテキストの見た目です。"},
    {L"The picture in WM.BIN, as the camera burns it into the video.",
     L"WM.BIN 中的图像，相机会将其叠加到视频中。",
     L"カメラが映像に入れる、WM.BIN に保存された画像です。"},
    // The camera started after settings were written but shows others: the
    // date and the time they were written, then what it shows instead.
    {L"The camera started after the settings of %s, %s were written, but shows other settings (%s).\n"
     L"Press OK and restart it within 20 seconds.",
     L"于 %s %s 写入设置后，相机已启动，但显示的是其他设置（%s）。\n"
     L"请点击“确定”，然后在 20 秒内重启相机。",
     L"%s %s に設定を保存したあとでカメラが起動しましたが、カメラの設定は異なります（%s）。\n"
     L"「適用」を押して、20 秒以内にカメラを再起動してください。"},
    // What the camera shows, then what was written.
    {L"%s instead of %s",
     L"%s，而非 %s",
     L"%s（%s ではなく）"},
    // Between the items of that list.
    {L"list\x04" L", ",
     L"；",
     L"、"},
    {L"timestamp off",
     L"时间戳关闭",
     L"タイムスタンプ オフ"},
    {L"timestamp on",
     L"时间戳开启",
     L"タイムスタンプ オン"},
    {L"description mark off",
     L"录像说明关闭",
     L"画像テキスト オフ"},
    {L"description mark on",
     L"录像说明开启",
     L"画像テキスト オン"},
    {L"indicator light off",
     L"指示灯关闭",
     L"インジケーターLED オフ"},
    {L"indicator light on",
     L"指示灯开启",
     L"インジケーターLED オン"},
    // The success box: the seconds left for the camera's restart, counted
    // under its message; then Write again, which gives CONFIG.BIN a new
    // clock.
    {L"Restart the camera now: %d seconds left",
     L"请立即重启相机：还剩 %d 秒",
     L"今すぐカメラを再起動してください：残り %d 秒"},
    {L"Restart the camera now: 1 second left",
     L"请立即重启相机：还剩 1 秒",
     L"今すぐカメラを再起動してください：残り 1 秒"},
    {L"The 20 seconds have passed: press Write again before you restart the camera.",
     L"20 秒已过：请先点击“重新写入”，再重启相机。",
     L"20 秒が過ぎました。カメラを再起動する前に「再書き込み」を押してください。"},
    {L"Write again",
     L"重新写入",
     L"再書き込み"},
    {L"Writing CONFIG.BIN again…",
     L"正在重新写入 CONFIG.BIN…",
     L"CONFIG.BIN を書き込み直しています…"},
    {L"The camera's drive is no longer at %s. Plug the camera back in there and press Write again.",
     L"相机存储已不在 %s。请将相机重新接回原处，然后再次点击“重新写入”。",
     L"カメラのドライブが %s にありません。カメラを同じ場所に接続し直してから、もう一度「再書き込み」を押してください。"},
};
// clang-format on

}  // namespace kivora
