/*
 * Tells whether bytes are well-formed UTF-8 and turns Windows-1251 bytes into UTF-8. The table
 * reader asks IsUtf8 first and falls back on DecodeWindows1251, an order that matters because
 * Windows-1251 gives a character to every byte but one and would accept most UTF-8 text as
 * nonsense letters. Neither function keeps state, and both write `badAt` on failure only.
 */
#include "csv/Encoding.h"

#include <array>
#include <cstdint>

namespace de4::csv {
namespace {

// Windows-1251 from 0x80 to 0xBF; 0 for 0x98, which has no character. From 0xC0 on the
// code page is А..я (U+0410..U+044F) in order, and below 0x80 it is ASCII.
constexpr std::array<char16_t, 64> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Stops at three bytes, which is enough here: the largest code point passed in is U+2122 from the
// table. For U+0410 the second branch gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x10 = 0x90.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool Continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

bool IsUtf8(std::string_view text, std::size_t& badAt) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t lowest = 0;  // the smallest code point of that length: below it is overlong
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            lowest = 0x10000;
        } else {
            badAt = i;  // a continuation byte, C0/C1 (always overlong) or F5..FF
            return false;
        }
        // Keeps the payload bits of the lead: the mask is 0x1F for two bytes, 0x0F for three and
        // 0x07 for four.
        char32_t c = lead & (0x7F >> length);
        for (std::size_t n = 1; n < length; ++n) {
            if (i + n >= text.size() || !Continuation(static_cast<unsigned char>(text[i + n]))) {
                badAt = i;
                return false;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + n]) & 0x3F);
        }
        // The lead ranges above still let through E0 80 80 (overlong), ED A0 80 (a surrogate) and
        // F4 90 80 80 (past U+10FFFF), so the decoded value has to be checked too.
        if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            badAt = i;
            return false;
        }
        i += length;
    }
    return true;
}

bool DecodeWindows1251(std::string_view text, std::string& utf8, std::size_t& badAt) {
    std::string out;
    // Cyrillic letters take two bytes; signs such as U+2013 take three, so this is a starting size
    // and not a bound.
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (byte >= 0xC0) {
            AppendUtf8(out, 0x0410 + (byte - 0xC0));
        } else if (const char16_t c = kHighHalf[byte - 0x80]; c != 0) {
            AppendUtf8(out, c);
        } else {
            badAt = i;
            return false;
        }
    }
    utf8 = std::move(out);
    return true;
}

}  // namespace de4::csv
