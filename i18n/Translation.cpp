#include "i18n/Translation.h"

#include <wx/intl.h>

LanguageCatalogMap LanguageCatalog;

namespace
{

struct CatalogRow
{
    const wchar_t* english;
    const wchar_t* chinese;
    const wchar_t* japanese;
};

const CatalogRow catalogRows[] = {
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
    {L"Please reboot the device in 20 seconds to bring the config into effect!",
     L"请在20秒内重启设备，使参数生效！",
     L"設定を保存するため、20秒以内にカメラを再起動してください。"},
    {L"The settings were written, but the description mark was not.",
     L"设置已写入，但录像说明未写入。",
     L"設定は保存しましたが、画像テキストは保存できませんでした。"},
    {L"Several cameras are connected. Which one do you want to set up?",
     L"连接了多台相机。要设置哪一台？",
     L"複数のカメラが接続されています。どのカメラを設定しますか？"},
    // The buttons of that question, in the words such questions use.
    {L"question\x04" L"OK",
     L"确定",
     L"OK"},
    {L"question\x04" L"Cancel",
     L"取消",
     L"キャンセル"},
    {L"Choose the folder of the camera's drive",
     L"请选择相机存储的文件夹",
     L"カメラのドライブのフォルダーを選んでください"},
    {L"%s does not look like the camera's drive. Use it anyway?",
     L"%s 看起来不像相机存储。仍要使用吗？",
     L"%s はカメラのドライブではないようです。このまま使いますか？"},
    {L"The camera's drive is no longer at %s. Plug the camera back in there and press OK again.",
     L"相机存储已不在 %s。请将相机重新接回原处，然后再次点击“确定”。",
     L"カメラのドライブが %s にありません。カメラを同じ場所に接続し直してから、もう一度「適用」を押してください。"},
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
};

template <typename Column>
std::shared_ptr<const TranslationTable> MakeTable(Column column)
{
    auto table = std::make_shared<TranslationTable>(100);
    for (const CatalogRow& row : catalogRows)
        table->Add(row.english, row.*column);
    return table;
}

} // namespace

TranslationTable::TranslationTable(std::size_t sizeHint)
{
    entries.reserve(sizeHint);
}

void TranslationTable::Add(const std::wstring& key, const std::wstring& text)
{
    entries[key] = text;
}

const wchar_t* TranslationTable::Lookup(const wchar_t* key) const
{
    const auto found = entries.find(key);
    if (found == entries.end() || found->second.empty())
        return nullptr;
    return found->second.c_str();
}

void BuildTranslationCatalogs()
{
    LanguageCatalog[wxLANGUAGE_CHINESE_SIMPLIFIED] = MakeTable(&CatalogRow::chinese);
    const auto japanese = MakeTable(&CatalogRow::japanese);
    // A Japanese desktop is detected as ja_JP; "-l ja" names plain ja.
    LanguageCatalog[wxLANGUAGE_JAPANESE] = japanese;
    LanguageCatalog[wxLANGUAGE_JAPANESE_JAPAN] = japanese;
}

const wchar_t* Translate(const wchar_t* text)
{
    const wxLocale* locale = wxGetLocale();
    if (!locale)
        return text;
    const auto table = LanguageCatalog.find(locale->GetLanguage());
    if (table == LanguageCatalog.end())
        return text;
    const wchar_t* translated = table->second->Lookup(text);
    return translated ? translated : text;
}

const wchar_t* Translate(const wchar_t* context, const wchar_t* text)
{
    // Keyed as gettext keys a context: the context, EOT, the text.
    const std::wstring key = std::wstring(context) + L'\x04' + text;
    const wchar_t* translated = Translate(key.c_str());
    return translated == key.c_str() ? text : translated;
}
