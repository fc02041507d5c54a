// Bytes as hexadecimal text.
#include <gtest/gtest.h>

#include <vector>

#include "text/Hex.h"

namespace de4 {
namespace {

// Pins both hex forms: a single byte carries 0x and two digits, while a run of bytes is bare, with
// blanks only between them, so an empty run gives an empty text.
TEST(Hex, WritesUpperCaseDigitsWithTheirLeadingZero) {
    EXPECT_EQ(HexByte(0x00), "0x00");
    EXPECT_EQ(HexByte(0x0A), "0x0A");
    EXPECT_EQ(HexByte(0xE8), "0xE8");
    EXPECT_EQ(HexByte(0xFF), "0xFF");
}

TEST(Hex, SeparatesARunOfBytesByOneBlank) {
    EXPECT_EQ(HexBytes(std::vector<std::uint8_t>{}), "");
    EXPECT_EQ(HexBytes(std::vector<std::uint8_t>{0x2A}), "2A");
    EXPECT_EQ(HexBytes(std::vector<std::uint8_t>{0x2A, 0x60, 0x0F, 0xA1}), "2A 60 0F A1");
}

}  // namespace
}  // namespace de4
