// Everything the user sees of a parameter sheet, for comparing sheets in tests.
#pragma once

#include <string>
#include <vector>

#include "sheet/ParamSheet.h"

namespace de4::test {

// Flattens both grids, the check boxes and the band into plain values, so that two sheets can be
// compared with == and a differing position in `cells` turned back into a grid coordinate by
// CellName. The constructor's walk and CellName's arithmetic must keep the same order: grid 1
// before grid 2, rows running fastest.
struct SheetSnapshot {
    std::vector<std::string> cells;  // StringGrid1, then StringGrid2, column-major
    std::vector<bool> checks;        // boxes 1..8
    Band band;

    explicit SheetSnapshot(const ParamSheet& sheet) : band(sheet.ChosenBand()) {
        for (const TStringGrid* grid : {&sheet.StringGrid1, &sheet.StringGrid2}) {
            for (int col = 0; col < grid->ColCount(); ++col) {
                for (int row = 0; row < grid->RowCount(); ++row) {
                    cells.push_back(grid->Cells(col, row));
                }
            }
        }
        for (int box = 1; box <= 8; ++box) {
            checks.push_back(sheet.Checked(box));
        }
    }
    friend bool operator==(const SheetSnapshot&, const SheetSnapshot&) = default;

    // The cell at `index` of `cells`: "StringGrid1.Cells[2,3]".
    static std::string CellName(std::size_t index) {
        // A default sheet supplies only the grid sizes, so the names hold for snapshots of sheets
        // with those same sizes.
        const ParamSheet layout;
        for (const TStringGrid* grid : {&layout.StringGrid1, &layout.StringGrid2}) {
            const auto count = static_cast<std::size_t>(grid->ColCount()) *
                               static_cast<std::size_t>(grid->RowCount());
            if (index < count) {
                const auto rows = static_cast<std::size_t>(grid->RowCount());
                // With 4 rows, index 11 gives column 11 / 4 = 2 and row 11 % 4 = 3.
                return std::string(grid == &layout.StringGrid1 ? "StringGrid1" : "StringGrid2") +
                       ".Cells[" + std::to_string(index / rows) + "," +
                       std::to_string(index % rows) + "]";
            }
            index -= count;
        }
        return "cell " + std::to_string(index);
    }
};

}  // namespace de4::test
