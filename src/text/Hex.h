// Bytes as hexadecimal text, the one way every report, trace and step writes them:
// upper-case digits, "0x2A" for a byte on its own, "2A 60 61" for a run of bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace de4 {

// The two digits of a byte, without allocating (for the link's step texts).
constexpr std::array<char, 2> HexDigits(std::uint8_t byte) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

// "0x2A".
std::string HexByte(std::uint8_t byte);

// "2A 60 61": the bytes' digits one blank apart; "" for none.
std::string HexBytes(std::span<const std::uint8_t> bytes);

}  // namespace de4
