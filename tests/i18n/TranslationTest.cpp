// The built-in catalog: the rows as the catalog must hold them, and
// Translate's choice of language.
#include "i18n/RunLanguage.h"
#include "i18n/Translation.h"
#include "i18n/TranslationCatalog.h"
#include "tests/support/ScopedVariable.h"

#include <gtest/gtest.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <cwchar>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kivora
{

namespace
{

// Makes `language` the current locale's language for one test. Whether the
// C library has that locale does not matter to the built-in translations.
class LocaleLanguage
{
public:
    explicit LocaleLanguage(int language)
    {
        // wxLocale logs an error when the system lacks the locale. The silence ends with the
        // constructor, so later messages are still reported.
        wxLogNull quiet;
        // The flag keeps wxWidgets from loading its own message catalog, which these tests don't
        // need.
        locale.Init(language, wxLOCALE_DONT_LOAD_DEFAULT);
    }

private:
    // Its destructor brings back the previous locale, so the language lasts exactly as long as
    // this object.
    wxLocale locale;
};

// Each conversion of a printf format in order, "%s", "%d", "%zu", "%%".
std::vector<std::wstring> Conversions(const std::wstring& format)
{
    std::vector<std::wstring> conversions;
    for (size_t at = format.find(L'%'); at != std::wstring::npos; at = format.find(L'%', at))
    {
        // Skips flags, width, precision and length up to the conversion letter: in "%-5s" it
        // passes "-5" and stops at "s". A blank counts as a flag, so "100% of" would yield "% o";
        // a literal percent sign has to be written "%%".
        const size_t end = format.find_first_not_of(L"-+ #0123456789.hlLzjt", at + 1);
        conversions.push_back(format.substr(at, end == std::wstring::npos ? end : end + 1 - at));
        // Resumes behind the conversion, so the second sign of "%%" doesn't start another one. A
        // format that ends inside a conversion ends the loop.
        at = end == std::wstring::npos ? end : end + 1;
    }
    return conversions;
}

TEST(CatalogTest, EachKeyOnceWithBothTranslations)
{
    std::set<std::wstring> keys;
    for (const CatalogRow& row : catalogRows)
    {
        SCOPED_TRACE(wxString(row.english));
        // The insertion reports false for a key that is already in the set.
        EXPECT_TRUE(keys.insert(row.english).second) << "key twice";
        for (const wchar_t* text : {row.english, row.chinese, row.japanese})
            EXPECT_NE(std::wcslen(text), 0u);
    }
}

// A translation that drops, adds or reorders a conversion would print the
// wrong argument or read one that is not there.
TEST(CatalogTest, TranslationsKeepTheConversionsOfTheEnglish)
{
    // Checks the helper first: if it returned nothing for every format, the comparisons below
    // would all pass.
    EXPECT_EQ(Conversions(L"%d of %d characters fit, 100%% %zu %-5s"),
              (std::vector<std::wstring>{L"%d", L"%d", L"%%", L"%zu", L"%-5s"}));
    for (const CatalogRow& row : catalogRows)
    {
        SCOPED_TRACE(wxString(row.english));
        EXPECT_EQ(Conversions(row.chinese), Conversions(row.english));
        EXPECT_EQ(Conversions(row.japanese), Conversions(row.english));
    }
}

// Rows that are easy to get wrong, as each language writes them: the same
// Chinese for two keys, the spaces of the frame rates, full-width
// punctuation, a text with conversions. Japanese is found under both of the
// toolkit's Japanese identifiers.
TEST(TranslationTest, RowsReadAsEachLanguageWritesThem)
{
    struct Row
    {
        const wchar_t* english;
        const wchar_t* chinese;
        const wchar_t* japanese;
    };
    // clang-format off
    const Row rows[] = {
        {L"Set to Default", L"恢复默认", L"初期設定"},
        {L"OK", L"确定", L"適用"},
        {L"Description Mark", L"录像说明", L"テキスト(英数)"},
        {L"Enable description mark", L"录像说明", L"画像テキスト"},
        {L"Enable indicator light", L"指示灯", L"インジケーターLED"},
        {L"10 fps", L"10 帧/秒", L"10fps"},
        {L"180s", L"180秒", L"180秒"},
        {L"No configuration files", L"无法读取配置文件", L"初期設定ファイルを作成します\u3002"},
        {L"Please reboot the device in 20 seconds to bring the config into effect!",
         L"请在20秒内重启设备\uFF0C使参数生效\uFF01",
         L"設定を保存するため\u300120秒以内にカメラを再起動してください\u3002"},
        {L"%d of %d characters fit",
         L"只能显示前 %d 个字符\uFF08已输入 %d 个\uFF09",
         L"収まるのは %d 文字までです\uFF08入力 %d 文字\uFF09"},
    };
    // clang-format on
    const std::pair<int, const wchar_t * Row::*> languages[] = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, &Row::chinese},
        {wxLANGUAGE_JAPANESE, &Row::japanese},
        {wxLANGUAGE_JAPANESE_JAPAN, &Row::japanese},
    };
    for (const auto& [language, column] : languages)
    {
        LocaleLanguage current(language);
        for (const Row& row : rows)
            EXPECT_EQ(std::wstring(Translate(row.english)), std::wstring(row.*column))
                << "language " << language << ", key " << wxString(row.english);
    }
}

