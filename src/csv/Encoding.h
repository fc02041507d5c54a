// The text encodings a CSV table comes in: UTF-8, which is what the tables are read as,
// and Windows-1251, the Cyrillic code page in which a spreadsheet on a Ukrainian or
// Russian Windows saves "CSV" unless told "CSV UTF-8".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace de4::csv {

// True when `text` is well-formed UTF-8: no stray continuation byte, no sequence cut
// short, no overlong form, no surrogate, nothing past U+10FFFF. Otherwise `badAt` is the
// offset of the byte where it stops being so.
bool IsUtf8(std::string_view text, std::size_t& badAt);

// `text` read as Windows-1251, as UTF-8. False when it holds 0x98, the one byte the code
// page leaves without a character; `badAt` is then its offset and `utf8` is left as it
// was.
bool DecodeWindows1251(std::string_view text, std::string& utf8, std::size_t& badAt);

}  // namespace de4::csv
