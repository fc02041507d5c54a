// LoadImage: the text forms it writes, the check boxes it sets, and what it leaves alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Codec.h"
#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

using test::SheetWriteLog;

TEST(LoadImage, ZeroImage) {
    ParamSheet sheet;
    sheet.FormCreate();
    // All boxes start checked; otherwise a LoadImage that skipped clear bits would pass.
    for (int box = 1; box <= 8; ++box) {
        sheet.SetChecked(box, true);
    }
    LoadImage(sheet, TParamImage{});
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(sheet.StringGrid1.Cells(1, row), "151725") << row;
        EXPECT_EQ(sheet.StringGrid1.Cells(2, row), "151725") << row;
    }
    // Rows 7 and 9 are checked apart because zero has another form there: one decimal for the
    // half-seconds, six digits for the password.
    for (int row : {1, 2, 3, 4, 5, 6, 8}) {
        EXPECT_EQ(sheet.StringGrid2.Cells(1, row), "0") << row;
    }
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 7), "0.0");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 9), "000000");
    for (int box = 1; box <= 8; ++box) {
        EXPECT_FALSE(sheet.Checked(box)) << box;
    }
}

TEST(LoadImage, WritesEveryValueInItsOrderAndNothingElse) {
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.SetBand(Band::HF);
    // These two calls set the remembered cells, (2,4) and row 6, to values that the checks at the
    // end can recognise.
    sheet.StringGrid1GetEditMask(2, 4);
    sheet.StringGrid2GetEditMask(1, 6);
    // Starts after the setup, so FormCreate, the band and the edit masks leave nothing in the log.
    SheetWriteLog log(sheet);
    LoadImage(sheet, TParamImage{});

    std::vector<std::string> expected;
    for (int row = 1; row <= 6; ++row) {
        expected.push_back(SheetWriteLog::Cell(1, 1, row));
        expected.push_back(SheetWriteLog::Cell(1, 2, row));
    }
    // Row 8 comes before 6 and 7, and the password in row 9 is written last, after the boxes. A
    // change to this order in LoadImage fails the test even if the final sheet is the same.
    for (int row : {1, 2, 3, 4, 5, 8, 6, 7}) {
        expected.push_back(SheetWriteLog::Cell(2, 1, row));
    }
    for (int box = 1; box <= 8; ++box) {
        // A zero image has no box to check, yet eight box writes are expected: clear bits are
        // written too.
        expected.push_back("box" + std::to_string(box));
    }
    expected.push_back(SheetWriteLog::Cell(2, 1, 9));
    EXPECT_EQ(log.writes, expected);

    // Headings, the band and the remembered cells are left as they were.
    EXPECT_EQ(sheet.StringGrid1.Cells(0, 0), "ЧАСТОТА");
    EXPECT_EQ(sheet.StringGrid2.Cells(0, 7), "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C");
    EXPECT_TRUE(sheet.RadioButton2Checked());
    EXPECT_EQ(sheet.EditedFreqCol, 2);
    EXPECT_EQ(sheet.EditedFreqRow, 4);
    EXPECT_EQ(sheet.EditedSettingsRow, 6);
}

TEST(LoadImage, EachFieldGoesToItsCell) {
    TParamImage image;
    // Codes 100 to 111, one per channel byte, so that two exchanged cells cannot go unnoticed.
    for (std::size_t i = 0; i < 12; ++i) {
        image[i] = static_cast<std::uint8_t>(100 + i);
    }
    // Pairs of image offset and StringGrid2 row. Row 7 is left out because its byte is halved, not
    // shown as a plain number.
    const std::uint8_t settings[][2] = {{15, 1}, {16, 2}, {17, 3}, {19, 4},
                                        {20, 5}, {27, 6}, {22, 8}};
    for (const auto& [offset, row] : settings) {
        // 201 to 208: different for each row and still within a byte.
        image[offset] = static_cast<std::uint8_t>(200 + row);
    }
    image[28] = 7;

    ParamSheet sheet;
    LoadImage(sheet, image);
    for (std::size_t i = 0; i < 12; ++i) {
        const int col = 1 + static_cast<int>(i % 2);
        const int row = 1 + static_cast<int>(i / 2);
        // Even offsets are column 1, odd ones column 2. Offset 5 is column 2, row 3, and shows
        // 151725 + 25 * 105 = 154350.
        EXPECT_EQ(sheet.StringGrid1.Cells(col, row),
                  std::to_string(151725 + 25 * (100 + static_cast<int>(i))))
            << "offset " << i;
    }
    for (const auto& [offset, row] : settings) {
        EXPECT_EQ(sheet.StringGrid2.Cells(1, row), std::to_string(200 + row)) << int{offset};
    }
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 7), "3.5");
}

// Codes above 170 are not clamped: 171 continues the 25 kHz steps with 156000. Offset 11 is the
// last channel byte, cell (2,6).
TEST(LoadImage, ChannelBytesAboveTheSheetsRangeLoadAsTheyAre) {
    const struct {
        std::uint8_t code;
        const char* text;
    } rows[] = {{0, "151725"}, {4, "151825"}, {170, "155975"}, {171, "156000"}, {255, "158100"}};
    for (const auto& r : rows) {
        TParamImage image;
        image[11] = r.code;
        ParamSheet sheet;
        LoadImage(sheet, image);
        EXPECT_EQ(sheet.StringGrid1.Cells(2, 6), r.text);
    }
}

