// What the fuzz targets share: a check that stops the run with the failing input shown,
// and a snapshot of everything a parameter sheet holds, for "the sheet is untouched".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "sheet/ParamSheet.h"

namespace de4::fuzz {

// Prints what was expected and the input in hex, then aborts, which libFuzzer reports as
// a crash and saves the input as an artifact.
[[noreturn]] inline void Fail(const char* file, int line, const std::string& what,
                              std::span<const std::uint8_t> input) {
    std::fprintf(stderr, "\n%s:%d: check failed: %s\ninput (%zu bytes):", file, line, what.c_str(),
                 input.size());
    for (std::size_t i = 0; i < input.size() && i < 512; ++i) {
        std::fprintf(stderr, "%s%02X", i % 16 == 0 ? "\n  " : " ", input[i]);
    }
    std::fprintf(stderr, "\n");
    std::abort();
}

// DE4_FUZZ_CHECK(condition, description, input): `description` is anything that
// converts to std::string; it is only built when the check fails.
#define DE4_FUZZ_CHECK(cond, what, input)                           \
    do {                                                            \
        if (!(cond)) {                                              \
            ::de4::fuzz::Fail(__FILE__, __LINE__, (what), (input)); \
        }                                                           \
    } while (false)

// Every value of a sheet: all cells of both grids, the eight check boxes, the band and
// the remembered edit cells.
struct SheetSnapshot {
    std::vector<std::string> cells;
    std::vector<bool> checks;
    Band band = Band::VHF;
    std::int16_t editedSettingsRow = 0;
    std::int16_t editedFreqCol = 0;
    std::int16_t editedFreqRow = 0;

    static SheetSnapshot Of(const ParamSheet& sheet) {
        SheetSnapshot s;
        for (const TStringGrid* grid : {&sheet.StringGrid1, &sheet.StringGrid2}) {
            for (int col = 0; col < grid->ColCount(); ++col) {
                for (int row = 0; row < grid->RowCount(); ++row) {
                    s.cells.push_back(grid->Cells(col, row));
                }
            }
        }
        for (int box = 1; box <= 8; ++box) {
            s.checks.push_back(sheet.Checked(box));
        }
        s.band = sheet.ChosenBand();
        s.editedSettingsRow = sheet.EditedSettingsRow;
        s.editedFreqCol = sheet.EditedFreqCol;
        s.editedFreqRow = sheet.EditedFreqRow;
        return s;
    }

    friend bool operator==(const SheetSnapshot&, const SheetSnapshot&) = default;
};

// A sheet as the window has it after start-up, with a value in every editable cell and
// a few boxes checked, so that "nothing was written" is visible.
inline void FillWithMarkers(ParamSheet& sheet) {
    sheet.FormCreate();
    for (int col = 1; col <= 2; ++col) {
        for (int row = 1; row <= 6; ++row) {
            sheet.StringGrid1.SetCells(col, row, "marker");
        }
    }
    for (int row = 1; row <= 9; ++row) {
        sheet.StringGrid2.SetCells(1, row, "m" + std::to_string(row));
    }
    sheet.SetChecked(2, true);
    sheet.SetChecked(7, true);
    sheet.SetBand(Band::HF);
}

inline std::string Hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    char buf[4];
    for (const std::uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        text += buf;
    }
    return text;
}

}  // namespace de4::fuzz
