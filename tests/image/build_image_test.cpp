// BuildImage field by field: what each cell text gives in its byte, and what the blank
// cut leaves in the cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/Matchers.h"
#include "text/TextRules.h"

namespace de4 {
namespace {

using test::SheetWriteLog;

// ---- settings rows --------------------------------------------------------------------

struct SettingsRow {
    const char* name;
    // Row of StringGrid2; the text goes into column 1 of it.
    int row;
    const char* text;
    // Zero-based index into the image. Offsets do not follow the row order: row 4 goes to 19, row
    // 8 to 22 and row 6 to 27.
    std::size_t offset;
    // Low eight bits of the number read from the cell, so 999 (0x3E7) is expected as 0xE7.
    std::uint8_t byte;
    // Cell text after the build. It differs from text just in rows 5, 6 and 8, where BuildImage
    // writes the cut text back.
    const char* cellAfter;
};

// Runs once per table row with a new sheet, so a cut made for one row cannot reach the next.
class SettingsField : public ::testing::TestWithParam<SettingsRow> {};

// Checks byte and cell after the same build, because BuildImage both reads the sheet and may
// shorten its cells. A cut that gives the right byte but leaves the wrong text still fails here.
TEST_P(SettingsField, GivesItsByteAndLeavesTheCell) {
    const SettingsRow& r = GetParam();
    ParamSheet sheet;
    sheet.StringGrid2.SetCells(1, r.row, r.text);
    const TParamImage image = BuildImage(sheet);
    // The widening to int makes a failure print a number; gtest would print a std::uint8_t as a
    // character.
    EXPECT_EQ(int{image[r.offset]}, int{r.byte});
    EXPECT_EQ(sheet.StringGrid2.Cells(1, r.row), r.cellAfter);
}

// Row 8 is cut at a blank in its second or third position: "1 5" leaves "1", and "  5" leaves one
// blank, which counts as 0. Row 7 doubles the number and keeps it if the result is whole: "2.5"
// gives 5, "0.25" gives 0.5 and so 0, and "128" gives 256, whose low byte is 0. The 32-bit limit
// is the signed one, 2147483647, so 2222000000 is already too large.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsField,
    ::testing::Values(
        SettingsRow{"Squelch", 1, "3", 15, 3, "3"}, SettingsRow{"Power", 2, "7", 16, 7, "7"},
        SettingsRow{"Volume", 3, "5", 17, 5, "5"},
        // No range check here: the low eight bits go in.
        SettingsRow{"SquelchNotRangeChecked", 1, "300", 15, 44, "300"},
        SettingsRow{"NegativeKeepsTwosComplement", 2, "-1", 16, 0xFF, "-1"},
        // Rows 1 to 4 are not cut: a trailing blank reads as 0 and stays.
        SettingsRow{"VolumeNotCut", 3, "5 ", 17, 0, "5 "},
        SettingsRow{"OkNumber", 4, "2", 19, 2, "2"},
        SettingsRow{"OkNumberNotCut", 4, "2 ", 19, 0, "2 "},
        SettingsRow{"RxTimeTyped", 5, "7 ", 20, 7, "7"},
        SettingsRow{"RxTimeLeadingBlankKept", 5, " 5", 20, 5, " 5"},
        SettingsRow{"RxTimeEmpty", 5, "", 20, 0, ""},
        SettingsRow{"RxTimeCutToSixCharacters", 5, "12345678", 20, 0x40, "123456"},  // 123456
        SettingsRow{"ChannelCountTypedTwoOfThree", 8, "15 ", 22, 15, "15"},
        SettingsRow{"ChannelCountTypedOneOfThree", 8, "6  ", 22, 6, "6"},
        SettingsRow{"ChannelCountInnerBlankCuts", 8, "1 5", 22, 1, "1"},
        SettingsRow{"ChannelCountLeadingBlanksCutToBlank", 8, "  5", 22, 0, " "},
        SettingsRow{"ChannelCountFull", 8, "170", 22, 170, "170"},
        SettingsRow{"TxLimitTyped", 6, "60 ", 27, 60, "60"},
        SettingsRow{"TxLimit999KeepsLowByte", 6, "999", 27, 0xE7, "999"},
        SettingsRow{"TxLimitInnerBlankCuts", 6, "1 2", 27, 1, "1"},
        // Row 7: seconds to half-seconds; the cell is cut for reading only.
        SettingsRow{"TxCallTyped", 7, "3 ", 28, 6, "3 "},
        SettingsRow{"TxCallLoadedHalf", 7, "2.5", 28, 5, "2.5"},
        SettingsRow{"TxCallLoadedWhole", 7, "10.0", 28, 20, "10.0"},
        SettingsRow{"TxCallTop", 7, "127.5", 28, 255, "127.5"},
        SettingsRow{"TxCallWraps", 7, "128", 28, 0, "128"},
        SettingsRow{"TxCallEmpty", 7, "", 28, 0, ""},
        SettingsRow{"TxCallQuarterIsNoWholeHalfSecond", 7, "0.25", 28, 0, "0.25"},
        SettingsRow{"TxCallExponent", 7, "5e-1", 28, 1, "5e-1"},
        SettingsRow{"TxCallNegative", 7, "-1", 28, 0xFE, "-1"},
        SettingsRow{"TxCallSignedHalf", 7, "+2.5", 28, 5, "+2.5"},
        SettingsRow{"TxCallCutAtTwo", 7, "5 5", 28, 10, "5 5"},
        SettingsRow{"TxCallTrailingBlankAfterTwo", 7, "1.2 ", 28, 0, "1.2 "},
        SettingsRow{"TxCallComma", 7, "1,5", 28, 0, "1,5"},
        // Only six characters are read: "1.5000" of "1.50001", which doubles to 3.
        SettingsRow{"TxCallReadsSixCharacters", 7, "1.50001", 28, 3, "1.50001"},
        // A doubled value beyond 32 bits has no whole-number text and counts as 0.
        SettingsRow{"TxCallBeyond32Bits", 7, "1111e6", 28, 0, "1111e6"},   // 2222000000
        SettingsRow{"TxCallWithin32Bits", 7, "123e6", 28, 0x80, "123e6"},  // 246000000
        SettingsRow{"TxCallHundred", 7, "1E2", 28, 200, "1E2"}),
    test::RowName());

// Row 7 holds a trailing blank too, but its cut is for reading, so no write to it may show up.
// Rows 8 and 6 are expected in the log although this test puts nothing in them.
TEST(BuildImage, CutsRows5And8And6InThatOrderAndWritesNothingElse) {
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid2.SetCells(1, 5, "7 ");
    sheet.StringGrid2.SetCells(1, 7, "3 ");
    // Created after the cells are filled, so that the log holds the writes of BuildImage and not
    // those of the setup.
    SheetWriteLog log(sheet);
    BuildImage(sheet);
    // Comparing the whole vector checks the order and also fails on an extra write.
    EXPECT_EQ(log.writes, (std::vector<std::string>{"G2(1,5)", "G2(1,8)", "G2(1,6)"}));
}

// ---- channel cells --------------------------------------------------------------------

TEST(BuildImage, ChannelCellsInterleaveReceiveAndTransmit) {
    ParamSheet sheet;
    // Twelve different codes, 11 to 62, so that a swapped row or column shows up as a wrong byte.
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 2; ++col) {
            // Code 10 * row + col, e.g. 21 for channel 2, transmit.
            sheet.StringGrid1.SetCells(col, row,
                                       FrequencyText(static_cast<std::uint8_t>(10 * row + col)));
        }
    }
    const TParamImage image = BuildImage(sheet);
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 2; ++col) {
            // Two bytes per channel, receive first: row 2, column 2 is offset 2 * 1 + 1 = 3 and
            // must hold 22.
            EXPECT_EQ(int{image[static_cast<std::size_t>(2 * (row - 1) + (col - 1))]},
                      10 * row + col);
        }
    }
}

