// A fleet's plan: a CSV table with a column "label" (each station's name, unique) and any
// of the field keys, each row applied to the base sheet (or an empty one) through the
// window's cell rules and range checks and built into its station's image. Both front
// ends check a plan here before any station is touched.
#pragma once

#include <string>
#include <vector>

#include "commands/FleetRun.h"
#include "csv/Csv.h"
#include "csv/SheetCsv.h"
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

// What is wrong with a --unique key; "" for a field key.
std::string UniqueKeyProblem(const std::string& key);

}  // namespace de4::csv
