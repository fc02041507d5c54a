// The parameter sheet: everything the technician edits, as the window's controls hold it.
//
// Grid cells hold texts and check boxes and band buttons hold flags; there is no record
// of numbers behind them. The window is a view of this model: it reads and writes cells,
// flags and the band only through it, and learns of every write through SheetObserver.
//
// Cells are addressed column first, Cells(col, row), both counted from 0. Row 0 and
// column 0 hold headings and titles, written once by FormCreate.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextRules.h"

namespace de4 {

enum class GridId : std::uint8_t { StringGrid1, StringGrid2 };

enum class Band : std::uint8_t { VHF, HF };  // RadioButton1 "УКХ", RadioButton2 "КХ"

// A grid of text cells. Reading outside the grid gives the empty text; writing outside it
// is ignored. A written text is cut to kMaxCellChars characters.
class TStringGrid {
  public:
    TStringGrid(int colCount, int rowCount);

    int ColCount() const { return cols_; }
    int RowCount() const { return rows_; }

    const std::string& Cells(int col, int row) const;
    void SetCells(int col, int row, std::string_view text);

    // Called after every write into a cell, whether or not the text changed.
    std::function<void(int col, int row)> onChanged;

  private:
    int cols_;
    int rows_;
    std::vector<std::string> cells_;  // column-major
};

// Told of every write the model takes, so that a view can show it at once.
class SheetObserver {
  public:
    virtual ~SheetObserver() = default;
    virtual void CellChanged(GridId grid, int col, int row) = 0;
    virtual void CheckChanged(int box) = 0;  // 1..8
    virtual void BandChanged() = 0;
};

// The titles that FormCreate writes.
inline constexpr std::array<std::string_view, 7> ChannelNames = {
    "", "КАНАЛ 1", "КАНАЛ 2", "КАНАЛ 3", " КАНАЛ 4", " КАНАЛ 5", " КАНАЛ 6"};  // indexed 1..6

inline constexpr std::array<std::string_view, 10> kSettingsTitles = {
    "",  // row 0 carries the headings
    "РІВЕНЬ ПШ ,0..7",
    "РІВЕНЬ ПОТУЖНОСТІ,0..7",
    "РІВЕНЬ ГУЧНОСТІ,0..7",
    "НОМЕР ОК,1..6, 0-БЕЗ ОК",
    "ЧАС ПРМ,1..19,С",                  // ends in Cyrillic С
    "ЧАС ОБМЕЖЕННЯ ПЕРЕДАЧІ,1..127,С",  // ends in Cyrillic С
    "ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C",   // ends in Latin C
    "КІЛЬКІСТЬ КАНАЛІВ,1..170",
    "ПАРОЛЬ",
};

// Settings rows by meaning (rows of StringGrid2).
inline constexpr int kRowSquelch = 1;
inline constexpr int kRowPower = 2;
inline constexpr int kRowVolume = 3;
inline constexpr int kRowOkNumber = 4;
inline constexpr int kRowRxTime = 5;
inline constexpr int kRowTxLimit = 6;
inline constexpr int kRowTxCall = 7;
inline constexpr int kRowChannelCount = 8;
inline constexpr int kRowPassword = 9;

// The channels of StringGrid1, rows 1..kChannelCount.
inline constexpr int kChannelCount = 6;

// The range checks. A settings value of row 1..8 passes when it is at most the row's upper
// limit (index = row); rows 1 to 3 also fail below 0. A channel frequency passes on the
// 25 kHz grid from the frequency of code 0 to that of kHighestFrequencyCode.
inline constexpr std::array<std::int32_t, 9> kSettingsUpperLimit = {0,  7,   7,  7,  6,
                                                                    19, 127, 15, 170};
inline constexpr std::int32_t kHighestFrequencyCode = 170;
inline constexpr std::int32_t kLowestFrequency = BaseFrequency;  // 151725 kHz
inline constexpr std::int32_t kHighestFrequency =
    BaseFrequency + kFrequencyStepKHz * kHighestFrequencyCode;  // 155975 kHz

// The text a failing check leaves in a channel cell.
inline constexpr std::string_view kWipedFrequency = "   ";

class ParamSheet {
  public:
    ParamSheet();
    ParamSheet(const ParamSheet&) = delete;
    ParamSheet& operator=(const ParamSheet&) = delete;

    TStringGrid StringGrid1{3, kChannelCount + 1};  // channels: receive in column 1, transmit in 2
    TStringGrid StringGrid2{2, 10};                 // settings: values in column 1

    // Tone-call check boxes 1..8 (1-4 transmit, 5-8 receive). Out-of-range boxes read
    // false and ignore writes.
    bool Checked(int box) const;
    void SetChecked(int box, bool checked);

    // The band choice: exactly one of RadioButton1 (VHF) and RadioButton2 (HF) is checked.
    Band ChosenBand() const { return band_; }
    bool RadioButton1Checked() const { return band_ == Band::VHF; }
    bool RadioButton2Checked() const { return band_ == Band::HF; }
    void SetBand(Band band);

    // nullptr detaches. The observer must outlive the sheet or be detached first.
    void SetObserver(SheetObserver* observer) { observer_ = observer; }

    // Writes the headings and titles of both grids; the only writer of row 0 and column 0.
    void FormCreate();

    // The cells on which the user last opened an editor (low 16 bits of what the grid
    // passed). 0 at start; only the two mask requests change them.
    std::int16_t EditedSettingsRow = 0;
    std::int16_t EditedFreqCol = 0;
    std::int16_t EditedFreqRow = 0;

    // Mask requests, asked whenever an in-place editor opens on a cell. Each '9' of the
    // mask is one optional decimal digit; the empty mask means none.
    std::string StringGrid2GetEditMask(std::int32_t aCol, std::int32_t aRow);
    std::string StringGrid1GetEditMask(std::int32_t aCol, std::int32_t aRow);

    // Called before the current cell of a grid moves; checks the remembered cell of that
    // grid. The move is never refused: canSelect is left as it came.
    void StringGrid2SelectCell(std::int32_t col, std::int32_t row, bool& canSelect);
    void StringGrid1SelectCell(std::int32_t col, std::int32_t row, bool& canSelect);

    // The range checks: indexes 1..9 are settings rows, 10 the remembered channel cell.
    // A failing settings value becomes "", a failing frequency "   ". Reports nothing.
    void ValidateSettings(std::int16_t first, std::int16_t last);

  private:
    void CheckFrequency();

    std::array<bool, 8> checks_{};
    Band band_ = Band::VHF;
    SheetObserver* observer_ = nullptr;
};

// The mask of a settings row (1..9), "" for any other row.
std::string_view SettingsMask(int row);

// The mask of every channel cell.
inline constexpr std::string_view kChannelMask = "999999";

}  // namespace de4
