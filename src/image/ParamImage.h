// TParamImage: the 30-byte block a station keeps in its reprogrammable memory, and the
// one table that declares its layout.
//
// Block A is offsets 0..23, closed by ChecksumA at 23; block B is offsets 24..29, closed
// by ChecksumB at 29. Each checksum is the plain 8-bit sum of the bytes before it in its
// block. The codec (Codec.h), the file dump of de4tool and the verify report all read
// the layout from kImageLayout rather than from offsets of their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace de4 {

inline constexpr std::size_t kImageSize = 30;
inline constexpr std::size_t kBlockASize = 24;  // offsets 0..23 on the wire
inline constexpr std::size_t kBlockBSize = 6;   // offsets 24..29 on the wire
inline constexpr std::size_t kBlockBOffset = 24;

struct TParamImage {
    std::array<std::uint8_t, kImageSize> bytes{};

    std::uint8_t& operator[](std::size_t offset) { return bytes[offset]; }
    std::uint8_t operator[](std::size_t offset) const { return bytes[offset]; }
    std::span<const std::uint8_t, kBlockASize> BlockA() const {
        return std::span<const std::uint8_t, kBlockASize>(bytes.data(), kBlockASize);
    }
    std::span<const std::uint8_t, kBlockBSize> BlockB() const {
        return std::span<const std::uint8_t, kBlockBSize>(bytes.data() + kBlockBOffset,
                                                          kBlockBSize);
    }
    friend bool operator==(const TParamImage&, const TParamImage&) = default;
};
static_assert(sizeof(TParamImage) == kImageSize);

// How a field's byte relates to the sheet.
enum class Encoding : std::uint8_t {
    FrequencyCode,  // channel cell, kHz -> (f - 151725) div 25
    PasswordPair,   // two digits of the password cell, packed BCD
    Number,         // a settings value, its low eight bits
    HalfSeconds,    // settings row 7: seconds x 2
    TxToneMask,     // CheckBox1..4 -> bits 0x08, 0x04, 0x02, 0x01
    RxToneMask,     // CheckBox5..8 -> bits 0x01, 0x02, 0x04, 0x08
    ChecksumA,      // sum of offsets 0..22
    Fixed,          // a constant byte the station expects
    ChecksumB,      // sum of offsets 24..28
};

// Where a field's value lives on the sheet.
enum class Source : std::uint8_t { None, ChannelGrid, SettingsGrid, CheckBoxes };

struct ImageField {
    std::uint8_t offset;
    std::string_view name;  // the field's name, also used in reports
    Source source;
    std::int8_t col;  // ChannelGrid: the cell's column; otherwise unused
    std::int8_t row;  // ChannelGrid: channel; SettingsGrid: settings row
    Encoding encoding;
    // Number fields: the blank cuts applied, in order (0 = none), and whether the cut
    // text is stored back into its cell. PasswordPair: cut[0] is the pair, 1..3
    // (characters 1-2, 3-4, 5-6). Fixed: cut[0] is the value.
    std::array<std::uint8_t, 2> cut;
    bool storeBack;
};

// The layout, one entry per byte in offset order.
inline constexpr std::array<ImageField, kImageSize> kImageLayout = {{
    {0, "Channels[1].RxCode", Source::ChannelGrid, 1, 1, Encoding::FrequencyCode, {}, false},
    {1, "Channels[1].TxCode", Source::ChannelGrid, 2, 1, Encoding::FrequencyCode, {}, false},
    {2, "Channels[2].RxCode", Source::ChannelGrid, 1, 2, Encoding::FrequencyCode, {}, false},
    {3, "Channels[2].TxCode", Source::ChannelGrid, 2, 2, Encoding::FrequencyCode, {}, false},
    {4, "Channels[3].RxCode", Source::ChannelGrid, 1, 3, Encoding::FrequencyCode, {}, false},
    {5, "Channels[3].TxCode", Source::ChannelGrid, 2, 3, Encoding::FrequencyCode, {}, false},
    {6, "Channels[4].RxCode", Source::ChannelGrid, 1, 4, Encoding::FrequencyCode, {}, false},
    {7, "Channels[4].TxCode", Source::ChannelGrid, 2, 4, Encoding::FrequencyCode, {}, false},
    {8, "Channels[5].RxCode", Source::ChannelGrid, 1, 5, Encoding::FrequencyCode, {}, false},
    {9, "Channels[5].TxCode", Source::ChannelGrid, 2, 5, Encoding::FrequencyCode, {}, false},
    {10, "Channels[6].RxCode", Source::ChannelGrid, 1, 6, Encoding::FrequencyCode, {}, false},
    {11, "Channels[6].TxCode", Source::ChannelGrid, 2, 6, Encoding::FrequencyCode, {}, false},
    {12, "Password[5..6]", Source::SettingsGrid, 1, 9, Encoding::PasswordPair, {3, 0}, false},
    {13, "Password[3..4]", Source::SettingsGrid, 1, 9, Encoding::PasswordPair, {2, 0}, false},
    {14, "Password[1..2]", Source::SettingsGrid, 1, 9, Encoding::PasswordPair, {1, 0}, false},
    {15, "SquelchLevel", Source::SettingsGrid, 1, 1, Encoding::Number, {}, false},
    {16, "PowerLevel", Source::SettingsGrid, 1, 2, Encoding::Number, {}, false},
    {17, "VolumeLevel", Source::SettingsGrid, 1, 3, Encoding::Number, {}, false},
    {18, "TxToneMask", Source::CheckBoxes, 0, 0, Encoding::TxToneMask, {}, false},
    {19, "OkNumber", Source::SettingsGrid, 1, 4, Encoding::Number, {}, false},
    {20, "RxTime", Source::SettingsGrid, 1, 5, Encoding::Number, {2, 0}, true},
    {21, "RxToneMask", Source::CheckBoxes, 0, 0, Encoding::RxToneMask, {}, false},
    {22, "ChannelCount", Source::SettingsGrid, 1, 8, Encoding::Number, {3, 2}, true},
    {23, "ChecksumA", Source::None, 0, 0, Encoding::ChecksumA, {}, false},
    {24, "FixedBytes[1]", Source::None, 0, 0, Encoding::Fixed, {10, 0}, false},
    {25, "FixedBytes[2]", Source::None, 0, 0, Encoding::Fixed, {20, 0}, false},
    {26, "FixedBytes[3]", Source::None, 0, 0, Encoding::Fixed, {30, 0}, false},
    {27, "TxLimitTime", Source::SettingsGrid, 1, 6, Encoding::Number, {3, 2}, true},
    {28, "TxCallDuration", Source::SettingsGrid, 1, 7, Encoding::HalfSeconds, {2, 0}, false},
    {29, "ChecksumB", Source::None, 0, 0, Encoding::ChecksumB, {}, false},
}};

