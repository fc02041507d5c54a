// The edit masks, the remembered cells and the range checks that wipe bad values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/Codec.h"
#include "sheet/ParamSheet.h"
#include "sheet/SheetTesting.h"

namespace de4 {
namespace {

using test::SheetWriteLog;

// Plays the grid events of a user against a ParamSheet. A mask request remembers the cell being
// edited, and the next select event checks that remembered cell: a bad setting becomes empty, a
// bad frequency becomes three blanks. ValidateSettings runs the same checks by index, where 1 to 8
// are settings rows, 9 does nothing and 10 is the remembered frequency cell. The tests therefore
// have to request a mask before they expect a move to wipe anything.
class Validation : public ::testing::Test {
  protected:
    void SetUp() override { sheet.FormCreate(); }

    // The user opens an editor on a settings row, leaves `text` in it and moves on.
    void EditSettingsAndMove(int row, const std::string& text) {
        // The mask request must come before the move, because it sets EditedSettingsRow. Without
        // it the remembered row would still be 0 and the move would check nothing.
        sheet.StringGrid2GetEditMask(1, row);
        sheet.StringGrid2.SetCells(1, row, text);
        bool canSelect = true;
        // The move goes one row down, and from row 9 back to row 1. The target does not matter to
        // the check, which looks at the remembered row.
        sheet.StringGrid2SelectCell(1, row == 9 ? 1 : row + 1, canSelect);
        EXPECT_TRUE(canSelect);
    }

    void EditChannelAndMove(int col, int row, const std::string& text) {
        sheet.StringGrid1GetEditMask(col, row);
        sheet.StringGrid1.SetCells(col, row, text);
        bool canSelect = true;
        // The target is (1,1) even when that is the cell just edited, since the check goes by the
        // remembered cell and not by the one moved to.
        sheet.StringGrid1SelectCell(1, 1, canSelect);
        EXPECT_TRUE(canSelect);
    }

    ParamSheet sheet;
};

// ---- settings rows --------------------------------------------------------------------

struct SettingsRow {
    const char* name;
    int row;
    const char* text;
    bool kept;
};

// Each table row runs through both tests below, so the check on a move and the full check have to
// agree on every limit.
class SettingsLimits : public Validation, public ::testing::WithParamInterface<SettingsRow> {};

TEST_P(SettingsLimits, OnAMoveAfterEditing) {
    const SettingsRow& r = GetParam();
    EditSettingsAndMove(r.row, r.text);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, r.row), r.kept ? r.text : "");
}

TEST_P(SettingsLimits, InTheFullCheck) {
    const SettingsRow& r = GetParam();
    sheet.StringGrid2.SetCells(1, r.row, r.text);
    // No editor is opened in this test, so the full check cannot lean on a remembered row. Index
    // 10 then meets the heading cell (0,0), which passes.
    sheet.ValidateSettings(1, 10);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, r.row), r.kept ? r.text : "");
}

// The limits are tried on both sides, such as 19 and 20 in row 5. Text that is not a whole number
// in range, such as "7.5" or 2147483648, reads as 0, and 0 passes in each checked row, so the text
// stays as typed. Leading blanks are skipped instead: "  9" reads as 9 and is wiped from row 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsLimits,
    ::testing::Values(
        SettingsRow{"Row1Top7Stays", 1, "7", true}, SettingsRow{"Row1Over8Wiped", 1, "8", false},
        SettingsRow{"Row1Zero", 1, "0", true},
        // Rows 1 to 3 are the only ones with a lower limit.
        SettingsRow{"Row1NegativeWiped", 1, "-1", false},
        SettingsRow{"Row1LeadingBlanksStillRead", 1, "  9", false},
        SettingsRow{"Row2Over8Wiped", 2, "8", false},
        SettingsRow{"Row3NegativeWiped", 3, "-1", false},
        SettingsRow{"Row4Over7Wiped", 4, "7", false}, SettingsRow{"Row4Top6Stays", 4, "6", true},
        SettingsRow{"Row4ZeroStays", 4, "0", true}, SettingsRow{"Row4NegativeStays", 4, "-5", true},
        SettingsRow{"Row5Over20Wiped", 5, "20", false},
        SettingsRow{"Row5Top19Stays", 5, "19", true}, SettingsRow{"Row5ZeroStays", 5, "0", true},
        // One digit typed into "99": the trailing blank makes it read as 0.
        SettingsRow{"Row5DigitAndBlankStaysAsTyped", 5, "5 ", true},
        SettingsRow{"Row6Over128Wiped", 6, "128", false},
        SettingsRow{"Row6Top127Stays", 6, "127", true},
        SettingsRow{"Row7Over16Wiped", 7, "16", false},
        SettingsRow{"Row7Top15Stays", 7, "15", true},
        SettingsRow{"Row7Loaded7Point5ReadsAsZero", 7, "7.5", true},
        SettingsRow{"Row8Over171Wiped", 8, "171", false},
        SettingsRow{"Row8Top170Stays", 8, "170", true},
        SettingsRow{"Row8BeyondInt32ReadsAsZero", 8, "2147483648", true},
        SettingsRow{"Row9NeverChecked", 9, "999999", true},
        SettingsRow{"Row9EvenNonsenseStays", 9, "-99", true}),
    test::RowName());

