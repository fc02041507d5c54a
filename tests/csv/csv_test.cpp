// The CSV table as spreadsheets write it, and a sheet as a row of it through the cell
// rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "image/Codec.h"
#include "sheet/SheetTesting.h"

namespace de4::csv {
namespace {

// Named rows print as their name (sheet/SheetTesting.h).
using de4::PrintTo;

using Cells = std::vector<std::string>;

// One input text and the table it must parse to. The rows and lines fields run in parallel, so
// each expected row needs its own entry in lines; the test reads lines[i] with an index bounded
// only by rows.
struct TableCase {
    const char* name;
    std::string text;
    char delimiter;
    Cells header;
    std::vector<Cells> rows;
    std::vector<int> lines;  // the line each row starts on
};

class ReadsWhatSpreadsheetsWrite : public ::testing::TestWithParam<TableCase> {};

TEST_P(ReadsWhatSpreadsheetsWrite, Table) {
    const TableCase& c = GetParam();
    Table table;
    const ParseResult result = ParseTable(c.text, table);
    // Stops the test here on failure, since the checks below would otherwise compare a table that
    // was never filled properly.
    ASSERT_TRUE(result.ok) << result.error << " at line " << result.line;
    EXPECT_EQ(table.delimiter, c.delimiter);
    EXPECT_EQ(table.header.cells, c.header);
    // Must be an ASSERT: the loop indexes table.rows by the expected count, and a shorter table
    // would be read past its end.
    ASSERT_EQ(table.rows.size(), c.rows.size());
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(table.rows[i].cells, c.rows[i]) << "row " << i;
        EXPECT_EQ(table.rows[i].line, c.lines[i]) << "row " << i;
    }
}

// The byte order mark stands in a string literal of its own because a hex escape takes every hex
// digit after it, and the "a" of the header would be read as part of \xBF. Blanks go only from
// unquoted cells: 1 between blanks becomes "1", while the quoted " 2 " keeps them. A # starts a
// comment at the start of a line, but not inside a quoted cell that runs over the line end.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadsWhatSpreadsheetsWrite,
    ::testing::Values(
        TableCase{"Plain", "a,b\n1,2\n", ',', {"a", "b"}, {{"1", "2"}}, {2}},
        TableCase{"ByteOrderMarkAndCrlf",
                  "\xEF\xBB\xBF"
                  "a,b\r\n1,2\r\n3,4\r\n",
                  ',',
                  {"a", "b"},
                  {{"1", "2"}, {"3", "4"}},
                  {2, 3}},
        TableCase{"SemicolonsWithDecimalCommas",
                  "a;b\r\n2,5;x\r\n",
                  ';',
                  {"a", "b"},
                  {{"2,5", "x"}},
                  {2}},
        TableCase{"CommentsAndBlankLines",
                  "# made by hand\n\na,b\n  \n# a note\n1,2\n\n",
                  ',',
                  {"a", "b"},
                  {{"1", "2"}},
                  {6}},
        TableCase{"QuotedDelimitersQuotesAndLineBreaks",
                  "a,b\r\n\"x,y\",\"say \"\"hi\"\"\"\r\n\"two\r\n# not a comment\",3\r\n4,5\r\n",
                  ',',
                  {"a", "b"},
                  {{"x,y", "say \"hi\""}, {"two\r\n# not a comment", "3"}, {"4", "5"}},
                  {2, 3, 5}},
        TableCase{"BlanksAroundUnquotedCellsGo",
                  "a , b\n 1 ,\" 2 \"\n",
                  ',',
                  {"a", "b"},
                  {{"1", " 2 "}},
                  {2}},
        TableCase{
            "OnlyALineFeedEndsARow", "a,b\r\nx\ry,2\r\n", ',', {"a", "b"}, {{"x\ry", "2"}}, {2}},
        TableCase{"LastLineWithoutLineEnd", "a\n1", ',', {"a"}, {{"1"}}, {2}},
        TableCase{"CarriageReturnsWithinQuotes", "a\n\"x\ry\rz\"", ',', {"a"}, {{"x\ry\rz"}}, {2}},
        TableCase{"EmptyCells", "a,b,c\n,,\n", ',', {"a", "b", "c"}, {{"", "", ""}}, {2}}),
    [](const ::testing::TestParamInfo<TableCase>& row) { return std::string(row.param.name); });