TEST(BuildImage, ChannelTextsAreReadWholeAndUncut) {
    // The code is (frequency - 151725) / 25, cut toward zero, then its low byte. 155975 gives 4250
    // / 25 = 170; 151710 gives -15 / 25 = 0, but 151700 gives -1, which is 0xFF. A text that
    // counts as frequency 0 gives -6069, whose low byte is 0x4B.
    const struct {
        const char* text;
        std::uint8_t code;
    } rows[] = {{"151725", 0x00}, {"155975", 170},  {"158100", 255},
                {"158125", 0x00}, {"151749", 0x00}, {"151750", 0x01},
                {"151710", 0x00}, {"151700", 0xFF}, {" 151750", 0x01},  // leading blank skipped
                {"15172 ", 0x4B},  // trailing blank: frequency 0
                {"", 0x4B},       {"   ", 0x4B},    {"1517501", 0x67}};  // read whole: 54631
    for (const auto& r : rows) {
        ParamSheet sheet;
        sheet.StringGrid1.SetCells(2, 4, r.text);
        // Offset 7 is the transmit byte of channel 4: 2 * 3 + 1.
        EXPECT_EQ(int{BuildImage(sheet)[7]}, int{r.code}) << '"' << r.text << '"';
        EXPECT_EQ(sheet.StringGrid1.Cells(2, 4), r.text);
    }
}

// ---- password -------------------------------------------------------------------------

struct PasswordRow {
    const char* name;
    const char* text;
    // Expected bytes by offset. The first two characters of the text land at 14, the last two at
    // 12.
    std::uint8_t at12, at13, at14;
};

class PasswordField : public ::testing::TestWithParam<PasswordRow> {};

// Each character fills one nibble, the first of a pair the high one. The cell must come through
// unchanged, since the password row is read without a cut.
TEST_P(PasswordField, PacksPairsInReverseOrder) {
    const PasswordRow& r = GetParam();
    ParamSheet sheet;
    sheet.StringGrid2.SetCells(1, 9, r.text);
    const TParamImage image = BuildImage(sheet);
    EXPECT_EQ(int{image[12]}, int{r.at12});
    EXPECT_EQ(int{image[13]}, int{r.at13});
    EXPECT_EQ(int{image[14]}, int{r.at14});
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 9), r.text);
}