TEST_F(Validation, AMoveChecksOnlyTheLastEditedRow) {
    sheet.StringGrid2.SetCells(1, 1, "8");
    sheet.StringGrid2.SetCells(1, 2, "8");
    bool canSelect = true;
    // No editor opened yet: the remembered row is 0 and the move checks nothing.
    sheet.StringGrid2SelectCell(1, 3, canSelect);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 1), "8");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 2), "8");

    // Opening the editor is enough to have the row checked, even though its text was set earlier.
    // Row 1 holds the same bad 8 and keeps it.
    sheet.StringGrid2GetEditMask(1, 2);
    sheet.StringGrid2SelectCell(1, 5, canSelect);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 1), "8");
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 2), "");

    // The row stays remembered after the move: a value put back is wiped at the next one.
    sheet.StringGrid2.SetCells(1, 2, "9");
    sheet.StringGrid2SelectCell(1, 7, canSelect);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 2), "");
    EXPECT_TRUE(canSelect);
}

// ---- the remembered channel cell ------------------------------------------------------

struct FrequencyRow {
    const char* name;
    int col;
    int row;
    const char* text;
    bool kept;  // otherwise the cell becomes three blanks
};

class FrequencyCheck : public Validation, public ::testing::WithParamInterface<FrequencyRow> {};

// A frequency has to lie between 151725 and 155975 and be a multiple of 25. 151730 is in range but
// leaves a remainder of 5, while 156000 is a multiple of 25 and fails on the range alone. Text
// that reads as 0, such as an empty cell, falls below the range and is wiped as well.
TEST_P(FrequencyCheck, WipesAllButTheChannelGrid) {
    const FrequencyRow& r = GetParam();
    EditChannelAndMove(r.col, r.row, r.text);
    EXPECT_EQ(sheet.StringGrid1.Cells(r.col, r.row), r.kept ? r.text : "   ");
}

// In column 0 only the step test counts: 100 is a multiple of 25 and stays, 13 is not and goes. A
// channel title reads as 0, which is also a multiple of 25, and so survives.
INSTANTIATE_TEST_SUITE_P(
    Cells, FrequencyCheck,
    ::testing::Values(FrequencyRow{"Bottom151725Stays", 1, 1, "151725", true},
                      FrequencyRow{"Top155975Stays", 2, 6, "155975", true},
                      FrequencyRow{"OnTheGridStays", 2, 3, "153400", true},
                      FrequencyRow{"Above155976Wiped", 1, 2, "155976", false},
                      FrequencyRow{"OneStepAboveTopWiped", 1, 2, "156000", false},
                      FrequencyRow{"Below151700Wiped", 2, 2, "151700", false},
                      FrequencyRow{"OffTheStep151730Wiped", 1, 4, "151730", false},
                      FrequencyRow{"FiveDigitsAndBlankWiped", 1, 5, "15172 ", false},
                      FrequencyRow{"EmptyWiped", 2, 1, "", false},
                      FrequencyRow{"ThreeBlanksWrittenAgain", 2, 1, "   ", false},
                      FrequencyRow{"Loaded158100Wiped", 2, 6, "158100", false},
                      // Only the first six characters are read.
                      FrequencyRow{"SeventhCharacterIgnored", 1, 1, "151725x", true},
                      // Column 0: the range test is skipped, the step test is not.
                      FrequencyRow{"ColumnZeroTitleUntouched", 0, 4, " КАНАЛ 4", true},
                      FrequencyRow{"ColumnZeroSkipsTheRangeTest", 0, 1, "100", true},
                      FrequencyRow{"ColumnZeroStillStepTested", 0, 1, "13", false}),
    test::RowName());

TEST_F(Validation, HeadingIsTheRememberedCellUntilAnEditorOpens) {
    // Started after SetUp, so the headings written by FormCreate are not in the log and an empty
    // list means that the checks wrote nothing.
    SheetWriteLog log(sheet);
    bool canSelect = true;
    sheet.StringGrid1SelectCell(2, 3, canSelect);
    sheet.ValidateSettings(1, 10);
    EXPECT_EQ(sheet.StringGrid1.Cells(0, 0), "ЧАСТОТА");
    EXPECT_TRUE(log.writes.empty());  // the fresh sheet passes every check
}