// The offset of the field of that name; a name the layout does not hold stops the
// compile where a constant is made from it.
consteval std::size_t OffsetOf(std::string_view name) {
    for (const ImageField& field : kImageLayout) {
        if (field.name == name) {
            return field.offset;
        }
    }
    throw "no field of that name in kImageLayout";
}

// The layout lists each byte once, in offset order.
consteval bool LayoutInOffsetOrder() {
    for (std::size_t i = 0; i < kImageLayout.size(); ++i) {
        if (kImageLayout[i].offset != i) {
            return false;
        }
    }
    return true;
}
static_assert(LayoutInOffsetOrder());

// Offsets by name, for code that needs one field.
inline constexpr std::size_t kOffsetPassword = OffsetOf("Password[5..6]");  // and the two after
inline constexpr std::size_t kOffsetTxToneMask = OffsetOf("TxToneMask");
inline constexpr std::size_t kOffsetRxToneMask = OffsetOf("RxToneMask");
inline constexpr std::size_t kOffsetChecksumA = OffsetOf("ChecksumA");
inline constexpr std::size_t kOffsetTxCallDuration = OffsetOf("TxCallDuration");
inline constexpr std::size_t kOffsetChecksumB = OffsetOf("ChecksumB");

// The blocks as the layout closes them: block A ends with ChecksumA, block B with ChecksumB.
static_assert(kOffsetChecksumA + 1 == kBlockASize && kBlockASize == kBlockBOffset);
static_assert(kOffsetChecksumB + 1 == kImageSize && kImageSize - kBlockBOffset == kBlockBSize);
static_assert(OffsetOf("Password[3..4]") == kOffsetPassword + 1 &&
              OffsetOf("Password[1..2]") == kOffsetPassword + 2);

// ToneBits: the masks with which a tone-call byte is tested, indexed 1..4.
inline constexpr std::array<std::uint8_t, 5> ToneBits = {0, 1, 2, 4, 8};

// The tone bit that each check box stands for in its group's mask (index = box, 1..8).
// The two groups give the same tone opposite bits: 2100 Hz is 0x08 when sent and 0x01
// when received.
inline constexpr std::array<std::uint8_t, 9> kToneBitOfBox = {
    0,           ToneBits[4], ToneBits[3], ToneBits[2], ToneBits[1],  // CheckBox1..4, transmit
    ToneBits[1], ToneBits[2], ToneBits[3], ToneBits[4]};              // CheckBox5..8, receive

// The checksum each block's last byte should hold.
std::uint8_t ComputeChecksumA(const TParamImage& image);
std::uint8_t ComputeChecksumB(const TParamImage& image);

// True when both checksum bytes match their blocks.
bool ChecksumsMatch(const TParamImage& image);

// The image with its password hidden, for anything shown or kept where others may read
// it: the three password bytes 00, and ChecksumA moved by what they took out, so that a
// checksum that was right stays right and a wrong one stays wrong by as much. The other
// bytes, ChecksumB among them, cover no password and are kept. Masking twice is masking
// once.
TParamImage WithPasswordMasked(const TParamImage& image);

}  // namespace de4
