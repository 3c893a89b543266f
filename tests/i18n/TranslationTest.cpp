#include "i18n/Translation.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <string>

namespace
{

// Makes `language` the current locale's language for one test. Whether the
// C library has that locale does not matter to the built-in translations.
class LocaleLanguage
{
public:
    explicit LocaleLanguage(int language)
    {
        wxLogNull quiet;
        locale.Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
    }

private:
    wxLocale locale;
};

struct Row
{
    const wchar_t* english;
    const wchar_t* chinese;
    const wchar_t* japanese;
};

const Row rows[] = {
    {L"Config", L"高级参数设置", L"設定"},
    {L"Resolution", L"分辨率", L"録画解像度"},
    {L"Frame Rate", L"帧率", L"フレームレート"},
    {L"Record Time", L"最短录像时长", L"録画時間"},
    {L"10 fps", L"10 帧/秒", L"10fps"},
    {L"15 fps", L"15 帧/秒", L"15fps"},
    {L"30 fps", L"30 帧/秒", L"30fps"},
    {L"30s", L"30秒", L"30秒"},
    {L"60s", L"60秒", L"60秒"},
    {L"180s", L"180秒", L"180秒"},
    {L"Enable indicator light", L"指示灯", L"インジケーターLED"},
    {L"Enable timestamp", L"时间戳", L"タイムスタンプ"},
    {L"Enable description mark", L"录像说明", L"画像テキスト"},
    {L"Description Mark", L"录像说明", L"テキスト(英数)"},
    {L"Date Time", L"日期和时间", L"日付"},
    {L"Version", L"版本", L"バージョン"},
    {L"Description Mark Demo:", L"录像说明预览", L"テキストプレビュー"},
    {L"OK", L"确定", L"適用"},
    {L"Quit", L"退出", L"キャンセル"},
    {L"Set to Default", L"恢复默认", L"初期設定"},
    {L"No configuration files", L"无法读取配置文件", L"初期設定ファイルを作成します。"},
    {L"Please reboot the device in 20 seconds to bring the config into effect!",
     L"请在20秒内重启设备\uFF0C使参数生效\uFF01",
     L"設定を保存するため\u300120秒以内にカメラを再起動してください\u3002"},
    {L"%s does not look like the camera's drive. Use it anyway?", L"%s 看起来不像相机存储。仍要使用吗？",
     L"%s はカメラのドライブではないようです。このまま使いますか？"},
    {L"The camera's drive is no longer at %s. Plug the camera back in there and press OK again.",
     L"相机存储已不在 %s。请将相机重新接回原处，然后再次点击“确定”。",
     L"カメラのドライブが %s にありません。カメラを同じ場所に接続し直してから、もう一度「適用」を押してください。"},
    {L"the link leads out of the camera's drive", L"链接指向相机存储之外", L"リンク先がカメラのドライブの外にあります"},
    {L"not a regular file", L"不是普通文件", L"通常のファイルではありません"},
    {L"the camera's card is full", L"相机存储卡已满", L"カメラのメモリーカードに空きがありません"},
    {L"the file is read-only", L"文件为只读", L"ファイルは読み取り専用です"},
    {L"the camera's drive was removed", L"相机存储已被移除", L"カメラのドライブが取り外されました"},
};

class TranslationTest : public ::testing::Test
{
protected:
    void SetUp() override { BuildTranslationCatalogs(); }
};

TEST_F(TranslationTest, EveryRowInBothLanguages)
{
    const struct
    {
        int language;
        const wchar_t* Row::*column;
    } languages[] = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, &Row::chinese},
        {wxLANGUAGE_JAPANESE, &Row::japanese},
        {wxLANGUAGE_JAPANESE_JAPAN, &Row::japanese},
    };
    for (const auto& language : languages)
    {
        LocaleLanguage current(language.language);
        for (const Row& row : rows)
            EXPECT_EQ(std::wstring(Translate(row.english)), std::wstring(row.*language.column))
                << "language " << language.language << ", key " << wxString(row.english);
    }
}

TEST_F(TranslationTest, TextsWithoutEntryComeBackUnchanged)
{
    const wchar_t* const untranslated[] = {L"VGA(640*480)", L"QVGA(320*240)", L"Failed to write config", L"Error",
                                           L"ok", L"OK ", L"Version:", L""};
    for (int language : {wxLANGUAGE_CHINESE_SIMPLIFIED, wxLANGUAGE_JAPANESE_JAPAN})
    {
        LocaleLanguage current(language);
        for (const wchar_t* text : untranslated)
            EXPECT_EQ(Translate(text), text) << wxString(text);
    }
}

TEST_F(TranslationTest, AContextHasItsOwnWords)
{
    const struct
    {
        int language;
        const wchar_t* ok;
        const wchar_t* cancel;
        const wchar_t* dialogOk;
    } languages[] = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, L"确定", L"取消", L"确定"},
        {wxLANGUAGE_JAPANESE_JAPAN, L"OK", L"キャンセル", L"適用"},
        {wxLANGUAGE_ENGLISH_US, L"OK", L"Cancel", L"OK"},
    };
    for (const auto& language : languages)
    {
        LocaleLanguage current(language.language);
        EXPECT_EQ(std::wstring(Translate(L"question", L"OK")), language.ok) << language.language;
        EXPECT_EQ(std::wstring(Translate(L"question", L"Cancel")), language.cancel) << language.language;
        EXPECT_EQ(std::wstring(Translate(L"OK")), language.dialogOk) << language.language;
        const wchar_t* text = L"Set to Default";
        EXPECT_EQ(Translate(L"question", text), text) << "no entry in the context";
    }
}

TEST_F(TranslationTest, OtherLanguagesStayEnglish)
{
    for (int language : {wxLANGUAGE_CHINESE_TAIWAN, wxLANGUAGE_CHINESE_HONGKONG, wxLANGUAGE_CHINESE,
                         wxLANGUAGE_ENGLISH_US, wxLANGUAGE_GERMAN})
    {
        LocaleLanguage current(language);
        const wchar_t* text = L"Set to Default";
        EXPECT_EQ(Translate(text), text) << language;
    }
}

TEST_F(TranslationTest, NoLocaleOrNoTablesMeansEnglish)
{
    const wchar_t* text = L"Set to Default";
    EXPECT_EQ(wxGetLocale(), nullptr);
    EXPECT_EQ(Translate(text), text);

    LocaleLanguage japanese(wxLANGUAGE_JAPANESE);
    LanguageCatalog.clear();
    EXPECT_EQ(Translate(text), text);
    BuildTranslationCatalogs();
    EXPECT_EQ(std::wstring(Translate(text)), std::wstring(L"初期設定"));
}

TEST(TranslationTableTest, AddReplacesAndEmptyTextIsNoEntry)
{
    TranslationTable table;
    table.Add(L"OK", L"first");
    table.Add(L"OK", L"second");
    table.Add(L"Quit", L"");
    EXPECT_EQ(std::wstring(table.Lookup(L"OK")), L"second");
    EXPECT_EQ(table.Lookup(L"Quit"), nullptr);
    EXPECT_EQ(table.Lookup(L"Missing"), nullptr);
}

} // namespace
