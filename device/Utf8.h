// Well-formed UTF-8, the one rule for the camera's firmware text and for
// the names of folders shown to the user; no window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kivora
{

// The length of the well-formed UTF-8 sequence `text` starts with, or 0:
// no overlong forms, UTF-16 surrogates or code points past U+10FFFF. The
// toolkit's converter lets these three through, and a code point past
// U+10FFFF makes the toolkit assert once the text is shown.
size_t Utf8SequenceLength(std::string_view text);

// Whether all of `text` is well-formed UTF-8.
bool IsWellFormedUtf8(std::string_view text);

// Bytes as UTF-8 text, each byte that is not part of a well-formed sequence
// written as \xNN: a name in another encoding still shows, and shows apart
// from its neighbours.
std::string EscapedUtf8(std::string_view bytes);

}  // namespace kivora