TEST(TranslationTest, TextsWithoutEntryComeBackUnchanged)
{
    // Includes near misses of the key "OK": other case and a trailing blank must not match. The
    // empty text has to come back as well.
    const wchar_t* const untranslated[] = {
        L"VGA(640*480)", L"QVGA(320*240)", L"Failed to write config", L"Error", L"ok", L"OK ", L"Version:", L""};
    for (int language : {wxLANGUAGE_CHINESE_SIMPLIFIED, wxLANGUAGE_JAPANESE_JAPAN})
    {
        LocaleLanguage current(language);
        // Compares pointers, not letters: without an entry, Translate must return the very pointer
        // it was given.
        for (const wchar_t* text : untranslated)
            EXPECT_EQ(Translate(text), text) << wxString(text);
    }
}

TEST(TranslationTest, AContextHasItsOwnWords)
{
    const struct
    {
        int language;
        const wchar_t* ok;
        const wchar_t* cancel;
        // The same "OK" looked up without a context. In Japanese the dialog's button differs from
        // the one in a question.
        const wchar_t* dialogOk;
    } languages[] = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, L"确定", L"取消", L"确定"},
        {wxLANGUAGE_JAPANESE_JAPAN, L"OK", L"キャンセル", L"適用"},
        {wxLANGUAGE_ENGLISH_US, L"OK", L"Cancel", L"OK"},
    };
    for (const auto& language : languages)
    {
        LocaleLanguage current(language.language);
        // Wrapped in std::wstring to compare the letters; two wide literals would be compared by
        // address.
        EXPECT_EQ(std::wstring(Translate(L"question", L"OK")), language.ok) << language.language;
        EXPECT_EQ(std::wstring(Translate(L"question", L"Cancel")), language.cancel) << language.language;
        EXPECT_EQ(std::wstring(Translate(L"OK")), language.dialogOk) << language.language;
        const wchar_t* text = L"Set to Default";
        // This text has a row without a context, yet the lookup must not fall back to it: the
        // English pointer comes back.
        EXPECT_EQ(Translate(L"question", text), text) << "no entry in the context";
    }
}

TEST(TranslationTest, OtherLanguagesStayEnglish)
{
    // Only Simplified Chinese is matched. Chinese without a region stays English, like the Taiwan
    // and Hong Kong variants.
    for (int language : {wxLANGUAGE_CHINESE_TAIWAN, wxLANGUAGE_CHINESE_HONGKONG, wxLANGUAGE_CHINESE,
                         wxLANGUAGE_ENGLISH_US, wxLANGUAGE_GERMAN})
    {
        LocaleLanguage current(language);
        const wchar_t* text = L"Set to Default";
        EXPECT_EQ(Translate(text), text) << language;
    }
}

// A language asked for that has no texts here is told so; the texts are
// then English and the clock the locale's.
TEST(TranslationTest, LanguagesWithoutTextsAreNamedOnce)
{
    const struct
    {
        const char* asked;
        const char* notice;
    } cases[] = {
        {"zh_TW", "kivora has no texts in zh_TW, Chinese (Traditional, Taiwan): they are shown in English, the date "
                  "and time as zh_TW writes them\n"},
        {"de", "kivora has no texts in de, German: they are shown in English, the date and time as de writes them\n"},
        {"zh_CN", nullptr},
        {"ja", nullptr},
        {"ja_JP", nullptr},
        {"en", nullptr},
        {"en_GB", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        const std::optional<int> language = LanguageFromOption(c.asked);
        ASSERT_TRUE(language);
        const std::optional<wxString> notice = MissingTextsNotice(*language);
        ASSERT_EQ(notice.has_value(), c.notice != nullptr);
        if (notice)
        {
            EXPECT_EQ(*notice, c.notice);
        }
    }
}

TEST(TranslationTest, NoLocaleMeansEnglish)
{
    const wchar_t* text = L"Set to Default";
    // Also shows that no locale from an earlier test is still set, without which the next check
    // would prove nothing.
    EXPECT_EQ(wxGetLocale(), nullptr);
    EXPECT_EQ(Translate(text), text);

    LocaleLanguage japanese(wxLANGUAGE_JAPANESE);
    // The same text is translated once a locale exists, so the English above came from the missing
    // locale and not from a missing row.
    EXPECT_EQ(std::wstring(Translate(text)), std::wstring(L"初期設定"));
}

TEST(TranslationTest, TheSystemsDefaultLocaleHasTheSystemsLanguage)
{
    // The environment names the desktop's language on Linux; on Windows it
    // comes from the user's settings, which a test does not change.
    const ScopedVariable japanese("LC_ALL", "ja_JP.UTF-8");
    if (wxLocale::GetSystemLanguage() != wxLANGUAGE_JAPANESE_JAPAN)
        GTEST_SKIP() << "the system's language comes from the user's settings here";
    const LocaleLanguage byDefault(wxLANGUAGE_DEFAULT);
    EXPECT_EQ(std::wstring(Translate(L"Set to Default")), std::wstring(L"初期設定"));
}

}  // namespace

}  // namespace kivora
