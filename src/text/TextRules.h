// How a cell text is read as a number, and the text forms in which numbers are written.
// None of these depend on the user's locale: plain digits, "." as the decimal point.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace de4 {

// The whole-number rule: leading blanks (the space character only), an optional "+" or
// "-", then one or more decimal digits running to the very end of the text. Anything
// else - empty, only blanks, a trailing blank, any other character - gives 0, and so
// does a number outside the 32-bit signed range.
std::int32_t TextToInt(std::string_view text);

// The decimal rule: leading blanks, an optional sign, one or more digits, optionally
// "." and one or more digits, optionally an exponent ("E" or "e", an optional sign, one
// or more digits), running to the end of the text. Anything else, and a value too large
// for a double, gives 0.
double TextToReal(std::string_view text);

// The blank cut at position p (counted from 1): when the text has at least p characters
// and its p-th is a blank, the text is cut to its first p - 1 characters. Never
// lengthens a text.
std::string BlankCut(std::string_view text, std::size_t p);

// Two decimal digit characters to one packed-BCD byte; a character that is not "0".."9",
// or is missing, counts as 0. Characters after the second are ignored.
std::uint8_t HexPairToByte(std::string_view text);

// A packed-BCD byte to the number its two digits make. A nibble above 9 reads as the
// digit 1 (the first character of its decimal text), so the result is 0..99 for any byte.
std::uint8_t BcdToNumber(std::uint8_t b);

// Text forms written onto the sheet when an image is loaded.
std::string NumberText(std::uint8_t b);        // 7 -> "7"
std::string FrequencyText(std::uint8_t code);  // 0 -> "151725", 255 -> "158100"
std::string HalfSecondText(std::uint8_t b);    // 3 -> "1.5", 30 -> "15.0"

// Frequency code of a frequency in kHz: the low eight bits of (f - 151725) div 25, with
// signed division truncating toward zero.
std::uint8_t FrequencyCode(std::int32_t kHz);

inline constexpr std::int32_t BaseFrequency = 151725;  // kHz, frequency of code 0
inline constexpr std::int32_t kFrequencyStepKHz = 25;

}  // namespace de4
