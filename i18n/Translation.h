// Built-in translations of the program's texts, keyed by the English text.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

// The translations of one language. Keys match only character for character.
class TranslationTable
{
public:
    explicit TranslationTable(std::size_t sizeHint = 100);

    // Stores text under key, replacing what was stored there before.
    void Add(const std::wstring& key, const std::wstring& text);

    // The stored text, or nullptr when the key is absent or its text is empty.
    const wchar_t* Lookup(const wchar_t* key) const;

private:
    std::unordered_map<std::wstring, std::wstring> entries;
};

// Language identifier (as wxLocale::GetLanguage returns it) to its table.
// Japanese is filed under both "ja" and "ja_JP", which share one table.
using LanguageCatalogMap = std::map<int, std::shared_ptr<const TranslationTable>>;
extern LanguageCatalogMap LanguageCatalog;

// Fills LanguageCatalog with the Chinese (Simplified) and Japanese tables,
// replacing any tables stored before.
void BuildTranslationCatalogs();

// The text for the current locale's language, or text itself. The result
// stays valid for the rest of the run.
const wchar_t* Translate(const wchar_t* text);

// The text as `context` words it, where that differs from its other uses (a
// question's OK is "OK" in Japanese, the dialog's is "適用"); text itself
// when the context has no entry for it.
const wchar_t* Translate(const wchar_t* context, const wchar_t* text);
