/*
 * Turns a parsed CSV table into the rows of a fleet plan, each with a label, an image and a band
 * byte. ReadPlanFile reads and parses the file, then CheckPlan takes the rows in order through the
 * label check, the cell rules and the uniqueness check. Faults in rows are collected in one list
 * without stopping the pass, so a caller must find that list empty before using the rows.
 * BaseOfSheet runs a shown sheet's values through the same cell rules as a one-row table, to make
 * the record that the plan's rows start from.
 */
#include "csv/FleetPlan.h"

#include <map>

#include "commands/Commands.h"
#include "sheet/SheetFields.h"

namespace de4::csv {
namespace {

// The sheet's settings rows 1..8 as they stand.
std::vector<std::string> SettingsTexts(const ParamSheet& sheet) {
    // Element 0 is settings row 1. RowRecord takes this list before and after the range checks and
    // compares the two.
    std::vector<std::string> texts;
    for (int row = 1; row <= 8; ++row) {
        texts.push_back(sheet.StringGrid2.Cells(1, row));
    }
    return texts;
}

// The row's label: present, free of control characters, not one of an earlier row
// (`labels`: label -> line).
std::string CheckLabel(const Row& row, int column, std::map<std::string, int>& labels,
                       std::vector<CellError>& errors) {
    // A row too short to reach the label column counts as having an empty label. The label is
    // returned even when it is at fault, so the rest of the row can still be checked.
    const auto at = static_cast<std::size_t>(column);
    const std::string label = at < row.cells.size() ? TextOfCell(row.cells[at]) : "";
    const std::string problem = LabelProblem(label);
    if (label.empty()) {
        errors.push_back({row.line, column + 1, "label", "the station has no label"});
    } else if (!problem.empty()) {
        errors.push_back({row.line, column + 1, "label", problem});
    } else if (const auto [it, fresh] = labels.emplace(label, row.line); !fresh) {
        // Reached by sound labels only, so two rows without a label are not also reported as
        // duplicates. emplace keeps the first entry, so a third row with the same label names the
        // first line too.
        errors.push_back(
            {row.line, column + 1, "label",
             "'" + label + "' is the label of line " + std::to_string(it->second) + " already"});
    }
    return label;
}

// The row on the base sheet through the cell rules and the range checks, left on `sheet`.
TParamFileRecord RowRecord(const Table& table, const Row& row, const TParamFileRecord* base,
                           ParamSheet& sheet, std::vector<CellError>& errors) {
    // The order carries the meaning: clear the sheet, lay the base on it, then the row's cells.
    // ApplyRow skips empty cells, which is how a base value shows through.
    ResetSheet(sheet);
    if (base != nullptr) {
        ShowRecord(sheet, *base);
    }
    for (CellError& e : ApplyRow(sheet, table, row)) {
        errors.push_back(std::move(e));
    }
    // A base value that the range checks wipe would be lost without a word.
    const std::vector<std::string> before = SettingsTexts(sheet);
    sheet.ValidateSettings(1, 10);
    const std::vector<std::string> after = SettingsTexts(sheet);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            // `i + 1` is the settings row, used directly as an index into kSheetFields. The fields
            // of rows 1..8 must therefore stay at indices 1..8 of that table, or the message names
            // the wrong key.
            const SheetField& field = kSheetFields[i + 1];
            // Column 0 with no name, because the value came from the base and not from a cell of
            // this row; ErrorText then prints the line alone.
            errors.push_back({row.line,
                              0,
                              {},
                              "the base's " + std::string(field.key) + " '" + before[i] +
                                  "' is out of range; give the row a value for it"});
        }
    }
    return RecordOf(sheet);
}

