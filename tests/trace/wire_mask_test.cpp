// The password hidden byte by byte as a block A goes by: however the block is cut into
// pieces, what a trace shows is WithPasswordMasked's block, and nothing else changes.
#include <gtest/gtest.h>

#include <vector>

#include "image/Codec.h"
#include "link/WireCommands.h"
#include "sheet/SheetTesting.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"
#include "text/Hex.h"
#include "trace/WireMask.h"

namespace de4 {
namespace {

using Bytes = std::vector<std::uint8_t>;

TParamImage Secret() {
    TParamImage image = test::SampleImage(0x31);
    image[kOffsetPassword] = 0x90;
    image[kOffsetPassword + 1] = 0x71;
    image[kOffsetPassword + 2] = 0x42;
    image[kOffsetChecksumA] = ComputeChecksumA(image);
    return image;
}

Bytes Of(std::span<const std::uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

// Where a block A is cut into the pieces it arrives in (each number a piece's length).
struct CutRow {
    const char* name;
    std::vector<std::size_t> pieces;
};

class BlockACut : public testing::TestWithParam<CutRow> {};

// The station's block A read after the echo of 0x60, then block B after 0x61's echo.
TEST_P(BlockACut, ReadShowsTheMaskedBlockAndLeavesBlockBAsItCame) {
    const TParamImage secret = Secret();
    WireMask mask(false);
    EXPECT_EQ(mask.Sent(CmdReadBlockA, true), CmdReadBlockA);
    EXPECT_EQ(mask.Received(CmdReadBlockA), CmdReadBlockA) << "the echo";
    Bytes shown;
    std::size_t at = 0;
    for (const std::size_t piece : GetParam().pieces) {
        for (std::size_t i = 0; i < piece; ++i, ++at) {
            shown.push_back(mask.Received(secret[at]));
        }
    }
    ASSERT_EQ(at, kBlockASize);
    EXPECT_EQ(HexBytes(shown), HexBytes(WithPasswordMasked(secret).BlockA()));
    mask.Sent(CmdReadBlockB, true);
    Bytes frame = {mask.Received(CmdReadBlockB)};
    for (std::size_t i = kBlockBOffset; i < kImageSize; ++i) {
        frame.push_back(mask.Received(secret[i]));
    }
    EXPECT_EQ(Bytes(frame.begin() + 1, frame.end()), Of(secret.BlockB()));
}

INSTANTIATE_TEST_SUITE_P(Pieces, BlockACut,
                         testing::Values(CutRow{"Whole", {24}},
                                         CutRow{"ByteByByte", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                               1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                                         CutRow{"UsbPackets", {7, 7, 7, 3}},
                                         CutRow{"CutInThePassword", {13, 1, 10}},
                                         CutRow{"ChecksumAlone", {23, 1}}),
                         test::RowName());

// The image the tool writes after 0xE8, one byte per write as the link sends it.
TEST(WireMask, TheImageWrittenShowsTheMaskedImage) {
    const TParamImage secret = Secret();
    WireMask mask(false);
    mask.Sent(CmdAttention, true);
    EXPECT_EQ(mask.Received(CmdAttention), CmdAttention);
    mask.Sent(CmdWriteImage, true);
    TParamImage shown;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        shown[i] = mask.Sent(secret[i], false);
    }
    EXPECT_THAT(shown, test::SameImage(WithPasswordMasked(secret)));
    EXPECT_TRUE(ChecksumsMatch(shown));
    EXPECT_EQ(mask.Sent(0x12, false), 0x12) << "after the image, data is no image";
}

TEST(WireMask, AWrongChecksumStaysWrongByAsMuch) {
    TParamImage secret = Secret();
    secret[kOffsetChecksumA] = static_cast<std::uint8_t>(secret[kOffsetChecksumA] + 5);
    WireMask mask(false);
    mask.Sent(CmdReadBlockA, true);
    mask.Received(CmdReadBlockA);
    TParamImage shown = secret;
    for (std::size_t i = 0; i < kBlockASize; ++i) {
        shown[i] = mask.Received(secret[i]);
    }
    EXPECT_EQ(static_cast<std::uint8_t>(shown[kOffsetChecksumA] - ComputeChecksumA(shown)), 5);
}

TEST(WireMask, KeptShowsEveryByteAsItWas) {
    const TParamImage secret = Secret();
    WireMask mask(true);
    mask.Sent(CmdWriteImage, true);
    for (std::size_t i = 0; i < kImageSize; ++i) {
        EXPECT_EQ(mask.Sent(secret[i], false), secret[i]);
    }
    mask.Sent(CmdReadBlockA, true);
    mask.Received(CmdReadBlockA);
    for (std::size_t i = 0; i < kBlockASize; ++i) {
        EXPECT_EQ(mask.Received(secret[i]), secret[i]);
    }
}

// Only a block A is touched: the echo and what follows any other command, and a write
// that a command cut short, stay as they came.
TEST(WireMask, BytesThatAreNoBlockAAreShownAsTheyCame) {
    const TParamImage secret = Secret();
    WireMask mask(false);
    for (const std::uint8_t command : {CmdAttention, CmdReadBlockB}) {
        mask.Sent(command, true);
        for (std::size_t i = 0; i < kImageSize; ++i) {
            EXPECT_EQ(mask.Received(secret[i]), secret[i]) << "after " << HexByte(command);
        }
    }
    mask.Sent(CmdWriteImage, true);
    for (std::size_t i = 0; i < 5; ++i) {
        mask.Sent(secret[i], false);
    }
    mask.Sent(CmdAttention, true);  // the write given up: a new exchange
    for (std::size_t i = 0; i < kImageSize; ++i) {
        EXPECT_EQ(mask.Sent(secret[i], false), secret[i]);
    }
    mask.Sent(CmdReadBlockA, true);
    for (std::size_t i = 0; i < kBlockASize + 1; ++i) {
        mask.Received(0x11);
    }
    EXPECT_EQ(mask.Received(0x99), 0x99) << "a 26th byte after 0x60 is no block A";
}

}  // namespace
}  // namespace de4
