#include "text/Text.h"

namespace de4 {
namespace {

// Length in bytes of the character that starts at `text[i]`. Continuation bytes that
// the lead byte promises but the text does not hold end the character early.
std::size_t CharLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
    }
    std::size_t n = 1;
    while (n < length && i + n < text.size() &&
           (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) {
        ++n;
    }
    return n;
}

}  // namespace

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        ++count;
    }
    return count;
}

std::string_view FirstChars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        i += CharLength(text, i);
    }
    return text.substr(0, i);
}

std::string_view CharAt(std::string_view text, std::size_t pos) {
    if (pos == 0) {
        return {};
    }
    const std::string_view before = FirstChars(text, pos - 1);
    if (before.size() >= text.size()) {
        return {};
    }
    return text.substr(before.size(), CharLength(text, before.size()));
}

bool HasControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += CharLength(text, i)) {
        const std::string_view c = text.substr(i, CharLength(text, i));
        const auto lead = static_cast<unsigned char>(c[0]);
        if (lead < 0x20 || lead == 0x7F) {
            return true;
        }
        if (c.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(c[1]) <= 0x9F) {
            return true;  // C1
        }
        if (c == "\u2028" || c == "\u2029") {
            return true;
        }
    }
    return false;
}

}  // namespace de4
