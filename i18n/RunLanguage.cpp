#include "i18n/RunLanguage.h"

#include "i18n/Translation.h"

#include <wx/intl.h>
#include <wx/uilocale.h>
#include <wx/utils.h>

namespace kivora
{

namespace
{

// The numbers this program has always documented for its two translations.
constexpr long legacyChinese = 44;
constexpr long legacyJapanese = 110;

// A language tag as Windows and browsers write it: "zh-CN", "ja-JP", or
// with the script, "zh-Hans". Chinese in simplified characters is the
// language of the Chinese translation wherever it is written.
int LanguageFromTag(const wxString& tag)
{
    const wxLocaleIdent ident = wxLocaleIdent::FromTag(tag);
    if (ident.IsEmpty())
        return wxLANGUAGE_UNKNOWN;
    if (ident.GetLanguage() == "zh" && ident.GetScript() == "Hans")
        return wxLANGUAGE_CHINESE_SIMPLIFIED;
    const wxLanguageInfo* info = wxUILocale::FindLanguageInfo(ident);
    return info ? info->Language : wxLANGUAGE_UNKNOWN;
}

}  // namespace

std::optional<int> LanguageFromOption(const wxString& value)
{
    long number = 0;
    if (value.ToLong(&number))
    {
        if (number == legacyChinese)
            return wxLANGUAGE_CHINESE_SIMPLIFIED;
        if (number == legacyJapanese)
            return wxLANGUAGE_JAPANESE;
        return static_cast<int>(number);
    }
    const int language = value.Contains("-") ? LanguageFromTag(value) : LanguageFromLocaleName(value);
    if (language == wxLANGUAGE_UNKNOWN)
        return std::nullopt;
    return language;
}

int LanguageFromLocaleName(const wxString& name)
{
    // "ja_JP.UTF-8@euro" names the language ja_JP.
    const wxString language = name.BeforeFirst('.').BeforeFirst('@');
    // A name like ".UTF-8" has nothing left once cut at the dot.
    if (language.empty())
        return wxLANGUAGE_UNKNOWN;
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(language);
    return info ? info->Language : wxLANGUAGE_UNKNOWN;
}

int SystemLanguage()
{
    const int detected = wxLocale::GetSystemLanguage();
    if (detected != wxLANGUAGE_UNKNOWN)
        return detected;
    // The same precedence as the C library gives the message catalogs.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        wxString value;
        // The first non-empty variable decides, even if its name is unknown; later ones are then
        // not read.
        if (wxGetEnv(variable, &value) && !value.empty())
            return LanguageFromLocaleName(value);
    }
    return wxLANGUAGE_UNKNOWN;
}

std::optional<wxString> MissingTextsNotice(int language)
{
    const wxString name = wxLocale::GetLanguageCanonicalName(language);
    if (name.empty() || name.StartsWith("en") || HasTranslations(language))
        return std::nullopt;
    return wxString::Format("kivora has no texts in %s, %s: they are shown in English, the date and time as %s "
                            "writes them\n",
                            name, wxLocale::GetLanguageName(language), name);
}

int ResolveLanguage(int language)
{
    // wxLANGUAGE_UNKNOWN passes through unchanged, and detection can return it too.
    return language == wxLANGUAGE_DEFAULT ? SystemLanguage() : language;
}

}  // namespace kivora
