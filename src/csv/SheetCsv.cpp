/*
 * Moves values between CSV cells and a parameter sheet. On the way out, a sheet's fields become a
 * header and a row in the order of kSheetFields. On the way in, CheckHeader vets the column names,
 * then ApplyRow finds each cell's field by its header name, has CheckCell turn the cell into the
 * sheet's own text, and stores that in the grid, check box or band it belongs to. Skipped and
 * faulty cells leave the sheet as it was, so ResetSheet has to run first on a sheet that holds
 * older values.
 */
#include "csv/SheetCsv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>

#include "commands/Commands.h"
#include "image/Codec.h"
#include "text/TextRules.h"

namespace de4::csv {
namespace {

// In kHz. Both bounds are multiples of the step, so CheckCell can test f % 25 directly; a lowest
// value off that grid would need subtracting first.
constexpr std::int32_t kLowestFrequency = 151725;
constexpr std::int32_t kHighestFrequency = 155975;
constexpr std::int32_t kFrequencyStep = 25;

// The highest value of settings rows 1..8 that the range checks keep (index = row).
constexpr std::array<std::int32_t, 9> kRowLimit = {0, 7, 7, 7, 6, 19, 127, 15, 170};

// The result is a view into the caller's text and lives no longer than that text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// False for an empty text, and for a sign, a point or a blank, so the callers need no separate
// tests for these.
bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The text in small letters: the Latin capitals, and the Cyrillic ones of Ukrainian and
// Russian (U+0400..U+042F, Ґ) in UTF-8; everything else as it is.
std::string Lower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        // Zero at the end of the text falls in none of the second-byte ranges below, so a lead
        // byte cut off there is copied as it is.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (ch >= 'A' && ch <= 'Z') {
            out += static_cast<char>(ch - 'A' + 'a');
        } else if (ch == 0xD0 && next >= 0x80 && next <= 0x8F) {  // Ѐ..Џ: Є, І, Ї
            // The small letters stand 0x50 code points higher, which changes the lead byte: Є is
            // D0 84 and є is D1 94. The extra step of `i` here and below skips the second byte,
            // already used.
            out += {'\xD1', static_cast<char>(next + 0x10)};
            ++i;
        } else if (ch == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А..П
            out += {'\xD0', static_cast<char>(next + 0x20)};
            ++i;
        } else if (ch == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р..Я
            // The small letters from р on cross into the next lead byte, hence the subtraction: Х
            // is D0 A5 and х is D1 85. The range before it stays under D0, as К (D0 9A) does with
            // к (D0 BA).
            out += {'\xD1', static_cast<char>(next - 0x20)};
            ++i;
        } else if (ch == 0xD2 && next == 0x90) {  // Ґ
            out += "\xD2\x91";
            ++i;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

// A whole number within 0..limit.
std::string CheckWhole(std::string_view text, std::int32_t limit, const std::string& allowed,
                       std::string& sheetText) {
    // Nine digits are at most 999999999, which fits in 32 bits, so the conversion cannot overflow.
    // Leading zeros count towards the nine.
    if (!AllDigits(text) || text.size() > 9) {
        return Quoted(text) + " is not a whole number; allowed " + allowed;
    }
    const std::int32_t value = TextToInt(text);
    if (value > limit) {
        return Quoted(text) + " is outside " + allowed;
    }
    // Written back from the number, so "007" reaches the sheet as "7".
    sheetText = std::to_string(value);
    return {};
}

std::string CheckSetting(int row, std::string_view text, std::string& sheetText) {
    // The named rows take their limits by fixed index, while the default case indexes kRowLimit
    // with `row` unchecked, so `row` must lie within 0..8. The ranges in the messages are separate
    // texts and have to be changed along with the limits.
    switch (row) {
        case kRowOkNumber:
            return CheckWhole(text, kRowLimit[4], "0..6 (0: none)", sheetText);
        case kRowRxTime:
            return CheckWhole(text, kRowLimit[5], "0..19 (seconds)", sheetText);
        case kRowTxLimit:
            return CheckWhole(text, kRowLimit[6], "0..127 (seconds)", sheetText);
        case kRowChannelCount:
            return CheckWhole(text, kRowLimit[8], "0..170", sheetText);
        case kRowTxCall: {
            // Seconds in halves; a spreadsheet in a comma locale writes "2,5".
            std::string number(text);
            std::replace(number.begin(), number.end(), ',', '.');
            const std::string allowed = "0..15 seconds in halves (such as 2.5)";
            const std::size_t point = number.find('.');
            // Digits are required on both sides of the first point. ".5" and "2." fail on an empty
            // side, and "1.2.3" fails because the second point is left in the fraction.
            const bool form = point == std::string::npos
                                  ? AllDigits(number)
                                  : AllDigits(std::string_view(number).substr(0, point)) &&
                                        AllDigits(std::string_view(number).substr(point + 1));
            if (!form || number.size() > 9) {
                return Quoted(text) + " is not a number of seconds; allowed " + allowed;
            }
            // Doubling makes a valid half a whole number: 2.5 gives 5 and passes, 2.3 gives 4.6
            // and is refused.
            const double doubled = 2.0 * TextToReal(number);
            if (doubled != std::floor(doubled)) {
                return Quoted(text) + " is not a whole or half second; allowed " + allowed;
            }
            // The limit is doubled as well: 15 gives 30 and passes, 15.5 gives 31 and does not.
            if (doubled > 30.0) {
                return Quoted(text) + " is outside " + allowed;
            }
            sheetText = number;
            return {};
        }
        case kRowPassword:
            // Fewer than six digits are accepted because spreadsheets drop the leading zeros of a
            // number; the padding below puts them back, so "1234" becomes "001234".
            if (!AllDigits(text) || text.size() > 6) {
                return Quoted(text) + " is not a password; allowed six digits";
            }
            sheetText = std::string(6 - text.size(), '0') + std::string(text);
            return {};
        default:  // squelch, power, volume
            return CheckWhole(text, kRowLimit[static_cast<std::size_t>(row)], "0..7", sheetText);
    }
}

std::string Cells(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

// "the row has 1 cell, the header names 3"
std::string CountText(const Row& row, const std::vector<std::string>& names) {
    return "the row has " + Cells(row.cells.size()) + ", the header names " +
           std::to_string(names.size());
}

// For a row of too few cells: the first cell that holds the separator the table does not
// use, which is where the row's cells are meant to part.
std::string OtherDelimiterText(const Table& table, const Row& row) {
    // In a table split at ",", a row written as 1;2;3 arrives as a single cell, and the hint then
    // names cell 1 and the ";" in it.
    const char other = table.delimiter == ',' ? ';' : ',';
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (row.cells[i].find(other) != std::string::npos) {
            return std::string("; its cell ") + std::to_string(i + 1) + " holds '" + other +
                   "', but this table's cells are separated by '" + table.delimiter + "'";
        }
    }
    return {};
}

// Characters at which a spreadsheet may take a cell for a formula. TextCell and TextOfCell share
// the list, and have to, for one to undo the other.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

std::string TextCell(std::string_view text) {
    // A leading apostrophe marks the cell as text, so "+5" is written as "'+5". A text that starts
    // with an apostrophe gets a second one, or TextOfCell could not tell it from a mark.
    if (!text.empty() &&
        (kFormulaStarts.find(text.front()) != std::string_view::npos || text.front() == '\'')) {
        return "'" + std::string(text);
    }
    return std::string(text);
}

std::string TextOfCell(std::string_view cell) {
    // Removes the apostrophe only where TextCell could have added it: "'+5" becomes "+5", while
    // "'abc" keeps its own.
    if (cell.size() >= 2 && cell.front() == '\'' &&
        (kFormulaStarts.find(cell[1]) != std::string_view::npos || cell[1] == '\'')) {
        cell.remove_prefix(1);
    }
    return std::string(cell);
}

std::vector<std::string> SheetKeys() {
    std::vector<std::string> keys;
    for (const SheetField& field : kSheetFields) {
        keys.emplace_back(field.key);
    }
    return keys;
}

std::vector<std::string> SheetCells(const ParamSheet& sheet) {
    std::vector<std::string> cells;
    for (const SheetField& field : kSheetFields) {
        cells.push_back(SheetFieldValue(sheet, field));
    }
    return cells;
}

std::string ErrorText(const CellError& error) {
    std::string text = "line " + std::to_string(error.line);
    // Columns count from 1; 0 stands for a fault of the row or table as a whole, and the name is
    // then left out too.
    if (error.column > 0) {
        text += ", column " + std::to_string(error.column);
        if (!error.name.empty()) {
            text += " (" + error.name + ")";
        }
    }
    return text + ": " + error.message;
}

std::string CheckCell(const SheetField& field, std::string_view text, std::string& sheetText) {
    // Returns an empty string when the cell is accepted and the complaint otherwise. `sheetText`
    // is written only on acceptance, in the form that ApplyRow stores.
    text = Trim(text);
    switch (field.place) {
        case FieldPlace::Band: {
            const std::string band = Lower(text);
            if (band == "vhf" || band == "укх") {
                sheetText = "vhf";
                return {};
            }
            if (band == "hf" || band == "кх") {
                sheetText = "hf";
                return {};
            }
            return Quoted(text) + " is not a band; allowed vhf or hf";
        }
        case FieldPlace::Setting:
            return CheckSetting(field.row, text, sheetText);
        case FieldPlace::Channel: {
            const std::string allowed = "151725..155975 kHz in steps of 25";
            // Six digits are enough for the highest frequency and keep the conversion well inside
            // 32 bits.
            if (!AllDigits(text) || text.size() > 6) {
                return Quoted(text) + " is not a frequency; allowed " + allowed;
            }
            const std::int32_t f = TextToInt(text);
            if (f < kLowestFrequency || f > kHighestFrequency || f % kFrequencyStep != 0) {
                return Quoted(text) + " is outside " + allowed;
            }
            sheetText = std::to_string(f);
            return {};
        }
        case FieldPlace::ToneBox:
            if (text != "0" && text != "1") {
                return Quoted(text) + " is not a check box; allowed 0 or 1";
            }
            sheetText = std::string(text);
            return {};
    }
    // Reached only by a `place` that none of the cases above handles; each of them returns.
    return "unknown field";
}

std::vector<CellError> CheckHeader(const Table& table, const std::vector<std::string>& extra) {
    std::vector<CellError> errors;
    std::set<std::string> seen;
    const auto& names = table.header.cells;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        const int column = static_cast<int>(i) + 1;
        const bool known = FindSheetField(name) != nullptr ||
                           std::find(extra.begin(), extra.end(), name) != extra.end();
        if (!known) {
            // Unknown names do not enter `seen`, so one that is repeated is reported as unknown
            // each time and not as coming twice.
            errors.push_back({table.header.line, column, name, "unknown column"});
        } else if (!seen.insert(name).second) {
            errors.push_back({table.header.line, column, name, "this column comes twice"});
        }
    }
    return errors;
}

std::vector<CellError> ApplyRow(ParamSheet& sheet, const Table& table, const Row& row) {
    // Good cells are stored even when others in the row fail, so after any error the sheet holds a
    // mixture and the caller should not build a record from it as if it were whole.
    std::vector<CellError> errors;
    const auto& names = table.header.cells;
    if (row.cells.size() > names.size()) {
        // Points at the first cell beyond the header: with three names and five cells that is
        // column 4.
        errors.push_back({row.line, static_cast<int>(names.size()) + 1, {}, CountText(row, names)});
    } else if (row.cells.size() < names.size()) {
        errors.push_back({row.line, 0, {}, CountText(row, names) + OtherDelimiterText(table, row)});
    }
    // A wrong count does not end the check; the cells that do have a name are still checked, so
    // their faults show up in the same pass.
    const std::size_t count = std::min(row.cells.size(), names.size());
    for (std::size_t i = 0; i < count; ++i) {
        const SheetField* field = FindSheetField(names[i]);
        // A blank cell means no change, not an empty value, so what the sheet held before stays.
        // Columns such as "label" that match no field are passed over.
        if (field == nullptr || Trim(row.cells[i]).empty()) {
            continue;
        }
        std::string text;
        const std::string problem = CheckCell(*field, row.cells[i], text);
        if (!problem.empty()) {
            errors.push_back({row.line, static_cast<int>(i) + 1, names[i], problem});
            continue;
        }
        switch (field->place) {
            case FieldPlace::Band:
                // Relies on the exact spelling CheckCell hands back, "vhf" or "hf", whatever case
                // or alphabet the cell used.
                sheet.SetBand(text == "vhf" ? Band::VHF : Band::HF);
                break;
            case FieldPlace::Setting:
                sheet.StringGrid2.SetCells(1, field->row, text);
                break;
            case FieldPlace::Channel:
                sheet.StringGrid1.SetCells(field->col, field->row, text);
                break;
            case FieldPlace::ToneBox:
                sheet.SetChecked(field->box, text == "1");
                break;
        }
    }
    return errors;
}

void ResetSheet(ParamSheet& sheet) {
    // Has to come before the clearing below, which wipes whatever it puts into those cells and
    // check boxes.
    sheet.FormCreate();
    for (int row = 1; row <= 9; ++row) {
        sheet.StringGrid2.SetCells(1, row, "");
    }
    for (int row = 1; row <= 6; ++row) {
        sheet.StringGrid1.SetCells(1, row, "");
        sheet.StringGrid1.SetCells(2, row, "");
    }
    for (int box = 1; box <= 8; ++box) {
        sheet.SetChecked(box, false);
    }
    // The band a row ends up with when neither a base nor a cell sets one.
    sheet.SetBand(Band::VHF);
}

TParamFileRecord RecordOf(ParamSheet& sheet) {
    return RecordFromSheet(sheet);
}

void ShowRecord(ParamSheet& sheet, const TParamFileRecord& record) {
    // The load runs first, as the argument, so the band is set on a sheet that already shows the
    // record.
    sheet.SetBand(LoadRecordIntoSheet(sheet, record));
}

}  // namespace de4::csv
