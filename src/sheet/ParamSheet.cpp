/*
 * Holds the sheet's cells, check boxes and band, and blanks values that fail their range. Writes
 * to these go through setters that store first and notify afterwards, so an observer reads the new
 * state. The editing hooks work in pairs: a mask request remembers which cell is being edited, and
 * the later select-cell call validates that remembered cell rather than the one it is given.
 */
#include "sheet/ParamSheet.h"

#include "text/Text.h"

namespace de4 {
namespace {

// Cells returns a reference, so the empty text must outlive the call.
const std::string kEmpty;

}  // namespace

TStringGrid::TStringGrid(int colCount, int rowCount)
    : cols_(colCount), rows_(rowCount), cells_(static_cast<std::size_t>(colCount * rowCount)) {}

const std::string& TStringGrid::Cells(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) {
        return kEmpty;
    }
    // Columns lie end to end: in the 3 by 7 channel grid, column 2, row 3 is index 2 * 7 + 3 = 17.
    return cells_[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
                  static_cast<std::size_t>(row)];
}

void TStringGrid::SetCells(int col, int row, std::string_view text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= rows_) {
        return;
    }
    cells_[static_cast<std::size_t>(col) * static_cast<std::size_t>(rows_) +
           static_cast<std::size_t>(row)] = FirstChars(text, kMaxCellChars);
    if (onChanged) {
        onChanged(col, row);
    }
}

ParamSheet::ParamSheet() {
    // The callback holds this sheet's address; a copied sheet would notify the original's
    // observer, hence no copying.
    StringGrid1.onChanged = [this](int col, int row) {
        if (observer_) {
            observer_->CellChanged(GridId::StringGrid1, col, row);
        }
    };
    StringGrid2.onChanged = [this](int col, int row) {
        if (observer_) {
            observer_->CellChanged(GridId::StringGrid2, col, row);
        }
    };
}

bool ParamSheet::Checked(int box) const {
    return box >= 1 && box <= 8 && checks_[static_cast<std::size_t>(box - 1)];
}

void ParamSheet::SetChecked(int box, bool checked) {
    if (box < 1 || box > 8) {
        return;
    }
    checks_[static_cast<std::size_t>(box - 1)] = checked;
    if (observer_) {
        observer_->CheckChanged(box);
    }
}

void ParamSheet::SetBand(Band band) {
    band_ = band;
    if (observer_) {
        observer_->BandChanged();
    }
}

void ParamSheet::FormCreate() {
    for (int i = 1; i <= kChannelCount; ++i) {
        StringGrid1.SetCells(0, i, ChannelNames[static_cast<std::size_t>(i)]);
    }
    StringGrid2.SetCells(0, 0, "НАЗВА");
    StringGrid2.SetCells(1, 0, "ЗНАЧЕННЯ");
    for (int row = 1; row <= 9; ++row) {
        StringGrid2.SetCells(0, row, kSettingsTitles[static_cast<std::size_t>(row)]);
    }
    StringGrid1.SetCells(1, 0, "ПРИЙОМУ");
    StringGrid1.SetCells(2, 0, "ПЕРЕДАЧІ");
    StringGrid1.SetCells(0, 0, "ЧАСТОТА");
}

std::string_view SettingsMask(int row) {
    switch (row) {
        case 1:
        case 2:
        case 3:
        case 4:
            return "9";
        case 5:
        case 7:
            return "99";
        case 6:
        case 8:
            return "999";
        case 9:
            return "999999";
        default:
            return "";
    }
}

std::string ParamSheet::StringGrid2GetEditMask(std::int32_t /*aCol*/, std::int32_t aRow) {
    EditedSettingsRow = static_cast<std::int16_t>(aRow);
    return std::string(SettingsMask(aRow));
}

std::string ParamSheet::StringGrid1GetEditMask(std::int32_t aCol, std::int32_t aRow) {
    EditedFreqCol = static_cast<std::int16_t>(aCol);
    EditedFreqRow = static_cast<std::int16_t>(aRow);
    return std::string(kChannelMask);
}

void ParamSheet::StringGrid2SelectCell(std::int32_t /*col*/, std::int32_t /*row*/,
                                       bool& /*canSelect*/) {
    // Row 0, the value before any editor opens, matches no check, so nothing happens.
    ValidateSettings(EditedSettingsRow, EditedSettingsRow);
}

void ParamSheet::StringGrid1SelectCell(std::int32_t /*col*/, std::int32_t /*row*/,
                                       bool& /*canSelect*/) {
    ValidateSettings(10, 10);
}

void ParamSheet::ValidateSettings(std::int16_t first, std::int16_t last) {
    // The int counter can pass a last of 32767 and end the loop. Row 9 matches neither branch, so
    // the password is not checked here.
    for (int i = first; i <= last; ++i) {
        if (i >= 1 && i <= 8) {
            const std::int32_t v = TextToInt(StringGrid2.Cells(1, i));
            const bool belowRange = i <= 3 && v < 0;
            // For row 5, 19 stays and 20 is blanked.
            if (belowRange || v > kSettingsUpperLimit[static_cast<std::size_t>(i)]) {
                StringGrid2.SetCells(1, i, "");
            }
        } else if (i == 10) {
            CheckFrequency();
        }
    }
}

void ParamSheet::CheckFrequency() {
    const int col = EditedFreqCol;
    const int row = EditedFreqRow;
    // The number is read once, before any wipe, so both checks judge the same text: 151750 passes,
    // while 151760 is in range but leaves remainder 10 and is wiped. In column 1, 100001 fails
    // both, so the cell is written and reported twice.
    const std::int32_t f = TextToInt(FirstChars(StringGrid1.Cells(col, row), 6));
    if (col != 0 && (f < kLowestFrequency || f > kHighestFrequency)) {
        StringGrid1.SetCells(col, row, kWipedFrequency);
    }
    if (f % kFrequencyStepKHz != 0) {  // C++ remainder takes the sign of f, as intended
        StringGrid1.SetCells(col, row, kWipedFrequency);
    }
}

}  // namespace de4
