// Cell texts: the 255-character limit, counted in characters of UTF-8 texts, not bytes,
// and the cells outside the grids.
#include <gtest/gtest.h>

#include <string>

#include "sheet/ParamSheet.h"
#include "sheet/SheetTesting.h"
#include "text/Text.h"

namespace de4 {
namespace {

// Writes texts into both grids of a ParamSheet and reads them back, to pin down where a text is
// cut and what happens outside the grids. The table rows run through one parameterised test, with
// long inputs and expected results built by repeating a single UTF-8 character. A separate test
// uses a write log to show that writes outside the cells and boxes leave no trace.
std::string Repeat(std::string_view piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += piece;
    }
    return s;
}

struct CutRow {
    const char* name;
    std::string text;
    std::string expected;
};

class CellCut : public ::testing::TestWithParam<CutRow> {};

TEST_P(CellCut, KeepsTheFirst255Characters) {
    const CutRow& r = GetParam();
    ParamSheet sheet;
    sheet.StringGrid2.SetCells(1, 9, r.text);
    sheet.StringGrid1.SetCells(2, 6, r.text);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 9), r.expected);
    EXPECT_EQ(sheet.StringGrid1.Cells(2, 6), r.expected);
    // Counts characters, not bytes: the mixed row keeps one letter "a" and 254 two-byte letters,
    // which is 255 characters in 509 bytes.
    EXPECT_EQ(CharCount(sheet.StringGrid2.Cells(1, 9)), CharCount(r.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CellCut,
    ::testing::Values(CutRow{"Ascii300", Repeat("7", 300), Repeat("7", 255)},
                      CutRow{"Ascii255Unchanged", Repeat("7", 255), Repeat("7", 255)},
                      // 255 two-byte letters are 510 bytes and all of them stay.
                      CutRow{"Cyrillic255Unchanged", Repeat("Ж", 255), Repeat("Ж", 255)},
                      CutRow{"Cyrillic300", Repeat("Ж", 300), Repeat("Ж", 255)},
                      // A byte count would split a letter at byte 255.
                      CutRow{"MixedNeverSplitsALetter", "a" + Repeat("Ж", 300),
                             "a" + Repeat("Ж", 254)},
                      CutRow{"FourByteCharacters", Repeat("\xF0\x9F\x93\xBB", 256),
                             Repeat("\xF0\x9F\x93\xBB", 255)}),
    test::RowName());

TEST(Grid, OutsideCellsReadEmptyAndIgnoreWrites) {
    ParamSheet sheet;
    // Declared after the sheet so that it is destroyed first, since its destructor still calls the
    // sheet.
    test::SheetWriteLog log(sheet);
    for (auto [col, row] : {std::pair{-1, 1}, {3, 1}, {1, 7}, {1, -1}}) {
        sheet.StringGrid1.SetCells(col, row, "151725");
        EXPECT_EQ(sheet.StringGrid1.Cells(col, row), "");
    }
    sheet.StringGrid2.SetCells(2, 1, "7");
    sheet.StringGrid2.SetCells(1, 10, "7");
    // Boxes are numbered 1 to 8, so 0 and 9 are the nearest numbers outside.
    sheet.SetChecked(0, true);
    sheet.SetChecked(9, true);
    EXPECT_FALSE(sheet.Checked(0));
    EXPECT_FALSE(sheet.Checked(9));
    // An ignored write must not notify the observer either.
    EXPECT_TRUE(log.writes.empty());
}

}  // namespace
}  // namespace de4
