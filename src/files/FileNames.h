// File names as text without losing a byte.
//
// A name on a POSIX file system is bytes; most are UTF-8, but a file written on an old
// machine in its own code page has a name that is no valid UTF-8 at all. Decoding such a
// name the usual way replaces its bytes and finds another file, or none. These two turn
// a name into text and back exactly: what is valid UTF-8 becomes its characters, and
// every byte that is not becomes a code unit of its own, U+DC80..U+DCFF (code units that
// valid UTF-8 never gives), which FileNameBytes turns back into that byte.
#pragma once

#include <string>
#include <string_view>

namespace de4 {

std::u16string FileNameText(std::string_view bytes);

// The bytes FileNameText took `text` from. Text that came from elsewhere is encoded as
// UTF-8 (a lone surrogate outside U+DC80..U+DCFF as U+FFFD).
std::string FileNameBytes(std::u16string_view text);

}  // namespace de4
