/*
 * Converts file name bytes to UTF-16 and back. Decoding asks ValidSequence at every position: an
 * accepted sequence becomes one or two code units, while a refused byte is escaped by itself and
 * the walk resumes at the very next byte. Encoding recognises an escape by its range alone, so
 * both directions depend on kEscapeBase and on decoded characters staying out of that range.
 */
#include "files/FileNames.h"

#include <cstdint>

namespace de4 {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + the byte, for bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at `at` and its code point; 0 when the bytes
// there are no valid sequence (a stray continuation byte, one cut short, an overlong
// form, a surrogate, a value above U+10FFFF).
std::size_t ValidSequence(std::string_view bytes, std::size_t at, char32_t& point) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, point = lead & 0x07;
    } else {
        return 0;
    }
    // `at` lies inside `bytes`, so the subtraction cannot wrap. The test must precede the loop,
    // which would otherwise read past the end.
    if (bytes.size() - at < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(i) & 0x3F);
    }
    // `min` catches overlong forms: C0 AF gives 0x2F, below 0x80. Surrogates are refused because
    // ED B2 80 would give U+DC80, the unit that stands for a stray byte 80.
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        return 0;
    }
    return length;
}

void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace

std::u16string FileNameText(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t point = 0;
        const std::size_t length = ValidSequence(bytes, at, point);
        if (length == 0) {
            // Bytes below 0x80 are accepted as they are, so only 0x80..0xFF get here: E9 becomes
            // U+DCE9.
            text += static_cast<char16_t>(kEscapeBase + static_cast<std::uint8_t>(bytes[at]));
            ++at;
            continue;
        }
        if (point < 0x10000) {
            text += static_cast<char16_t>(point);
        } else {
            // U+1F600 leaves 0xF600 after the subtraction, which splits into D83D and DE00.
            text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
        }
        at += length;
    }
    return text;
}

std::string FileNameBytes(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Pairs are tested before escapes because a low half can lie in the escape range: U+1F480
        // is D83D DC80, and its second unit must not turn into the byte 80.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(bytes, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(bytes, 0xFFFD);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace de4
