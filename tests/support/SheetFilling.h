// Sheets for tests: one way to fill a sheet with values that pass the range checks, and
// the image programming such a sheet sends.
#pragma once

#include <string>

#include "commands/Commands.h"
#include "image/ParamImage.h"
#include "sheet/ParamSheet.h"

namespace de4::test {

// Fills every value of the sheet with a text that passes the range checks and comes back
// unchanged from an image (row 7 in "N.0" / "N.5" form, six-digit passwords), different
// for each seed. Headings are left alone.
inline void FillSheet(ParamSheet& sheet, int seed) {
    for (int row = 1; row <= kChannelCount; ++row) {
        for (int col = 1; col <= 2; ++col) {
            const int code = (seed * 37 + row * 13 + col * 5) % (kHighestFrequencyCode + 1);
            sheet.StringGrid1.SetCells(col, row,
                                       std::to_string(kLowestFrequency + kFrequencyStepKHz * code));
        }
    }
    const std::string values[] = {
        std::to_string(seed % 8),
        std::to_string((seed + 3) % 8),
        std::to_string((seed + 5) % 8),
        std::to_string(seed % 7),
        std::to_string(1 + seed % 19),
        std::to_string(1 + (seed * 7) % 127),
        std::to_string(1 + seed % 14) + (seed % 2 != 0 ? ".5" : ".0"),
        std::to_string(1 + (seed * 11) % 170),
        std::to_string(100000 + (seed * 7919) % 900000),
    };
    for (int row = kRowSquelch; row <= kRowPassword; ++row) {
        sheet.StringGrid2.SetCells(1, row, values[row - 1]);
    }
    for (int box = 1; box <= 8; ++box) {
        sheet.SetChecked(box, (((seed * 37 + 11) >> (box - 1)) & 1) != 0);
    }
}

// The image that programming a sheet filled from `seed` sends: checked, then encoded.
inline TParamImage SheetImage(int seed) {
    ParamSheet sheet;
    sheet.FormCreate();
    FillSheet(sheet, seed);
    return CheckedImage(sheet);
}

}  // namespace de4::test
