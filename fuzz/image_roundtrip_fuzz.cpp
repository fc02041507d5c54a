// Any 30 bytes as an image: LoadImage, then the range checks ValidateSettings(1, 10), then
// BuildImage, as a file load followed by a save does.
//
// Input: bytes 0..29 are the image (shorter inputs are padded with zero bytes). Two more
// optional bytes, read as signed, name the cell on which the user last opened a channel
// editor (EditedFreqCol, EditedFreqRow; (0, 0) when absent), and bit 0 of a third says
// whether the window's headings were written first.
//
// What must hold: nothing crashes; the built image has both checksums right and the
// fixed bytes 10, 20, 30; it is exactly what the load and the checks leave of the input
// byte by byte (worked out below from the layout, not from the codec); a second build
// from the same sheet gives the same bytes; and that image loads and builds back to
// itself.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "commands/Commands.h"
#include "image/Codec.h"

namespace {

using de4::TParamImage;

std::uint8_t KeepIfAtMost(std::uint8_t value, std::uint8_t limit) {
    return value <= limit ? value : 0;
}

// A packed-BCD byte as the password cell carries it through: a nibble above 9 shows as
// the digit 1.
std::uint8_t PasswordThroughText(std::uint8_t b) {
    const auto nibble = [](int n) { return n > 9 ? 1 : n; };
    return static_cast<std::uint8_t>(nibble(b >> 4) * 16 + nibble(b & 0x0F));
}

// What the load, the checks and the build make of `in`, when the remembered channel cell
// is (col, row).
TParamImage ExpectedImage(const TParamImage& in, int col, int row) {
    TParamImage out;
    for (std::size_t i = 0; i < 12; ++i) {
        const bool remembered =
            col == 1 + static_cast<int>(i % 2) && row == 1 + static_cast<int>(i / 2);
        // Every code shows as a frequency on the 25 kHz grid; the check wipes it only in
        // the remembered cell and only above 155975 kHz (code 170). A wiped cell reads as
        // frequency 0, code 0x4B.
        out[i] = remembered && in[i] > 170 ? 0x4B : in[i];
    }
    for (std::size_t i = 12; i <= 14; ++i) {
        out[i] = PasswordThroughText(in[i]);
    }
    out[15] = KeepIfAtMost(in[15], 7);
    out[16] = KeepIfAtMost(in[16], 7);
    out[17] = KeepIfAtMost(in[17], 7);
    out[18] = in[18] & 0x0F;
    out[19] = KeepIfAtMost(in[19], 6);
    out[20] = KeepIfAtMost(in[20], 19);
    out[21] = in[21] & 0x0F;
    out[22] = KeepIfAtMost(in[22], 170);
    int sumA = 0;
    for (std::size_t i = 0; i < 23; ++i) {
        sumA += out[i];
    }
    out[23] = static_cast<std::uint8_t>(sumA % 256);
    out[24] = 10;
    out[25] = 20;
    out[26] = 30;
    out[27] = KeepIfAtMost(in[27], 127);
    // Row 7 shows as "n.0" or "n.5", which the whole-number check reads as 0 and keeps;
    // doubled again it is the byte it came from.
    out[28] = in[28];
    out[29] = static_cast<std::uint8_t>((out[24] + out[25] + out[26] + out[27] + out[28]) % 256);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    TParamImage in;
    std::copy_n(data, std::min(size, de4::kImageSize), in.bytes.begin());
    const auto extra = [&](std::size_t i) -> std::uint8_t {
        return de4::kImageSize + i < size ? data[de4::kImageSize + i] : 0;
    };
    const std::int16_t col = static_cast<std::int8_t>(extra(0));
    const std::int16_t row = static_cast<std::int8_t>(extra(1));

    de4::ParamSheet sheet;
    if ((extra(2) & 1) != 0) {
        sheet.FormCreate();
    }
    sheet.EditedFreqCol = col;
    sheet.EditedFreqRow = row;

    de4::LoadImage(sheet, in);
    const TParamImage built = de4::CheckedImage(sheet);

    DE4_FUZZ_CHECK(de4::ChecksumsMatch(built), "checksums wrong: " + de4::fuzz::Hex(built.bytes),
                   input);
    DE4_FUZZ_CHECK(built[24] == 10 && built[25] == 20 && built[26] == 30,
                   "fixed bytes wrong: " + de4::fuzz::Hex(built.bytes), input);
    const TParamImage expected = ExpectedImage(in, col, row);
    DE4_FUZZ_CHECK(
        built == expected,
        "built " + de4::fuzz::Hex(built.bytes) + "\nexpected " + de4::fuzz::Hex(expected.bytes),
        input);

    const TParamImage again = de4::BuildImage(sheet);
    DE4_FUZZ_CHECK(again == built, "second build differs: " + de4::fuzz::Hex(again.bytes), input);

    // The built image is one the sheet can carry whole: loaded into a fresh sheet and
    // built again, it comes back byte for byte.
    de4::ParamSheet fresh;
    de4::LoadImage(fresh, built);
    const TParamImage back = de4::BuildImage(fresh);
    DE4_FUZZ_CHECK(back == built,
                   "load and build of the built image gives " + de4::fuzz::Hex(back.bytes), input);
    return 0;
}
