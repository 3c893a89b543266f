// Built-in translations of the program's texts, keyed by the English text
// (i18n/TranslationCatalog.h).
#pragma once

// The text for the current locale's language, or text itself. The result
// stays valid for the rest of the run.
const wchar_t* Translate(const wchar_t* text);

// The text as `context` words it, where that differs from its other uses (a
// question's OK is "OK" in Japanese, the dialog's is "適用"); text itself
// when the context has no entry for it.
const wchar_t* Translate(const wchar_t* context, const wchar_t* text);

// Whether the catalog holds texts for `language` (a toolkit language
// identifier): Chinese (Simplified) and Japanese. English is the texts'
// own language.
bool HasTranslations(int language);