// A blank, a letter or a position past the end gives a zero nibble and does not shift the others:
// "12 456" has 0x04 in the middle, "12345" ends in 0x50. Counting UTF-8 bytes instead of
// characters would turn the Cyrillic row into 0x34, 0x12, 0x00, because that letter takes two
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, PasswordField,
    ::testing::Values(PasswordRow{"SixDigits", "123456", 0x56, 0x34, 0x12},
                      PasswordRow{"AllNines", "999999", 0x99, 0x99, 0x99},
                      PasswordRow{"Empty", "", 0, 0, 0},
                      PasswordRow{"BlankInThirdPosition", "12 456", 0x56, 0x04, 0x12},
                      PasswordRow{"BlankInSixthPosition", "12345 ", 0x50, 0x34, 0x12},
                      PasswordRow{"FourCharacters", "1234", 0x00, 0x34, 0x12},
                      PasswordRow{"FiveCharacters", "12345", 0x50, 0x34, 0x12},
                      PasswordRow{"SeventhIgnored", "1234567", 0x56, 0x34, 0x12},
                      PasswordRow{"LettersCountAsZero", "ab12cd", 0x00, 0x12, 0x00},
                      // Six characters, not six bytes: the letter takes one position.
                      PasswordRow{"CyrillicLetterIsOnePosition", "П12345", 0x45, 0x23, 0x01}),
    test::RowName());

// ---- tone masks -----------------------------------------------------------------------

TEST(BuildImage, ToneMasksGiveEachToneOppositeBits) {
    // Boxes 1 to 4 run down from bit 3 to bit 0 of the transmit mask; boxes 5 to 8 run up from bit
    // 0 to bit 3 of the receive mask.
    const struct {
        int box;
        std::uint8_t tx, rx;
    } rows[] = {{1, 0x08, 0}, {2, 0x04, 0}, {3, 0x02, 0}, {4, 0x01, 0},
                {5, 0, 0x01}, {6, 0, 0x02}, {7, 0, 0x04}, {8, 0, 0x08}};
    // One box at a time, with both masks checked, so a box that also sets a bit in the other mask
    // fails.
    for (const auto& r : rows) {
        ParamSheet sheet;
        sheet.SetChecked(r.box, true);
        const TParamImage image = BuildImage(sheet);
        EXPECT_EQ(int{image[18]}, int{r.tx}) << "CheckBox" << r.box;
        EXPECT_EQ(int{image[21]}, int{r.rx}) << "CheckBox" << r.box;
    }
    // With all boxes set, the bits must combine to the full low nibble and leave the high one
    // clear.
    ParamSheet all;
    for (int box = 1; box <= 8; ++box) {
        all.SetChecked(box, true);
    }
    EXPECT_EQ(int{BuildImage(all)[18]}, 0x0F);
    EXPECT_EQ(int{BuildImage(all)[21]}, 0x0F);
}

// ---- checksums and the band -----------------------------------------------------------

TEST(BuildImage, ChecksumsCoverOnlyTheirOwnBlock) {
    ParamSheet sheet;
    const TParamImage empty = BuildImage(sheet);
    // Rows 6 and 7 feed offsets 27 and 28, which belong to the second block together with the
    // fixed bytes at 24 to 26.
    sheet.StringGrid2.SetCells(1, 6, "255");
    sheet.StringGrid2.SetCells(1, 7, "15");
    const TParamImage blockB = BuildImage(sheet);
    EXPECT_EQ(blockB[23], empty[23]);  // block B changes leave ChecksumA alone
    // The 15 seconds count as 30 half-seconds. The sum is 345, so the checksum byte is 89.
    EXPECT_EQ(int{blockB[29]}, (10 + 20 + 30 + 255 + 30) % 256);

    // Row 1 feeds offset 15 in the first block. Its cell was empty before and counted as 0, so
    // ChecksumA must grow by exactly 7.
    sheet.StringGrid2.SetCells(1, 1, "7");
    const TParamImage both = BuildImage(sheet);
    EXPECT_EQ(int{both[23]}, (empty[23] + 7) % 256);
    EXPECT_EQ(both[29], blockB[29]);  // nor does ChecksumA enter ChecksumB
    EXPECT_TRUE(ChecksumsMatch(both));
}

TEST(BuildImage, TheBandMakesNoDifference) {
    ParamSheet sheet;
    sheet.StringGrid1.SetCells(1, 3, "152000");
    sheet.StringGrid2.SetCells(1, 8, "12 ");
    const TParamImage vhf = BuildImage(sheet);
    // Changed after the first build, so the two images come from the same cells and differ at most
    // through the band.
    sheet.SetBand(Band::HF);
    EXPECT_THAT(BuildImage(sheet), test::SameImage(vhf));
    // Fixed values as well, since two equally wrong images would still match: (152000 - 151725) /
    // 25 = 11.
    EXPECT_EQ(int{vhf[4]}, 11);
    EXPECT_EQ(int{vhf[22]}, 12);
}

}  // namespace
}  // namespace de4
