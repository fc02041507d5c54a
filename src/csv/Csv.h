// CSV tables as spreadsheets write them and as they open them without asking.
//
// Reading takes UTF-8 with or without a byte-order mark, and Windows-1251 (what a
// spreadsheet on a Ukrainian Windows saves as "CSV"), decoded when the text is not UTF-8;
// every cell is UTF-8 then. UTF-16, UTF-32, NUL bytes, a text in neither encoding and
// line ends of a carriage return alone are refused by name. It takes ";" as well as ","
// between fields (whichever the header line holds more of, outside quotes), quoted fields
// (a doubled quote inside one, line breaks within one), CRLF or LF line ends, blank lines
// and lines whose first character is "#" (comments). Only a line feed ends a row outside
// quotes. Unquoted fields lose the blanks around them (spaces, tabs, carriage returns).
// Writing gives UTF-8 with a byte-order mark, "," between fields and CRLF line ends,
// quoting only the fields that need it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace de4::csv {

enum class TextEncoding : std::uint8_t { Utf8, Windows1251 };

struct Row {
    int line = 0;  // the line of the file the row starts on, counted from 1
    std::vector<std::string> cells;
};

struct Table {
    char delimiter = ',';
    TextEncoding encoding = TextEncoding::Utf8;  // what the file was read as
    Row header;                                  // the first row that is not blank or a comment
    std::vector<Row> rows;                       // the rows after it

    // The index of the header cell `name`, or -1.
    int Column(std::string_view name) const;
};

struct ParseResult {
    bool ok = true;
    int line = 0;       // where the text stops making sense, on failure
    std::string error;  // why, on failure
};

// Reads the whole text into `table`. An empty text (or one of blank and comment lines
// only) is a table without header or rows. A quote left open at the end, or a quote in
// the middle of an unquoted field, fails with the line it is on; a text in an encoding
// that is not read fails with the line of its first byte that is wrong (line 1 when the
// whole file is), what the text is, and "save it as CSV UTF-8".
ParseResult ParseTable(std::string_view text, Table& table);

// The rows as a file: the byte-order mark, then each row's cells joined by "," and ended
// by CRLF. A cell is quoted when it holds a delimiter (either), a quote, a line break or
// blanks at either end, when it is empty in a row of one cell (a blank line would be
// skipped), and when it is the first of its row and starts with "#".
std::string WriteTable(const std::vector<std::vector<std::string>>& rows);

}  // namespace de4::csv
