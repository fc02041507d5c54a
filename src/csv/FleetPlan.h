// A fleet's plan: a CSV table with a column "label" (each station's name, unique) and any
// of the field keys, each row applied to the base sheet (or an empty one) through the
// window's cell rules and range checks and built into its station's image. Both front
// ends check a plan here before any station is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/FleetRun.h"
#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "files/FileAccess.h"
#include "files/ParamFile.h"

namespace de4::csv {

// Every row through the cell rules on the base sheet (`base`, or an empty sheet when
// null) and the image build; the labels present, free of control characters and unique,
// the columns known; for each key of `unique` (field keys such as "password"), no two
// rows with the same value once the base has filled their empty cells. Every fault goes
// to `errors` with its line and column; the rows are whole only while there is none.
std::vector<fleet::PlanRow> CheckPlan(const Table& table, const TParamFileRecord* base,
                                      const std::vector<std::string>& unique,
                                      std::vector<CellError>& errors);

// A sheet table read from a file (FileAccess::ReadPrefix, at most 16 MiB, no table a
// technician made is larger): false with `error` ("line 3: ...", or the file's own
// failure) when it cannot be read or parsed.
bool ReadTableFile(FileAccess& files, const std::string& name, Table& table, std::string& error);

// A plan read from its file and checked against `base` (CheckPlan). `rows` are whole only
// while `errors` is empty; `readError` says why the file could not be read at all.
struct PlanFile {
    std::vector<fleet::PlanRow> rows;
    std::vector<CellError> errors;
    std::string readError;
    TextEncoding encoding = TextEncoding::Utf8;

    bool Sound() const { return readError.empty() && errors.empty(); }
};
PlanFile ReadPlanFile(FileAccess& files, const std::string& name, const TParamFileRecord* base,
                      const std::vector<std::string>& unique);

// The sheet a window shows, as a plan's base: its values put through the cell rules on a
// sheet of their own (the shown sheet is left as it is) and built. Nothing, with every
// fault in `errors` (line 1), when a value breaks its rule.
std::optional<TParamFileRecord> BaseOfSheet(const ParamSheet& sheet,
                                            std::vector<CellError>& errors);

// What is wrong with a --unique key; "" for a field key.
std::string UniqueKeyProblem(const std::string& key);

}  // namespace de4::csv