TEST(CsvTable, RefusesBrokenQuotesWithTheLine) {
    struct Case {
        const char* text;
        int line;
    };
    for (const Case& c : {Case{"a,b\n1,2\n3,\"open\n4,5\n", 3}, Case{"a,b\n1,x\"y\n", 2}}) {
        Table table;
        const ParseResult result = ParseTable(c.text, table);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.line, c.line) << c.text;
        // The wording is left open; only the presence of a message is checked.
        EXPECT_FALSE(result.error.empty());
    }
}

TEST(CsvTable, WritesWhatItReadsBack) {
    // Each row holds something a plain join with commas would lose: a first cell starting with #
    // would read back as a comment, a row of one empty cell as a blank line, and outer blanks
    // would be trimmed. The first row comes back as the header.
    const std::vector<Cells> rows = {
        {"file", "x"},
        {"#1.dat", "a,b"},
        {"say \"hi\"", " padded "},
        {"semi;colon", "line\r\nbreak"},
        {"", ""},
        {""},
        {"Київ", "УКХ"},
    };
    const std::string text = WriteTable(rows);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // The mark takes 3 bytes, so the header starts at offset 3; "file,x" with its CR and LF is 8
    // bytes.
    EXPECT_EQ(text.substr(3, 8), "file,x\r\n");
    Table table;
    ASSERT_TRUE(ParseTable(text, table).ok);
    EXPECT_EQ(table.header.cells, rows[0]);
    ASSERT_EQ(table.rows.size(), rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The header is not among table.rows, so written row i is read row i - 1.
        EXPECT_EQ(table.rows[i - 1].cells, rows[i]) << "row " << i;
    }
}

// ---- The cell rules. ----

struct CellCase {
    const char* key;
    const char* text;
    const char* sheetText;  // nullptr: refused
};

TEST(SheetCells, EveryKeyTakesWhatTheSheetKeepsAndRefusesWhatItWouldWipe) {
    // The rows pair accepted limits with refused neighbours, such as 127 and 128 for tx_limit.
    // Accepted text may come back in another form: "07" becomes "7", "2,5" becomes "2.5" and
    // "12345" is padded to "012345", while "15.0" stays as typed. For frequencies the range alone
    // is not enough: 151730 lies between two accepted values and is still refused.
    const CellCase cases[] = {
        {"band", "vhf", "vhf"},
        {"band", "HF", "hf"},
        {"band", "КХ", "hf"},
        {"band", "уКх", "vhf"},  // the Cyrillic letters in either case, as the Latin
        {"band", "кХ", "hf"},
        {"band", "УКВ", nullptr},
        {"band", "fm", nullptr},
        {"squelch", "7", "7"},
        {"squelch", "8", nullptr},
        {"squelch", "-1", nullptr},
        {"power", "0", "0"},
        {"power", "x", nullptr},
        {"volume", " 3 ", "3"},
        {"volume", "3.5", nullptr},
        {"ok_number", "6", "6"},
        {"ok_number", "7", nullptr},
        {"rx_time", "19", "19"},
        {"rx_time", "20", nullptr},
        {"rx_time", "07", "7"},
        {"tx_limit", "127", "127"},
        {"tx_limit", "128", nullptr},
        {"call_duration", "15", "15"},
        {"call_duration", "2.5", "2.5"},
        {"call_duration", "2,5", "2.5"},
        {"call_duration", "15.0", "15.0"},
        {"call_duration", "15.5", nullptr},
        {"call_duration", "16", nullptr},
        {"call_duration", "2.3", nullptr},
        {"channels", "170", "170"},
        {"channels", "171", nullptr},
        {"password", "250417", "250417"},
        {"password", "12345", "012345"},
        {"password", "1234567", nullptr},
        {"password", "12a456", nullptr},
        {"ch1_rx", "151725", "151725"},
        {"ch6_tx", "155975", "155975"},
        {"ch3_rx", "155976", nullptr},
        {"ch2_tx", "151700", nullptr},
        {"ch4_rx", "151730", nullptr},
        {"ch5_rx", "1517250", nullptr},
        {"tx_tone_2100", "1", "1"},
        {"rx_tone_700", "0", "0"},
        {"tx_tone_700", "2", nullptr},
        {"rx_tone_2100", "yes", nullptr},
        {"tx_tone_1400", "1", "1"},
        {"tx_tone_1000", "0", "0"},
        {"rx_tone_1400", "1", "1"},
        {"rx_tone_1000", "1", "1"},
    };
    for (const CellCase& c : cases) {
        const SheetField* field = FindSheetField(c.key);
        ASSERT_NE(field, nullptr) << c.key;
        // A marker value that shows whether CheckCell wrote to its output; a refused cell must
        // leave it alone.
        std::string sheetText = "untouched";
        // An empty string means the cell was accepted; otherwise it is the text of the problem.
        const std::string problem = CheckCell(*field, c.text, sheetText);
        if (c.sheetText == nullptr) {
            EXPECT_NE(problem, "") << c.key << " '" << c.text << "' is refused";
            // The message must quote the cell as it was given, in single quotes, so that a user
            // can find it in the file.
            EXPECT_NE(problem.find('\'' + std::string(c.text) + '\''), std::string::npos)
                << problem;
            EXPECT_EQ(sheetText, "untouched");
        } else {
            EXPECT_EQ(problem, "") << c.key << " '" << c.text << "'";
            EXPECT_EQ(sheetText, c.sheetText) << c.key << " '" << c.text << "'";
        }
    }
    // Every key has a row above; the twelve frequencies share one rule.
    for (const SheetField& field : kSheetFields) {
        const bool covered = std::any_of(std::begin(cases), std::end(cases),
                                         [&](const CellCase& c) { return field.key == c.key; });
        // A field outside the channel grid that has no case above fails here, so adding such a
        // field means adding a case for it too.
        EXPECT_TRUE(covered || field.place == FieldPlace::Channel) << field.key;
    }
}

