// FormCreate's headings and titles, and the sheet as it stands at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet/ParamSheet.h"
#include "sheet/SheetTesting.h"
#include "text/TextRules.h"

namespace de4 {
namespace {

using test::SheetWriteLog;

// Runs FormCreate on a new ParamSheet and compares both grids with one table of expected cells.
// The table gives the text of each heading, the order of the writes and the cells searched for
// Latin letters, so a changed heading has to be changed there too. The last test looks at what
// FormCreate leaves alone: value cells, check boxes, band buttons and remembered cells.
struct HeadingCell {
    int grid;  // 1 = StringGrid1, 2 = StringGrid2
    int col;
    int row;
    const char* text;
};

// In the order FormCreate writes them.
const HeadingCell kHeadings[] = {
    {1, 0, 1, "КАНАЛ 1"},
    {1, 0, 2, "КАНАЛ 2"},
    {1, 0, 3, "КАНАЛ 3"},
    {1, 0, 4, " КАНАЛ 4"},
    {1, 0, 5, " КАНАЛ 5"},
    {1, 0, 6, " КАНАЛ 6"},
    {2, 0, 0, "НАЗВА"},
    {2, 1, 0, "ЗНАЧЕННЯ"},
    {2, 0, 1, "РІВЕНЬ ПШ ,0..7"},
    {2, 0, 2, "РІВЕНЬ ПОТУЖНОСТІ,0..7"},
    {2, 0, 3, "РІВЕНЬ ГУЧНОСТІ,0..7"},
    {2, 0, 4, "НОМЕР ОК,1..6, 0-БЕЗ ОК"},
    {2, 0, 5, "ЧАС ПРМ,1..19,\xD0\xA1"},                  // Cyrillic С, U+0421
    {2, 0, 6, "ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,\xD0\xA1"},  // Cyrillic С
    {2, 0, 7, "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C"},          // Latin C, U+0043
    {2, 0, 8, "КІЛЬКІСТЬ КАНАЛІВ,1..170"},
    {2, 0, 9, "ПАРОЛЬ"},
    {1, 1, 0, "ПРИЙОМУ"},
    {1, 2, 0, "ПЕРЕДАЧІ"},
    {1, 0, 0, "ЧАСТОТА"},
};

const TStringGrid& Grid(const ParamSheet& sheet, int grid) {
    return grid == 1 ? sheet.StringGrid1 : sheet.StringGrid2;
}

TEST(FormCreate, WritesEveryHeadingAndTitleExactlyAndInOrder) {
    ParamSheet sheet;
    std::vector<std::string> expectedWrites;
    {
        // The log has to exist before FormCreate runs, or the writes would go unrecorded.
        // Comparing the whole list at the end catches an extra, a missing or a reordered write.
        SheetWriteLog log(sheet);
        sheet.FormCreate();
        for (const HeadingCell& h : kHeadings) {
            SCOPED_TRACE(h.text);
            EXPECT_EQ(Grid(sheet, h.grid).Cells(h.col, h.row), h.text);
            expectedWrites.push_back(SheetWriteLog::Cell(h.grid, h.col, h.row));
        }
        // Nothing but these cells: no value cell, check box or band.
        EXPECT_EQ(log.writes, expectedWrites);
    }
}

TEST(FormCreate, TitlesKeepTheirLookalikeLettersAndBlanks) {
    ParamSheet sheet;
    sheet.FormCreate();
    const std::string& row7 = sheet.StringGrid2.Cells(0, 7);
    EXPECT_EQ(row7.back(), 'C');
    EXPECT_NE(row7, "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,\xD0\xA1");
    for (int row : {5, 6}) {
        const std::string& title = sheet.StringGrid2.Cells(0, row);
        // A Cyrillic letter takes two bytes in UTF-8, so the last two bytes are compared here,
        // while the Latin C of row 7 is a single byte.
        EXPECT_EQ(title.substr(title.size() - 2), "\xD0\xA1") << "row " << row;
    }
    // The row 7 C is the only Latin letter anywhere in the headings: every І, О, К and С
    // elsewhere is Cyrillic.
    int latinLetters = 0;
    for (const HeadingCell& h : kHeadings) {
        for (char c : Grid(sheet, h.grid).Cells(h.col, h.row)) {
            // Counting by byte works because the bytes of a Cyrillic letter are all 0x80 or above
            // and never fall into the ASCII ranges.
            latinLetters += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }
    }
    EXPECT_EQ(latinLetters, 1);

    // Both sides count bytes: eight Cyrillic letters and one blank make 17.
    EXPECT_EQ(sheet.StringGrid2.Cells(0, 1).find(" ,"), std::string("РІВЕНЬ ПШ").size());
    EXPECT_EQ(sheet.StringGrid1.Cells(0, 3).front(), '\xD0');  // "К", no blank
    EXPECT_EQ(sheet.StringGrid1.Cells(0, 4).front(), ' ');
}

TEST(SheetAtStart, IsEmptyClearAndVhf) {
    ParamSheet sheet;
    sheet.FormCreate();
    for (int row = 1; row <= 9; ++row) {
        EXPECT_EQ(sheet.StringGrid2.Cells(1, row), "") << "settings row " << row;
        EXPECT_EQ(TextToInt(sheet.StringGrid2.Cells(1, row)), 0);
    }
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 2; ++col) {
            EXPECT_EQ(sheet.StringGrid1.Cells(col, row), "") << col << "," << row;
        }
    }
    for (int box = 1; box <= 8; ++box) {
        EXPECT_FALSE(sheet.Checked(box)) << "box " << box;
    }
    EXPECT_TRUE(sheet.RadioButton1Checked());
    EXPECT_FALSE(sheet.RadioButton2Checked());
    // Row 0 and cell (0,0) are headings, so these zeros mean that no editor has been opened yet.
    EXPECT_EQ(sheet.EditedSettingsRow, 0);
    EXPECT_EQ(sheet.EditedFreqCol, 0);
    EXPECT_EQ(sheet.EditedFreqRow, 0);
}

}  // namespace
}  // namespace de4
