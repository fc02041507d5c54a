/*
 * Tells which values the sheet's checks would wipe, without touching the sheet. CheckHint copies
 * the one cell into a scratch sheet, runs the real ValidateSettings there and compares: a text
 * that changed earns a hint with the allowed range. The password goes by PasswordIncomplete
 * instead.
 */
#include "ui/CheckHints.h"

#include <array>
#include <string>

#include "commands/Commands.h"

namespace de4 {
namespace {

// The values the checks keep, settings rows 1 to 8 (rows 4 to 8 have no lower limit: 0
// passes there, whatever the titles say).
constexpr std::array<int, 9> kHighest = {0, 7, 7, 7, 6, 19, 127, 15, 170};

// True for an empty text too, since there is then no character other than a blank to find.
bool OnlyBlanks(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

QString CheckHint(const ParamSheet& sheet, GridId grid, int col, int row) {
    ParamSheet scratch;
    if (grid == GridId::StringGrid2 && col == 1 && row == kRowPassword) {
        return PasswordIncomplete(sheet) ? QStringLiteral(
                                               "Потрібно шість цифр: з неповним паролем "
                                               "програмування і запис не відбудуться")
                                         : QString();
    }
    if (grid == GridId::StringGrid2) {
        const std::string& text = sheet.StringGrid2.Cells(col, row);
        // Only the value column of the checked rows goes on. This also keeps `row` within
        // kHighest, where entry 0 is a filler so that the row number is the index: row 5 reads 19
        // and the hint says "0..19".
        if (col != 1 || row < kRowSquelch || row > kRowChannelCount || OnlyBlanks(text)) {
            return {};
        }
        scratch.StringGrid2.SetCells(col, row, text);
        scratch.ValidateSettings(static_cast<std::int16_t>(row), static_cast<std::int16_t>(row));
        if (scratch.StringGrid2.Cells(col, row) == text) {
            return {};
        }
        return QStringLiteral("Поза межами, буде стерто: дозволено 0..%1")
            .arg(kHighest[static_cast<std::size_t>(row)]);
    }
    const std::string& text = sheet.StringGrid1.Cells(col, row);
    if (col != sheet.EditedFreqCol || row != sheet.EditedFreqRow || col == 0 || row == 0 ||
        OnlyBlanks(text)) {
        return {};
    }
    scratch.StringGrid1.SetCells(col, row, text);
    // The range check reads only the cell named by these two, so the scratch sheet must point at
    // the cell just copied; otherwise the text would come back unchanged and no hint would show.
    scratch.EditedFreqCol = sheet.EditedFreqCol;
    scratch.EditedFreqRow = sheet.EditedFreqRow;
    scratch.ValidateSettings(10, 10);
    if (scratch.StringGrid1.Cells(col, row) == text) {
        return {};
    }
    return QStringLiteral("Поза межами, буде стерто: дозволено 151725..155975 кГц, крок 25 кГц");
}

}  // namespace de4
