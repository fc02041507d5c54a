// The CSV reader on any text, and a row of it onto a sheet.
//
// Input: the whole content of a table file.
//
// What must hold: reading either fails with a line within the text, or gives rows that
// start on lines within it, in order; writing the table that was read and reading that
// again gives the same cells. Any row goes onto a sheet without harm: every error names a
// line of the text, and a row without errors makes a record with both checksums right.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "csv/Csv.h"
#include "csv/SheetCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lines = 1;
    for (const char ch : text) {
        lines += ch == '\n' ? 1 : 0;
    }

    de4::csv::Table table;
    const de4::csv::ParseResult read = de4::csv::ParseTable(text, table);
    if (!read.ok) {
        DE4_FUZZ_CHECK(read.line >= 1 && read.line <= lines && !read.error.empty(),
                       "a failure names no line of the text", input);
        return 0;
    }
    std::vector<std::vector<std::string>> rows;
    if (!table.header.cells.empty()) {
        rows.push_back(table.header.cells);
    }
    int previous = table.header.line;
    for (const de4::csv::Row& row : table.rows) {
        DE4_FUZZ_CHECK(row.line > previous && row.line <= lines, "a row out of order", input);
        previous = row.line;
        rows.push_back(row.cells);
    }

    const std::string written = de4::csv::WriteTable(rows);
    de4::csv::Table again;
    DE4_FUZZ_CHECK(de4::csv::ParseTable(written, again).ok, "what was written does not read",
                   input);
    DE4_FUZZ_CHECK(again.header.cells == table.header.cells, "the header changed", input);
    DE4_FUZZ_CHECK(again.rows.size() == table.rows.size(), "rows came or went", input);
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        DE4_FUZZ_CHECK(again.rows[i].cells == table.rows[i].cells, "a row changed", input);
    }

    (void)de4::csv::CheckHeader(table, {"file", "label"});
    for (const de4::csv::Row& row : table.rows) {
        de4::ParamSheet sheet;
        de4::csv::ResetSheet(sheet);
        const std::vector<de4::csv::CellError> errors = de4::csv::ApplyRow(sheet, table, row);
        for (const de4::csv::CellError& e : errors) {
            DE4_FUZZ_CHECK(e.line == row.line && !e.message.empty(), "an error off its row", input);
        }
        if (errors.empty()) {
            const de4::TParamImage image = de4::csv::RecordOf(sheet).Image();
            DE4_FUZZ_CHECK(image[de4::kOffsetChecksumA] == de4::ComputeChecksumA(image) &&
                               image[de4::kOffsetChecksumB] == de4::ComputeChecksumB(image),
                           "a record with wrong checksums", input);
        }
    }
    return 0;
}
