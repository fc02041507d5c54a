// The layout's worked example and the empty sheet, byte for byte.
#include <gtest/gtest.h>

#include "image/Codec.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

// Fills the image from offset 0; offsets past the end of the list keep their initial value. The
// list must not be longer than the image.
TParamImage Bytes(std::initializer_list<int> values) {
    TParamImage image;
    std::size_t i = 0;
    for (int v : values) {
        image[i++] = static_cast<std::uint8_t>(v);
    }
    return image;
}

TEST(WorkedExample, GivesTheDocumentedImageAndCutsRows6And8) {
    ParamSheet sheet;
    sheet.FormCreate();
    const char* channels[6][2] = {{"151725", "151725"}, {"151825", "151825"}, {"152000", "152025"},
                                  {"153400", "153400"}, {"155000", "155000"}, {"155975", "155975"}};
    for (int row = 1; row <= 6; ++row) {
        sheet.StringGrid1.SetCells(1, row, channels[row - 1][0]);
        sheet.StringGrid1.SetCells(2, row, channels[row - 1][1]);
    }
    const char* settings[8] = {"3", "7", "5", "2", "10", "60 ", "3 ", "6  "};
    for (int row = 1; row <= 8; ++row) {
        sheet.StringGrid2.SetCells(1, row, settings[row - 1]);
    }
    sheet.SetChecked(1, true);
    sheet.SetChecked(3, true);
    sheet.SetChecked(5, true);
    sheet.SetChecked(8, true);

    // 152025 gives 300 / 25 = 0x0C. Boxes 1 and 3 make 0x0A, boxes 5 and 8 make 0x09. The first 23
    // bytes add up to 819, which leaves 0x33; the second block adds up to 10 + 20 + 30 + 60 + 6 =
    // 0x7E.
    const TParamImage expected = Bytes(
        {0x00, 0x00, 0x04, 0x04, 0x0B, 0x0C, 0x43, 0x43, 0x83, 0x83, 0xAA, 0xAA, 0x00, 0x00, 0x00,
         0x03, 0x07, 0x05, 0x0A, 0x02, 0x0A, 0x09, 0x06, 0x33, 0x0A, 0x14, 0x1E, 0x3C, 0x06, 0x7E});
    EXPECT_THAT(BuildImage(sheet), test::SameImage(expected));
    // Checked after the build, which makes these cuts. Row 7 keeps its blank.
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 6), "60");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 8), "6");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 5), "10");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 7), "3 ");
    // A second build finds the rows already cut and gives the same bytes.
    EXPECT_THAT(BuildImage(sheet), test::SameImage(expected));
}

TEST(WorkedExample, EmptySheetGivesTwelve4BAndTheTwoChecksums) {
    ParamSheet sheet;
    sheet.FormCreate();
    TParamImage expected;
    // An empty channel cell counts as frequency 0, which gives 0x4B and not 0.
    for (std::size_t i = 0; i < 12; ++i) {
        expected[i] = 0x4B;
    }
    // Twelve times 75 is 900, and 900 - 3 * 256 = 132 = 0x84; the empty settings add nothing.
    expected[23] = 0x84;
    expected[24] = 0x0A;
    expected[25] = 0x14;
    expected[26] = 0x1E;
    // Just the fixed bytes count here: 10 + 20 + 30 = 60.
    expected[29] = 0x3C;
    EXPECT_THAT(BuildImage(sheet), test::SameImage(expected));
}

}  // namespace
}  // namespace de4
