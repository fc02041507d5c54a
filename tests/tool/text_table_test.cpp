// The tool's table printer on its own: widths in characters as shown, alignment, and the
// blanks it leaves out.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "tool/TextTable.h"

namespace de4 {
namespace {

using tool::TextTable;

struct TableCase {
    const char* name;
    QString indent;
    std::vector<qsizetype> right;  // right-aligned columns
    std::vector<QStringList> rows;
    const char* text;  // what is printed, UTF-8
};

class TextTableCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(TextTableCases, PrintsTheRowsInColumns) {
    const TableCase& c = GetParam();
    TextTable table(c.indent);
    for (const qsizetype column : c.right) {
        table.AlignRight(column);
    }
    for (const QStringList& row : c.rows) {
        table.Add(row);
    }
    EXPECT_EQ(table.Text().toStdString(), std::string(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextTableCases,
    ::testing::Values(
        // Two bytes a letter in UTF-8, one column each on the terminal.
        TableCase{
            "CyrillicCells",
            "  ",
            {},
            {{"field", "A", "B"}, {"РІВЕНЬ ПШ ,0..7", "3", "5"}, {"ПАРОЛЬ", "******", "******"}},
            "  field            A       B\n"
            "  РІВЕНЬ ПШ ,0..7  3       5\n"
            "  ПАРОЛЬ           ******  ******\n"},
        // "й" written as "и" and a combining breve is one character on the screen.
        TableCase{"CombiningAccent",
                  "",
                  {},
                  {{"\u0438\u0306", "x"}, {"ab", "y"}},
                  "\u0438\u0306   x\n"
                  "ab  y\n"},
        TableCase{"CellWiderThanItsHeader",
                  "",
                  {},
                  {{"label", "result"}, {"station seven", "done"}, {"8", "failed: no echo"}},
                  "label          result\n"
                  "station seven  done\n"
                  "8              failed: no echo\n"},
        // An empty cell keeps its column; an empty last cell leaves no blanks behind.
        TableCase{"EmptyCells",
                  "  ",
                  {},
                  {{"/dev/ttyS0", "", "serial 42", ""}, {"/dev/ttyUSB0", "FTDI", "", "busy"}},
                  "  /dev/ttyS0          serial 42\n"
                  "  /dev/ttyUSB0  FTDI             busy\n"},
        TableCase{"RightAlignedNumbers",
                  " ",
                  {0},
                  {{"0", "the job succeeded"}, {"10", "bytes refused"}, {"74", "output"}},
                  "  0  the job succeeded\n"
                  " 10  bytes refused\n"
                  " 74  output\n"},
        // A right-aligned last column is padded on its left like any other.
        TableCase{"RightAlignedLastColumn",
                  "",
                  {1},
                  {{"Offset", "Hex"}, {"КАНАЛ", "0x0A"}},
                  "Offset   Hex\n"
                  "КАНАЛ   0x0A\n"},
        TableCase{
            "RowsOfDifferentLength",
            "  ",
            {},
            {{"КІЛЬКІСТЬ КАНАЛІВ,1..170", "6", "(hidden in the КХ layout)"}, {"ПАРОЛЬ", "250417"}},
            "  КІЛЬКІСТЬ КАНАЛІВ,1..170  6       (hidden in the КХ layout)\n"
            "  ПАРОЛЬ                    250417\n"},
        TableCase{"NoRows", "  ", {}, {}, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace de4
