// Test helpers for the sheet: an observer that records every write in order, a snapshot
// of every value the sheet holds, and the naming of data-driven table rows.
#pragma once

#include <concepts>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ParamSheet.h"

namespace de4::test {

// Records writes as "G1(col,row)", "G2(col,row)", "box<n>" and "band".
class SheetWriteLog : public SheetObserver {
  public:
    explicit SheetWriteLog(ParamSheet& sheet) : sheet_(sheet) { sheet_.SetObserver(this); }
    ~SheetWriteLog() override { sheet_.SetObserver(nullptr); }
    SheetWriteLog(const SheetWriteLog&) = delete;
    SheetWriteLog& operator=(const SheetWriteLog&) = delete;

    void CellChanged(GridId grid, int col, int row) override {
        writes.push_back(Cell(grid == GridId::StringGrid1 ? 1 : 2, col, row));
    }
    void CheckChanged(int box) override { writes.push_back("box" + std::to_string(box)); }
    void BandChanged() override { writes.push_back("band"); }

    static std::string Cell(int grid, int col, int row) {
        return "G" + std::to_string(grid) + "(" + std::to_string(col) + "," + std::to_string(row) +
               ")";
    }

    std::vector<std::string> writes;

  private:
    ParamSheet& sheet_;
};

// Every value of the sheet as text: the twelve channel cells (row by row, receive then
// transmit), settings rows 1 to 9, then the eight boxes as "x" (checked) or ".".
inline std::vector<std::string> ValueTexts(const ParamSheet& sheet) {
    std::vector<std::string> values;
    for (int row = 1; row <= 6; ++row) {
        values.push_back(sheet.StringGrid1.Cells(1, row));
        values.push_back(sheet.StringGrid1.Cells(2, row));
    }
    for (int row = 1; row <= 9; ++row) {
        values.push_back(sheet.StringGrid2.Cells(1, row));
    }
    for (int box = 1; box <= 8; ++box) {
        values.push_back(sheet.Checked(box) ? "x" : ".");
    }
    return values;
}

// For INSTANTIATE_TEST_SUITE_P over rows that carry a `name` member.
struct RowName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return std::string(info.param.name);
    }
};

}  // namespace de4::test

namespace de4 {
namespace {

// Table rows print as their name rather than as a dump of their bytes. (The rows live in
// each test file's unnamed namespace, which is where this lands too.)
template <class Row>
requires requires(const Row& r) {
    { r.name } -> std::convertible_to<std::string_view>;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

}  // namespace
}  // namespace de4
