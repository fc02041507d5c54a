/*
 * Loads one parameter record from a file, choosing the reader by the file's name. A failure to
 * read stays in `file` and a fault in a table's content goes to `tableError`; a result counts as a
 * success only when both are clear.
 */
#include "csv/RecordFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "csv/Csv.h"
#include "csv/SheetCsv.h"

namespace de4::csv {
namespace {

// A sheet table larger than this is not one a technician made.
constexpr std::size_t kMaxTableBytes = 16u << 20;

}  // namespace

bool IsSheetTableName(std::string_view name) {
    constexpr std::string_view kEnding = ".csv";
    if (name.size() < kEnding.size()) {
        return false;
    }
    const std::string_view end = name.substr(name.size() - kEnding.size());
    // Folds the letters of the name only, so kEnding itself must stay in small letters.
    return std::equal(end.begin(), end.end(), kEnding.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

std::optional<TParamFileRecord> RecordOfTable(std::string_view text, std::string& error) {
    Table table;
    const ParseResult parsed = ParseTable(text, table);
    if (!parsed.ok) {
        error = "line " + std::to_string(parsed.line) + ": " + parsed.error;
        return std::nullopt;
    }
    std::vector<CellError> errors = CheckHeader(table, {"file", "label"});
    // Header faults take precedence: a table with an unknown column and no row is reported for the
    // column.
    if (errors.empty() && table.rows.empty()) {
        error = "the table has no row";
        return std::nullopt;
    }
    ParamSheet sheet;
    ResetSheet(sheet);
    // This test also protects front(): a table with header faults may have no rows, and it gets
    // past the return above.
    if (errors.empty()) {
        errors = ApplyRow(sheet, table, table.rows.front());
    }
    if (!errors.empty()) {
        error.clear();
        for (const CellError& e : errors) {
            // The newline goes between faults, not after the last one; this relies on `error`
            // having been cleared before the loop.
            error += (error.empty() ? "" : "\n") + ErrorText(e);
        }
        return std::nullopt;
    }
    return RecordOf(sheet);
}

RecordFromFile LoadRecordFile(FileAccess& files, const std::string& path) {
    RecordFromFile out;
    if (!IsSheetTableName(path)) {
        out.file = LoadCheckedRecord(files, path, out.loaded);
        return out;
    }
    std::vector<std::uint8_t> bytes;
    out.file = files.ReadPrefix(path, kMaxTableBytes, bytes);
    if (!out.file.Succeeded()) {
        return out;
    }
    const std::optional<TParamFileRecord> record =
        RecordOfTable({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, out.tableError);
    if (record) {
        out.loaded.record = *record;
    }
    return out;
}

}  // namespace de4::csv