TEST(LoadImage, EveryChannelByteGivesSixDigitsOnThe25KHzGrid) {
    // One step below the grid, so that code 0 passes the same "previous + 25" check as the others.
    int previous = 151725 - 25;
    for (int code = 0; code <= 255; ++code) {
        TParamImage image;
        image[0] = static_cast<std::uint8_t>(code);
        ParamSheet sheet;
        LoadImage(sheet, image);
        const std::string& text = sheet.StringGrid1.Cells(1, 1);
        // The form is asserted before std::stoi, which throws on a text without a leading number.
        ASSERT_EQ(text.size(), 6u) << code;
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << code;
        EXPECT_EQ(std::stoi(text), previous + 25) << code;
        previous = std::stoi(text);
    }
    // Code 255 ends the grid at 151725 + 255 * 25.
    EXPECT_EQ(previous, 158100);
}

// The byte is halved and shown with one decimal even for whole seconds: 20 gives "10.0", 255 gives
// "127.5".
TEST(LoadImage, HalfSecondsWithOneDecimal) {
    const struct {
        std::uint8_t byte;
        const char* text;
    } rows[] = {{0, "0.0"}, {1, "0.5"}, {3, "1.5"}, {20, "10.0"}, {30, "15.0"}, {255, "127.5"}};
    for (const auto& r : rows) {
        TParamImage image;
        image[28] = r.byte;
        ParamSheet sheet;
        LoadImage(sheet, image);
        EXPECT_EQ(sheet.StringGrid2.Cells(1, 7), r.text) << int{r.byte};
    }
}

struct MaskRow {
    const char* name;
    // Bytes for offsets 18 and 21. Just their low four bits reach the boxes.
    std::uint8_t tx, rx;
    const char* boxes;  // CheckBox1..8, 'x' = checked
};

class ToneMasks : public ::testing::TestWithParam<MaskRow> {};

// Runs each mask pair on a sheet with all boxes clear and on one with all checked, so the result
// cannot depend on what was there before.
TEST_P(ToneMasks, SetAndClearTheBoxes) {
    const MaskRow& r = GetParam();
    TParamImage image;
    image[18] = r.tx;
    image[21] = r.rx;
    for (const bool before : {false, true}) {  // every box is written, set or clear
        ParamSheet sheet;
        for (int box = 1; box <= 8; ++box) {
            sheet.SetChecked(box, before);
        }
        LoadImage(sheet, image);
        std::string boxes;
        for (int box = 1; box <= 8; ++box) {
            boxes += sheet.Checked(box) ? 'x' : '.';
        }
        EXPECT_EQ(boxes, r.boxes);
    }
}

// 0x0A is 8 + 2, boxes 1 and 3; 0x09 is 1 + 8, boxes 5 and 8. In 0xF4 the high nibble drops out
// and 4 leaves box 2.
INSTANTIATE_TEST_SUITE_P(Masks, ToneMasks,
                         ::testing::Values(MaskRow{"Tx08IsCheckBox1", 0x08, 0, "x......."},
                                           MaskRow{"Tx01IsCheckBox4", 0x01, 0, "...x...."},
                                           MaskRow{"Rx01IsCheckBox5", 0, 0x01, "....x..."},
                                           MaskRow{"Rx08IsCheckBox8", 0, 0x08, ".......x"},
                                           MaskRow{"Tx0AAndRx09", 0x0A, 0x09, "x.x.x..x"},
                                           MaskRow{"HighBitsIgnored", 0xF0, 0xF0, "........"},
                                           MaskRow{"HighBitsBesideLowOnes", 0xF4, 0x92, ".x...x.."},
                                           MaskRow{"AllBits", 0xFF, 0xFF, "xxxxxxxx"}),
                         test::RowName());

struct PasswordRow {
    const char* name;
    // Listed from 14 down to 12, the order in which the bytes appear in the text.
    std::uint8_t at14, at13, at12;
    const char* text;
};

class PasswordCell : public ::testing::TestWithParam<PasswordRow> {};

TEST_P(PasswordCell, IsAlwaysSixCharacters) {
    const PasswordRow& r = GetParam();
    TParamImage image;
    image[14] = r.at14;
    image[13] = r.at13;
    image[12] = r.at12;
    ParamSheet sheet;
    LoadImage(sheet, image);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 9), r.text);
}

// A nibble above 9 shows as "1", whichever half it is in: 0x3C gives "31", 0xB9 gives "19". The
// text therefore stays six digits long even for bytes that are not packed BCD.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PasswordCell,
    ::testing::Values(PasswordRow{"TextOrderFrom14Down", 0x12, 0x34, 0x56, "123456"},
                      PasswordRow{"HighNibbleZeroKeepsItsZero", 0x05, 0x00, 0x09, "050009"},
                      PasswordRow{"HighNibble3Low12", 0x3C, 0x00, 0x00, "310000"},
                      PasswordRow{"AllFs", 0xFF, 0xFF, 0xFF, "111111"},
                      PasswordRow{"LowNibbleAbove9", 0x0A, 0x0B, 0x0F, "010101"},
                      PasswordRow{"HighNibbleAbove9", 0xA0, 0xB9, 0x99, "101999"}),
    test::RowName());

TEST(LoadImage, IgnoresChecksumsAndFixedBytes) {
    TParamImage image;
    image[0] = 3;
    image[15] = 2;
    // Copied after the two values are set, so the images differ just in the checksums and the
    // fixed bytes changed below.
    TParamImage oddImage = image;
    oddImage[23] = 0x55;
    oddImage[24] = 0;
    oddImage[25] = 0xFF;
    oddImage[26] = 1;
    oddImage[29] = 0x77;
    ParamSheet plain;
    ParamSheet odd;
    LoadImage(plain, image);
    LoadImage(odd, oddImage);
    // Equal texts show that a wrong checksum neither stops the load nor changes a value.
    EXPECT_EQ(test::ValueTexts(odd), test::ValueTexts(plain));
}

}  // namespace
}  // namespace de4