TEST_F(Validation, OnlyTheRememberedChannelCellIsChecked) {
    sheet.StringGrid1.SetCells(1, 1, "151730");
    sheet.StringGrid1.SetCells(2, 3, "151730");
    sheet.StringGrid1GetEditMask(2, 3);
    bool canSelect = true;
    sheet.StringGrid1SelectCell(1, 1, canSelect);
    EXPECT_EQ(sheet.StringGrid1.Cells(2, 3), "   ");
    EXPECT_EQ(sheet.StringGrid1.Cells(1, 1), "151730");

    // Loading an image keeps the remembered cell: its loaded 158100 is wiped at the next
    // move, the other loaded cells are not checked.
    TParamImage image;
    // Both offsets follow (row - 1) * 2 + (col - 1), which gives 2 * 2 + 1 = 5 for cell (2,3). The
    // code 255 shows as 151725 + 255 * 25 = 158100, a multiple of 25 that lies above the range.
    image[5] = 255;  // Channels[3].TxCode, cell (2,3)
    image[0] = 255;  // Channels[1].RxCode, cell (1,1)
    LoadImage(sheet, image);
    EXPECT_EQ(sheet.EditedFreqCol, 2);
    EXPECT_EQ(sheet.EditedFreqRow, 3);
    sheet.StringGrid1SelectCell(2, 2, canSelect);
    EXPECT_EQ(sheet.StringGrid1.Cells(2, 3), "   ");
    EXPECT_EQ(sheet.StringGrid1.Cells(1, 1), "158100");
    EXPECT_TRUE(canSelect);
}

// ---- ValidateSettings' index range ----------------------------------------------------

struct RangeRow {
    const char* name;
    std::int16_t first;
    std::int16_t last;
    std::vector<std::string> writes;
};

// G2 entries are settings cells and the G1 entry is the remembered frequency cell. The frequency
// comes last because its index is 10, and row 9 has no entry because it is not checked.
const std::vector<std::string> kAllWrites = {"G2(1,1)", "G2(1,2)", "G2(1,3)", "G2(1,4)", "G2(1,5)",
                                             "G2(1,6)", "G2(1,7)", "G2(1,8)", "G1(1,1)"};

class IndexRange : public Validation, public ::testing::WithParamInterface<RangeRow> {};

TEST_P(IndexRange, RunsTheChecksInAscendingOrder) {
    // Every settings row 1 to 8 and the remembered channel cell hold a failing value.
    const char* failing[] = {"", "8", "8", "8", "7", "20", "128", "16", "171", "999999"};
    // The empty string at index 0 only makes the index equal the row number. Row 9 gets a value
    // too, so that a write to it would show up in the log.
    for (int row = 1; row <= 9; ++row) {
        sheet.StringGrid2.SetCells(1, row, failing[row]);
    }
    // Index 10 checks whichever cell was remembered last, so (1,1) has to be requested here for
    // G1(1,1) to appear in the log.
    sheet.StringGrid1GetEditMask(1, 1);
    sheet.StringGrid1.SetCells(1, 1, "151730");

    // The log starts only now, or the failing values set above would be recorded along with the
    // wipes.
    SheetWriteLog log(sheet);
    sheet.ValidateSettings(GetParam().first, GetParam().last);
    EXPECT_EQ(log.writes, GetParam().writes);
}

// Indexes outside 1 to 10 are passed over without a write. The widest range also guards the loop:
// a 16-bit counter can never go beyond INT16_MAX, so a plain count up to `last` in that type would
// not end.
INSTANTIATE_TEST_SUITE_P(
    Calls, IndexRange,
    ::testing::Values(RangeRow{"Whole", 1, 10, kAllWrites},
                      RangeRow{"WidestRangeSameAsWhole", INT16_MIN, INT16_MAX, kAllWrites},
                      RangeRow{"FirstAboveLastDoesNothing", 5, 3, {}},
                      RangeRow{"ZeroDoesNothing", 0, 0, {}},
                      RangeRow{"PasswordRowDoesNothing", 9, 9, {}},
                      RangeRow{"AboveTenDoesNothing", 11, 300, {}},
                      RangeRow{"NegativeDoesNothing", -7, 0, {}},
                      RangeRow{"TenIsOnlyTheFrequency", 10, 10, {"G1(1,1)"}},
                      RangeRow{"OneRow", 3, 3, {"G2(1,3)"}},
                      RangeRow{"Rows6To9", 6, 9, {"G2(1,6)", "G2(1,7)", "G2(1,8)"}}),
    test::RowName());

