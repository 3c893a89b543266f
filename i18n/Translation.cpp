#include "i18n/Translation.h"

#include "i18n/TranslationCatalog.h"

#include <wx/intl.h>

#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace
{

// The translations of one language, keyed by the English text; the texts
// stay in the catalog's constant rows.
using TranslationTable = std::unordered_map<std::wstring_view, const wchar_t*>;

// Language identifier (as wxLocale::GetLanguage returns it) to its table.
using LanguageCatalog = std::map<int, TranslationTable>;

TranslationTable MakeTable(const wchar_t* kivora::CatalogRow::*language)
{
    TranslationTable table;
    for (const kivora::CatalogRow& row : kivora::catalogRows)
        table.emplace(row.english, row.*language);
    return table;
}

// Built on first use, once for the run; nothing changes it after.
const LanguageCatalog& BuildTranslationCatalogs()
{
    static const LanguageCatalog catalog = {
        {wxLANGUAGE_CHINESE_SIMPLIFIED, MakeTable(&kivora::CatalogRow::chinese)},
        // A Japanese desktop is detected as ja_JP; "-l ja" names plain ja.
        {wxLANGUAGE_JAPANESE, MakeTable(&kivora::CatalogRow::japanese)},
        {wxLANGUAGE_JAPANESE_JAPAN, MakeTable(&kivora::CatalogRow::japanese)},
    };
    return catalog;
}

// A locale set as the system's default names no language of its own: it
// has the system's.
int LanguageOf(const wxLocale& locale)
{
    if (locale.GetLanguage() != wxLANGUAGE_DEFAULT)
        return locale.GetLanguage();
    static const int system = wxLocale::GetSystemLanguage();
    return system;
}

}  // namespace

bool HasTranslations(int language)
{
    return BuildTranslationCatalogs().count(language) != 0;
}

const wchar_t* Translate(const wchar_t* text)
{
    const wxLocale* locale = wxGetLocale();
    if (!locale)
        return text;
    const LanguageCatalog& catalog = BuildTranslationCatalogs();
    const auto table = catalog.find(LanguageOf(*locale));
    if (table == catalog.end())
        return text;
    const auto found = table->second.find(text);
    return found == table->second.end() ? text : found->second;
}

const wchar_t* Translate(const wchar_t* context, const wchar_t* text)
{
    // Keyed as gettext keys a context: the context, EOT, the text.
    const std::wstring key = std::wstring(context) + L'\x04' + text;
    const wchar_t* translated = Translate(key.c_str());
    return translated == key.c_str() ? text : translated;
}
