#include "image/Codec.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "text/Text.h"
#include "text/TextRules.h"

namespace de4 {
namespace {

std::uint8_t LowByte(std::int64_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) & 0xFFu);
}

std::uint8_t ToneMaskOf(const ParamSheet& sheet, int firstBox) {
    std::uint8_t mask = 0;
    for (int box = firstBox; box < firstBox + 4; ++box) {
        if (sheet.Checked(box)) {
            mask = static_cast<std::uint8_t>(mask | kToneBitOfBox[static_cast<std::size_t>(box)]);
        }
    }
    return mask;
}

// A settings value: rows with a blank cut read the first six characters, cut them, and
// (rows 5, 6, 8) store the cut text back; the others read their whole text.
std::string SettingsText(ParamSheet& sheet, const ImageField& field) {
    const std::string& cell = sheet.StringGrid2.Cells(1, field.row);
    if (field.cut[0] == 0) {
        return cell;
    }
    std::string t(FirstChars(cell, 6));
    for (const std::uint8_t p : field.cut) {
        if (p != 0) {
            t = BlankCut(t, p);
        }
    }
    if (field.storeBack) {
        sheet.StringGrid2.SetCells(1, field.row, t);
    }
    return t;
}

// Row 7 holds seconds; the image holds half-seconds. A doubled value that is not a whole
// number (or lies beyond what a whole-number text can carry) gives 0.
std::uint8_t HalfSecondsOf(std::string_view text) {
    const double d = 2.0 * TextToReal(text);
    if (d != std::floor(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return LowByte(static_cast<std::int64_t>(d));
}

std::uint8_t PasswordPairOf(const ParamSheet& sheet, const ImageField& field) {
    const std::string_view t = FirstChars(sheet.StringGrid2.Cells(1, field.row), 6);
    const std::size_t first = 2u * field.cut[0] - 1u;
    std::string pair(CharAt(t, first));
    pair += CharAt(t, first + 1);
    return HexPairToByte(pair);
}

}  // namespace

std::uint8_t ComputeChecksumA(const TParamImage& image) {
    return LowByte(std::accumulate(image.bytes.begin(), image.bytes.begin() + kOffsetChecksumA, 0));
}

std::uint8_t ComputeChecksumB(const TParamImage& image) {
    return LowByte(std::accumulate(image.bytes.begin() + kBlockBOffset,
                                   image.bytes.begin() + kOffsetChecksumB, 0));
}

bool ChecksumsMatch(const TParamImage& image) {
    return image[kOffsetChecksumA] == ComputeChecksumA(image) &&
           image[kOffsetChecksumB] == ComputeChecksumB(image);
}

TParamImage WithPasswordMasked(const TParamImage& image) {
    TParamImage masked = image;
    int removed = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        removed += masked[kOffsetPassword + i];
        masked[kOffsetPassword + i] = 0;
    }
    masked[kOffsetChecksumA] = LowByte(masked[kOffsetChecksumA] - removed);
    return masked;
}

TParamImage BuildImage(ParamSheet& sheet) {
    TParamImage image;  // all 30 bytes 0
    // Offset order keeps what the order of steps requires: each checksum after the bytes
    // it covers, and the cut rows rewritten in the order 5, 8, 6.
    for (const ImageField& field : kImageLayout) {
        std::uint8_t& byte = image[field.offset];
        switch (field.encoding) {
            case Encoding::FrequencyCode:
                byte = FrequencyCode(TextToInt(sheet.StringGrid1.Cells(field.col, field.row)));
                break;
            case Encoding::PasswordPair:
                byte = PasswordPairOf(sheet, field);
                break;
            case Encoding::Number:
                byte = LowByte(TextToInt(SettingsText(sheet, field)));
                break;
            case Encoding::HalfSeconds:
                byte = HalfSecondsOf(
                    BlankCut(FirstChars(sheet.StringGrid2.Cells(1, field.row), 6), field.cut[0]));
                break;
            case Encoding::TxToneMask:
                byte = ToneMaskOf(sheet, 1);
                break;
            case Encoding::RxToneMask:
                byte = ToneMaskOf(sheet, 5);
                break;
            case Encoding::ChecksumA:
                byte = ComputeChecksumA(image);
                break;
            case Encoding::Fixed:
                byte = field.cut[0];
                break;
            case Encoding::ChecksumB:
                byte = ComputeChecksumB(image);
                break;
        }
    }
    return image;
}

std::string PasswordText(const TParamImage& image) {
    std::string text;
    for (const std::size_t offset : {kOffsetPassword + 2, kOffsetPassword + 1, kOffsetPassword}) {
        const std::uint8_t n = BcdToNumber(image[offset]);
        if (n < 10) {
            text += '0';
        }
        text += std::to_string(n);
    }
    return text;
}

void LoadImage(ParamSheet& sheet, TParamImage image) {
    // The writes come in a fixed order, the same on every call: the twelve channel cells,
    // settings rows 1, 2, 3, 4, 5, 8, 6 (offset order), row 7, then CheckBox1..4,
    // CheckBox5..8 and last the password.
    for (const ImageField& field : kImageLayout) {
        const std::uint8_t byte = image[field.offset];
        switch (field.encoding) {
            case Encoding::FrequencyCode:
                sheet.StringGrid1.SetCells(field.col, field.row, FrequencyText(byte));
                break;
            case Encoding::Number:
                sheet.StringGrid2.SetCells(1, field.row, NumberText(byte));
                break;
            case Encoding::HalfSeconds:
                sheet.StringGrid2.SetCells(1, field.row, HalfSecondText(byte));
                break;
            default:
                break;
        }
    }
    constexpr std::pair<std::size_t, int> kToneGroups[] = {{kOffsetTxToneMask, 1},
                                                           {kOffsetRxToneMask, 5}};
    for (const auto& [offset, firstBox] : kToneGroups) {
        for (int box = firstBox; box < firstBox + 4; ++box) {
            sheet.SetChecked(box,
                             (image[offset] & kToneBitOfBox[static_cast<std::size_t>(box)]) != 0);
        }
    }
    sheet.StringGrid2.SetCells(1, kRowPassword, PasswordText(image));
}

}  // namespace de4