TEST(SheetCells, EachAllowedValueIsKeptByTheWindowsRangeChecks) {
    // What CheckCell lets through the sheet's own checks keep, for every field.
    const CellCase kept[] = {{"squelch", "7", ""},        {"ok_number", "6", ""},
                             {"rx_time", "19", ""},       {"tx_limit", "127", ""},
                             {"call_duration", "15", ""}, {"channels", "170", ""},
                             {"ch1_rx", "155975", ""}};
    for (const CellCase& c : kept) {
        const SheetField& field = *FindSheetField(c.key);
        std::string text;
        ASSERT_EQ(CheckCell(field, c.text, text), "");
        ParamSheet sheet;
        // Each case gets a freshly reset sheet, so a value left by one field cannot affect the
        // check of the next.
        ResetSheet(sheet);
        // Channel fields live in StringGrid1 and are addressed by column and row; the others sit
        // in column 1 of StringGrid2, where only the row differs.
        if (field.place == FieldPlace::Channel) {
            sheet.StringGrid1.SetCells(field.col, field.row, text);
            sheet.StringGrid1GetEditMask(field.col, field.row);
            sheet.ValidateSettings(10, 10);
            // The comparison is made after validation: had the sheet replaced the value, the cell
            // would no longer equal the accepted text.
            EXPECT_EQ(sheet.StringGrid1.Cells(field.col, field.row), text) << c.key;
        } else {
            sheet.StringGrid2.SetCells(1, field.row, text);
            sheet.ValidateSettings(1, 10);
            EXPECT_EQ(sheet.StringGrid2.Cells(1, field.row), text) << c.key;
        }
    }
}

TEST(SheetRows, ErrorsNameTheLineTheColumnAndWhatIsAllowed) {
    Table table;
    ASSERT_TRUE(ParseTable("label;squelch;colour;squelch\r\n"
                           "# first station\r\n"
                           "a;9;red;1;extra\r\n",
                           table)
                    .ok);
    // The second argument names columns accepted besides the sheet's own, which is why "label"
    // gives no error. Errors come in column order.
    const std::vector<CellError> header = CheckHeader(table, {"label"});
    ASSERT_EQ(header.size(), 2u);
    EXPECT_EQ(ErrorText(header[0]), "line 1, column 3 (colour): unknown column");
    EXPECT_EQ(ErrorText(header[1]), "line 1, column 4 (squelch): this column comes twice");

    ParamSheet sheet;
    ResetSheet(sheet);
    const std::vector<CellError> row = ApplyRow(sheet, table, table.rows[0]);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(ErrorText(row[0]), "line 3, column 5: the row has 5 cells, the header names 4");
    EXPECT_EQ(ErrorText(row[1]), "line 3, column 2 (squelch): '9' is outside 0..7");
    // Errors do not stop the row. Column 2 is refused with '9', yet the '1' in column 4, also
    // headed squelch, still reaches the sheet.
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowSquelch), "1") << "the good cell was written";
}

// A row of fewer cells than its header: refused with its line, whatever it holds; the
// separator the table does not use is named where a cell holds it.
struct CountCase {
    const char* name;
    std::string text;
    const char* error;  // nullptr: the row is taken
};

class RowCellCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RowCellCount, AShortRowIsRefusedWithItsLine) {
    const CountCase& c = GetParam();
    Table table;
    // Parsing succeeds even for a short row; the cell count is compared with the header only in
    // ApplyRow.
    ASSERT_TRUE(ParseTable(c.text, table).ok);
    ASSERT_EQ(table.rows.size(), 1u);
    ParamSheet sheet;
    ResetSheet(sheet);
    const std::vector<CellError> errors = ApplyRow(sheet, table, table.rows[0]);
    if (c.error == nullptr) {
        // The streamed message is evaluated only when the expectation fails, that is when errors
        // is not empty, so front() is valid there.
        EXPECT_TRUE(errors.empty()) << ErrorText(errors.front());
        return;
    }
    // Exactly one error: a short row gets the count message and no further complaints about its
    // cells.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(ErrorText(errors[0]), c.error);
}

// With commas as separator, "post-1;310101;1" is a single cell against three header names, and the
// ';' in it brings the hint. Quoting the other separator does not suppress the hint. A trailing
// comma adds an empty cell, so "post-1,3," has three cells and is taken, and so is "post-1,,"
// without a line end.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowCellCount,
    ::testing::Values(
        CountCase{"SemicolonsUnderCommas", "label,password,ok_number\npost-1;310101;1\n",
                  "line 2: the row has 1 cell, the header names 3; its cell 1 holds ';', but "
                  "this table's cells are separated by ','"},
        CountCase{"CommasUnderSemicolons", "# plan\nlabel;squelch;power\npost-1,3,5\n",
                  "line 3: the row has 1 cell, the header names 3; its cell 1 holds ',', but "
                  "this table's cells are separated by ';'"},
        CountCase{"OneCellShort", "label,squelch,power\r\npost-1,3\r\n",
                  "line 2: the row has 2 cells, the header names 3"},
        CountCase{"TrailingEmptyCellCounts", "label,squelch,power\r\npost-1,3,\r\n", nullptr},
        CountCase{"TrailingEmptyCellAtTheEnd", "label,squelch,power\npost-1,,", nullptr},
        CountCase{"QuotedOtherSeparator", "label,squelch,power\n\"a;b\",3\n",
                  "line 2: the row has 2 cells, the header names 3; its cell 1 holds ';', but "
                  "this table's cells are separated by ','"}),
    test::RowName());

TEST(TextCells, WhatASpreadsheetWouldEvaluateIsLedByAQuoteAndComesBackExactly) {
    struct Case {
        const char* text;
        const char* cell;
    };
    // Only the first character decides, so "пост=1" stays as it is. Text that already starts with
    // a quote gets another one; otherwise a text such as '=1 would lose its own quote on the way
    // back.
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+1", "'+1"},
        {"-2.dat", "'-2.dat"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        {"'quoted", "''quoted"},
        {"'", "''"},
        {"''", "'''"},
        {"post-1", "post-1"},
        {"пост=1", "пост=1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextCell(c.text), c.cell) << c.text;
        EXPECT_EQ(TextOfCell(TextCell(c.text)), c.text) << c.text;
    }
    // A quote a person typed before other text stays.
    EXPECT_EQ(TextOfCell("'73"), "'73");
    // TextOfCell drops a leading quote only when the next character is one that TextCell would
    // have guarded. Here nothing follows, so the quote stays.
    EXPECT_EQ(TextOfCell("'"), "'");

    // Through the table and back, as export writes and import reads.
    std::vector<std::vector<std::string>> rows = {{"file", "n"}};
    // rows already holds the header, which parsing takes off again, so table.rows[i] lines up with
    // cases[i].
    for (const Case& c : cases) {
        rows.push_back({TextCell(c.text), "-1"});
    }
    Table table;
    ASSERT_TRUE(ParseTable(WriteTable(rows), table).ok);
    ASSERT_EQ(table.rows.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(TextOfCell(table.rows[i].cells.at(0)), cases[i].text) << i;
    }
}

TEST(SheetRows, EmptyCellsKeepTheSheetsValue) {
    ParamSheet sheet;
    ResetSheet(sheet);
    // Values are set before the row is applied, so an empty cell that overwrote the sheet would
    // show up below.
    sheet.StringGrid2.SetCells(1, kRowPower, "5");
    sheet.SetChecked(3, true);
    Table table;
    // The row ",,2" has three cells like the header, so it passes the count check and its two
    // empty cells are really tried.
    ASSERT_TRUE(ParseTable("power,tx_tone_1000,volume\n,,2\n", table).ok);
    EXPECT_TRUE(ApplyRow(sheet, table, table.rows[0]).empty());
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowPower), "5");
    EXPECT_TRUE(sheet.Checked(3));
    // The filled cell shows that the row was applied and not skipped as a whole.
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowVolume), "2");
}

}  // namespace
}  // namespace de4::csv
