// Cell texts: the 255-character limit and the character helpers behind every
// "first six characters" and "p-th character" rule. Texts are UTF-8 and count
// characters, not bytes.
#include <gtest/gtest.h>

#include <string>

#include "sheet/ParamSheet.h"
#include "sheet/SheetTesting.h"
#include "sheet/Text.h"

namespace de4 {
namespace {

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
    TParamSheet sheet;
    sheet.StringGrid2.SetCells(1, 9, r.text);
    sheet.StringGrid1.SetCells(2, 6, r.text);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 9), r.expected);
    EXPECT_EQ(sheet.StringGrid1.Cells(2, 6), r.expected);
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
    TParamSheet sheet;
    test::SheetWriteLog log(sheet);
    for (auto [col, row] : {std::pair{-1, 1}, {3, 1}, {1, 7}, {1, -1}}) {
        sheet.StringGrid1.SetCells(col, row, "151725");
        EXPECT_EQ(sheet.StringGrid1.Cells(col, row), "");
    }
    sheet.StringGrid2.SetCells(2, 1, "7");
    sheet.StringGrid2.SetCells(1, 10, "7");
    sheet.SetChecked(0, true);
    sheet.SetChecked(9, true);
    EXPECT_FALSE(sheet.Checked(0));
    EXPECT_FALSE(sheet.Checked(9));
    EXPECT_TRUE(log.writes.empty());
}

struct CharRow {
    const char* name;
    std::string text;
    std::size_t count;
    std::size_t firstN;
    std::string firstChars;  // FirstChars(text, firstN)
    std::size_t pos;
    std::string charAt;  // CharAt(text, pos)
};

class CharHelpers : public ::testing::TestWithParam<CharRow> {};

TEST_P(CharHelpers, CountCharactersNotBytes) {
    const CharRow& r = GetParam();
    EXPECT_EQ(CharCount(r.text), r.count);
    EXPECT_EQ(FirstChars(r.text, r.firstN), r.firstChars);
    EXPECT_EQ(CharAt(r.text, r.pos), r.charAt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CharHelpers,
    ::testing::Values(CharRow{"Empty", "", 0, 6, "", 1, ""},
                      CharRow{"Digits", "151725", 6, 4, "1517", 6, "5"},
                      CharRow{"HeadingIsSevenLetters", "ЧАСТОТА", 7, 6, "ЧАСТОТ", 7, "А"},
                      CharRow{"PositionZeroIsNothing", "ПАРОЛЬ", 6, 0, "", 0, ""},
                      CharRow{"PastTheEnd", "7 ", 2, 6, "7 ", 3, ""},
                      CharRow{"MixedScripts", "1Ж 2", 4, 2, "1Ж", 3, " "},
                      // A lead byte without its continuation is one character; so is a
                      // stray continuation byte. No byte is lost or shared.
                      CharRow{"TruncatedLetter",
                              "\xD0"
                              "7",
                              2, 1, "\xD0", 2, "7"},
                      CharRow{"StrayContinuationBytes",
                              "\x80\x80"
                              "5",
                              3, 2, "\x80\x80", 3, "5"}),
    test::RowName());

}  // namespace
}  // namespace de4
