// A parameter sheet as a row of a CSV table, one column per field key (sheet/SheetFields.h),
// and a row back onto a sheet through the cell rules of the window: a value the range
// checks would wipe, or one the sheet cannot hold, is refused with the line, the column
// and what is allowed, instead of being wiped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "csv/Csv.h"
#include "files/ParamFile.h"
#include "sheet/ParamSheet.h"
#include "sheet/SheetFields.h"

namespace de4::csv {

// Every field key, in the order of kSheetFields.
std::vector<std::string> SheetKeys();

// The sheet's value for each key, in the same order.
std::vector<std::string> SheetCells(const ParamSheet& sheet);

struct CellError {
    int line = 0;         // of the file, counted from 1
    int column = 0;       // counted from 1; 0 when the error is the row's as a whole
    std::string name;     // the column's header, when there is one
    std::string message;  // what is wrong and what is allowed
};

// "line 4, column 3 (squelch): 9 is outside 0..7"
std::string ErrorText(const CellError& error);

// Checks one cell's text (blanks around it ignored; not empty) against the field's rule.
// Returns "" and sets `sheetText` to what goes onto the sheet ("1"/"0" for a tone box,
// "vhf"/"hf" for the band), or returns what is wrong and what is allowed:
//   band                       vhf or hf (УКХ, КХ)
//   squelch, power, volume     0..7
//   ok_number                  0..6 (0: none)
//   rx_time                    0..19 (seconds)
//   tx_limit                   0..127 (seconds)
//   call_duration              0..15 seconds in halves, "2.5" or "2,5"
//   channels                   0..170
//   password                   up to six digits; fewer are led by zeros, as a spreadsheet
//                              drops them from "012345"
//   ch1_rx .. ch6_tx           151725..155975 kHz in steps of 25
//   tx_tone_* , rx_tone_*      0 or 1
std::string CheckCell(const SheetField& field, std::string_view text, std::string& sheetText);

// The header's columns that are neither a field key nor one of `extra` ("file",
// "label"), and columns named twice; each an error on the header's line.
std::vector<CellError> CheckHeader(const Table& table, const std::vector<std::string>& extra);

// Writes the row's cells onto the sheet, column by column: an empty cell leaves the
// sheet's value; columns that are not field keys are passed over. Every cell that breaks
// its rule is an error (and is not written); so is a row of more cells than the header,
// and one of fewer ("a,b," is three cells, the last empty): the message then names the
// first cell that holds the other separator (";" in a table of ",", "," in one of ";").
std::vector<CellError> ApplyRow(ParamSheet& sheet, const Table& table, const Row& row);

// A free-text cell (a file name, a label) as written for a spreadsheet, which would take
// a text starting with "=", "+", "-", "@", a tab or a carriage return for a formula: such
// a text, and one starting with "'" itself, is led by "'". The numbers of the sheet are
// never free text ("-" can lead a number).
std::string TextCell(std::string_view text);

// The text of a free-text cell as TextCell wrote it: a "'" in front of one of those
// characters (or of another "'") is dropped, so that TextOfCell(TextCell(t)) == t for
// every text; any other cell is its own text.
std::string TextOfCell(std::string_view cell);

// A fresh sheet as the window starts with one: headings and titles written, every value
// empty, the band VHF.
void ResetSheet(ParamSheet& sheet);

// The record on the sheet, as saving it writes (the range checks and the image build).
TParamFileRecord RecordOf(ParamSheet& sheet);

// Shows the record on the sheet with its band, as loading the file does.
void ShowRecord(ParamSheet& sheet, const TParamFileRecord& record);

}  // namespace de4::csv