TEST_F(Validation, HiddenRowsAreCheckedInTheHfBand) {
    // The band does not switch off any check: 171 is still above the 170 of row 8, and 151730 is
    // still off the step of 25.
    sheet.SetBand(Band::HF);
    sheet.StringGrid2.SetCells(1, 8, "171");
    sheet.StringGrid1GetEditMask(2, 5);
    sheet.StringGrid1.SetCells(2, 5, "151730");
    sheet.ValidateSettings(1, 10);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 8), "");
    EXPECT_EQ(sheet.StringGrid1.Cells(2, 5), "   ");
}

// ---- edit masks -----------------------------------------------------------------------

TEST_F(Validation, SettingsMaskPerRow) {
    const struct {
        std::int32_t row;
        const char* mask;
    } rows[] = {{-1, ""},  {0, ""},    {1, "9"},  {2, "9"},   {3, "9"},      {4, "9"},
                {5, "99"}, {6, "999"}, {7, "99"}, {8, "999"}, {9, "999999"}, {10, ""}};
    // A mask limits the length and the kind of characters, not the value: "9" lets an 8 into row 1
    // and "99" lets a 20 into row 5. That is why the range checks are needed as well.
    for (const auto& r : rows) {
        EXPECT_EQ(sheet.StringGrid2GetEditMask(1, r.row), r.mask) << "row " << r.row;
        // Remembered for every row, settings row or not.
        EXPECT_EQ(sheet.EditedSettingsRow, r.row);
    }
    // Naming std::pair once fixes the element type of the list, and the other braces are converted
    // to it.
    for (auto [col, row] : {std::pair{1, 1}, {2, 6}, {0, 0}}) {
        EXPECT_EQ(sheet.StringGrid1GetEditMask(col, row), "999999");
        EXPECT_EQ(sheet.EditedFreqCol, col);
        EXPECT_EQ(sheet.EditedFreqRow, row);
    }
}

// The remembered cell is kept in 16-bit fields. 0x10005 is 65541 and leaves 5, 0x8000 turns into
// -32768 and 0xFFFF into -1.
TEST_F(Validation, MaskRequestsKeepTheLow16BitsOfTheCell) {
    const struct {
        std::int32_t passed;
        std::int16_t kept;
    } rows[] = {{0x10005, 5}, {-1, -1}, {0x8000, INT16_MIN}, {0xFFFF, -1}, {0x12340008, 8}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.passed);
        sheet.StringGrid2GetEditMask(7, r.passed);
        EXPECT_EQ(sheet.EditedSettingsRow, r.kept);
        sheet.StringGrid1GetEditMask(r.passed, r.passed + 1);
        EXPECT_EQ(sheet.EditedFreqCol, r.kept);
        // The sum is formed as an int and then cut to 16 bits, as the sheet does with the row. For
        // 0xFFFF the row passed is 0x10000, which leaves 0, the same as -1 + 1.
        EXPECT_EQ(sheet.EditedFreqRow, static_cast<std::int16_t>(r.kept + 1));
    }

    // Row 0x10005 is no settings row, so it gets no mask, but the move then checks row 5.
    EXPECT_EQ(sheet.StringGrid2GetEditMask(1, 0x10005), "");
    sheet.StringGrid2.SetCells(1, 5, "20");
    bool canSelect = true;
    sheet.StringGrid2SelectCell(1, 1, canSelect);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 5), "");

    // Likewise the channel cell (0x10001, 0x20002) is cell (1, 2).
    sheet.StringGrid1GetEditMask(0x10001, 0x20002);
    sheet.StringGrid1.SetCells(1, 2, "151730");
    sheet.StringGrid1SelectCell(1, 1, canSelect);
    EXPECT_EQ(sheet.StringGrid1.Cells(1, 2), "   ");
}

TEST_F(Validation, SelectCellNeverDecidesTheMove) {
    sheet.StringGrid2GetEditMask(1, 1);
    sheet.StringGrid2.SetCells(1, 1, "9");
    sheet.StringGrid1GetEditMask(1, 1);
    sheet.StringGrid1.SetCells(1, 1, "1");
    // Both values are tried, so a handler that set the flag either way would be caught. The wipes
    // happen in the first round; in the second the settings cell is empty and passes, while the
    // three blanks fail again and are rewritten.
    for (bool passedIn : {true, false}) {
        bool canSelect = passedIn;
        sheet.StringGrid2SelectCell(1, 2, canSelect);
        EXPECT_EQ(canSelect, passedIn);
        sheet.StringGrid1SelectCell(1, 2, canSelect);
        EXPECT_EQ(canSelect, passedIn);
    }
    EXPECT_EQ(sheet.StringGrid2.Cells(1, 1), "");  // the checks did run
    EXPECT_EQ(sheet.StringGrid1.Cells(1, 1), "   ");
}

}  // namespace
}  // namespace de4