// --unique: a row whose value of a key another row has already.
class UniqueValues {
  public:
    // A key that is no sheet field is dropped here without an error; UniqueKeyProblem is what
    // gives a message for it.
    UniqueValues(const Table& table, const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            if (const SheetField* field = FindSheetField(key)) {
                fields_.push_back({field, table.Column(key), {}});
            }
        }
    }
    // Compares values read back from the built record, not the cells as typed. Values that the
    // base supplied are thus compared as well, and "05" and "5" in a whole-number field count as
    // the same.
    void Check(const Row& row, const TParamFileRecord& record, std::vector<CellError>& errors) {
        ParamSheet sheet;
        ShowRecord(sheet, record);
        for (Field& f : fields_) {
            const std::string value = SheetFieldValue(sheet, *f.field);
            // The first row with a value stays in the map, so later repeats all point to that
            // row's line.
            const auto [it, fresh] = f.lines.emplace(value, row.line);
            if (fresh) {
                continue;
            }
            const std::string key(f.field->key);
            // A password is not repeated into the error, which may be read over a shoulder.
            const std::string what =
                key == "password" ? "the password" : "'" + value + "' (" + key + ")";
            // A column of -1 becomes 0 here, which ErrorText takes as no column.
            errors.push_back({row.line, f.column + 1, f.column >= 0 ? key : std::string(),
                              what + " is that of line " + std::to_string(it->second) +
                                  " already, and --unique " + key + " forbids it"});
        }
    }

  private:
    struct Field {
        const SheetField* field;
        int column;                        // in the table; -1 when the base gives it
        std::map<std::string, int> lines;  // value -> the first line that has it
    };
    std::vector<Field> fields_;
};

}  // namespace

std::string UniqueKeyProblem(const std::string& key) {
    // "band" is turned down by name: CheckCell accepts two bands, so no more than two rows could
    // ever differ in it.
    if (key == "band" || FindSheetField(key) == nullptr) {
        return "'" + key + "' is no field key of a sheet (password, ok_number, ch1_rx, ...)";
    }
    return {};
}

std::vector<fleet::PlanRow> CheckPlan(const Table& table, const TParamFileRecord* base,
                                      const std::vector<std::string>& unique,
                                      std::vector<CellError>& errors) {
    std::vector<fleet::PlanRow> rows;
    if (table.header.cells.empty()) {
        errors.push_back({1, 0, {}, "the plan is empty"});
        return rows;
    }
    const int labelColumn = table.Column("label");
    // Reported once, against the header. The loop below then skips CheckLabel, which would
    // otherwise repeat the fault for each station.
    if (labelColumn < 0) {
        errors.push_back({table.header.line, 0, {}, "the plan has no column \"label\""});
    }
    for (CellError& e : CheckHeader(table, {"label"})) {
        errors.push_back(std::move(e));
    }
    std::map<std::string, int> labels;  // label -> line
    UniqueValues values(table, unique);
    for (const Row& row : table.rows) {
        fleet::PlanRow planned;
        planned.line = row.line;
        if (labelColumn >= 0) {
            planned.label = CheckLabel(row, labelColumn, labels, errors);
        }
        ParamSheet sheet;
        const TParamFileRecord record = RowRecord(table, row, base, sheet, errors);
        values.Check(row, record, errors);
        planned.image = record.Image();
        planned.bandByte = record.BandByte();
        rows.push_back(planned);
    }
    // Added only when nothing else is wrong, so that a header fault is not followed by a second
    // complaint.
    if (rows.empty() && errors.empty()) {
        errors.push_back({table.header.line, 0, {}, "the plan names no station"});
    }
    return rows;
}

bool ReadTableFile(FileAccess& files, const std::string& name, Table& table, std::string& error) {
    constexpr std::size_t kMaxTableBytes = 16u << 20;
    std::vector<std::uint8_t> bytes;
    const FileResult read = files.ReadPrefix(name, kMaxTableBytes, bytes);
    if (!read.Succeeded()) {
        error = read.Message();
        return false;
    }
    // The view borrows `bytes`, but the table's cells are strings of their own, so `table` stays
    // valid after the buffer is gone.
    const ParseResult parsed =
        ParseTable({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, table);
    if (!parsed.ok) {
        error = "line " + std::to_string(parsed.line) + ": " + parsed.error;
        return false;
    }
    return true;
}

PlanFile ReadPlanFile(FileAccess& files, const std::string& name, const TParamFileRecord* base,
                      const std::vector<std::string>& unique) {
    PlanFile plan;
    Table table;
    if (!ReadTableFile(files, name, table, plan.readError)) {
        return plan;
    }
    plan.encoding = table.encoding;
    plan.rows = CheckPlan(table, base, unique, plan.errors);
    return plan;
}

std::optional<TParamFileRecord> BaseOfSheet(const ParamSheet& sheet,
                                            std::vector<CellError>& errors) {
    Table table;
    table.header = {1, SheetKeys()};
    table.rows = {{1, SheetCells(sheet)}};
    ParamSheet copy;
    ResetSheet(copy);
    // Replaces what the caller had in `errors`, whereas CheckPlan appends to it.
    errors = ApplyRow(copy, table, table.rows.front());
    if (!errors.empty()) {
        return std::nullopt;
    }
    return RecordOf(copy);
}

}  // namespace de4::csv
