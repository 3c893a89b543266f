// Choosing the language of the run from the command line or the system.
#pragma once

#include <optional>
#include <wx/string.h>

namespace kivora
{

// The language a value of the language option names: a number, a name
// such as "zh_CN", "ja" or "en", or a tag such as "zh-CN", "zh-Hans" or
// "ja-JP". 44 and 110 name Chinese (Simplified) and
// Japanese, as the camera's users have always typed them; 0 is the system's
// language; any other number is the toolkit's own language identifier.
// Nothing when the value is neither a number nor a known name.
std::optional<int> LanguageFromOption(const wxString& value);

// The language a locale name such as "ja_JP.UTF-8" or "zh_CN" stands for,
// or wxLANGUAGE_UNKNOWN.
int LanguageFromLocaleName(const wxString& name);

// The system's language. Where the C runtime has not generated the user's
// locale the toolkit cannot detect it; the environment still names it.
int SystemLanguage();

// wxLANGUAGE_DEFAULT made concrete, so that the locale reports the language
// itself rather than "default".
int ResolveLanguage(int language);

// The line for standard error when the run was asked for a language that
// kivora has no texts for (-l zh_TW, -l de): its texts stay English, the
// date and time are the locale's. Nothing for English, Chinese (Simplified)
// and Japanese.
std::optional<wxString> MissingTextsNotice(int language);

}  // namespace kivora
