#include "text/TextRules.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "text/Text.h"

namespace de4 {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips leading blanks, then an optional sign. Returns the index of the first character
// after them and sets `negative`.
std::size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// Index after a run of digits starting at i (== i when there is none).
std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
    }
    return i;
}

}  // namespace

std::int32_t TextToInt(std::string_view text) {
    bool negative = false;
    const std::size_t start = SkipBlanksAndSign(text, negative);
    const std::size_t end = SkipDigits(text, start);
    if (end == start || end != text.size()) {
        return 0;
    }
    // Accumulate as a negative number so that -2147483648 fits.
    std::int64_t value = 0;
    for (std::size_t i = start; i < end; ++i) {
        value = value * 10 - (text[i] - '0');
        if (value < std::numeric_limits<std::int32_t>::min()) {
            return 0;
        }
    }
    if (!negative) {
        value = -value;
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(value);
}

double TextToReal(std::string_view text) {
    bool negative = false;
    const std::size_t start = SkipBlanksAndSign(text, negative);
    std::size_t i = SkipDigits(text, start);
    if (i == start) {
        return 0.0;
    }
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = SkipDigits(text, i + 1);
        if (fraction == i + 1) {
            return 0.0;
        }
        i = fraction;
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t exponent = i + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
            ++exponent;
        }
        const std::size_t digits = SkipDigits(text, exponent);
        if (digits == exponent) {
            return 0.0;
        }
        i = digits;
    }
    if (i != text.size()) {
        return 0.0;
    }
    // The form is checked; from_chars reads it without regard to the locale. It takes no
    // leading "+", so the sign is applied here.
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value,
                                           std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        // Too small underflows to zero; too large has no value the sheet could use.
        return 0.0;
    }
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string BlankCut(std::string_view text, std::size_t p) {
    if (CharAt(text, p) == " ") {
        return std::string(FirstChars(text, p - 1));
    }
    return std::string(text);
}

std::uint8_t HexPairToByte(std::string_view text) {
    const auto digit = [](std::string_view c) {
        return c.size() == 1 && IsDigit(c[0]) ? c[0] - '0' : 0;
    };
    const int hi = digit(CharAt(text, 1));
    const int lo = digit(CharAt(text, 2));
    return static_cast<std::uint8_t>((hi * 16 + lo) % 256);
}

std::uint8_t BcdToNumber(std::uint8_t b) {
    // The first character of a nibble's decimal text: the digit itself for 0..9, "1" for
    // 10..15.
    const auto firstDigit = [](int nibble) { return nibble < 10 ? nibble : 1; };
    return static_cast<std::uint8_t>(firstDigit(b >> 4) * 10 + firstDigit(b & 0x0F));
}

std::string NumberText(std::uint8_t b) {
    return std::to_string(b);
}

std::string FrequencyText(std::uint8_t code) {
    return std::to_string(BaseFrequency + kFrequencyStepKHz * code);
}

std::string HalfSecondText(std::uint8_t b) {
    return std::to_string(b / 2) + ((b % 2) != 0 ? ".5" : ".0");
}

std::uint8_t FrequencyCode(std::int32_t kHz) {
    // The subtraction wraps in 32 bits (defined here through unsigned arithmetic), so a
    // text far below the base frequency still gives a fixed byte; the division truncates
    // toward zero.
    const auto difference = static_cast<std::int32_t>(static_cast<std::uint32_t>(kHz) -
                                                      static_cast<std::uint32_t>(BaseFrequency));
    const std::int32_t quotient = difference / kFrequencyStepKHz;
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(quotient) & 0xFFu);
}

}  // namespace de4
