/*
 * Builds hexadecimal text from the HexDigits pairs; HexBytes reserves three characters a byte and
 * puts the blank before each byte but the first, so none trails.
 */
#include "text/Hex.h"

namespace de4 {

std::string HexByte(std::uint8_t byte) {
    const auto digits = HexDigits(byte);
    return {'0', 'x', digits[0], digits[1]};
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (const std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        const auto digits = HexDigits(byte);
        text.append(digits.begin(), digits.end());
    }
    return text;
}

}  // namespace de4
