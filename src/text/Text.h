// Character-level helpers for cell texts.
//
// Cell texts are UTF-8. The sheet's rules count positions in characters, counted from 1
// (a title such as "ЧАСТОТА" is seven characters, fourteen bytes), so every rule that
// looks at "the first six characters" or "the p-th character" goes through these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace de4 {

// Longest text a cell holds, in characters.
inline constexpr std::size_t kMaxCellChars = 255;

// Number of characters (code points) in a UTF-8 text. A malformed byte counts as one
// character, so every byte belongs to exactly one character.
std::size_t CharCount(std::string_view text);

// The first `count` characters of `text` (all of it when shorter).
std::string_view FirstChars(std::string_view text, std::size_t count);

// The character at position `pos` (counted from 1) as its bytes; empty past the end.
std::string_view CharAt(std::string_view text, std::size_t pos);

// True when a UTF-8 text holds a control character: C0 (U+0000-U+001F, tab and line ends
// among them), DEL, C1 (U+0080-U+009F) or a line or paragraph
// separator (U+2028, U+2029). A label, a user's name or anything else printed as one
// cell of a table or one line of a log must not hold one.
bool HasControlCharacter(std::string_view text);

}  // namespace de4
