// What the front ends do with the core besides the station's exchanges
// (commands/StationJobs.h), written once for the window's handlers and for de4tool alike:
// check the sheet and build its image, and make, show or save a record.
//
// The window's N4Click ("ЗАПИС") is RecordFromSheet and SaveRecord around the save dialog;
// `de4tool program` shows the file's record on a fresh sheet (ShowRecordOnSheet) and
// programs that sheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileAccess.h"
#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "sheet/ParamSheet.h"
#include "sheet/SheetFields.h"

namespace de4 {

// Check the sheet, build the image: the range checks over the whole sheet
// (ValidateSettings(1, 10), which may wipe values), then BuildImage on what they leave
// (whose blank cut rewrites settings rows 5, 8 and 6).
TParamImage CheckedImage(ParamSheet& sheet);

// A password the image is not built from: the password cell holds digits, but not six of
// them ("12345 ", five typed into the six positions of its mask), which BuildImage would
// read with a 0 for each blank (123450). An empty or blank cell is six zeros, as every
// empty cell is 0, and a cell of six digits is the password. The window refuses to
// program or save such a sheet and marks the cell.
bool PasswordIncomplete(const ParamSheet& sheet);

// The image of a sheet as it stands, for what shows the sheet without changing it (a
// printed card): CheckedImage's, built on a copy, when its checks would wipe nothing and
// the password is whole; else what they refuse, and no image.
struct SheetAsItStands {
    std::optional<TParamImage> image;
    std::vector<const SheetField*> outOfRange;  // the values the range checks would wipe
    bool passwordIncomplete = false;            // PasswordIncomplete
};
SheetAsItStands ImageAsItStands(const ParamSheet& sheet);

// The record saving writes: CheckedImage and the band byte of the sheet's band (1 VHF,
// 0 HF).
TParamFileRecord RecordFromSheet(ParamSheet& sheet);

// The band byte a record saved with that band holds (1 VHF, 0 HF).
std::uint8_t BandByte(Band band);

// The record of an image read from a station, with the band the user gave (the image
// itself carries none).
TParamFileRecord RecordOfImage(const TParamImage& image, Band band);

// The sheet a record shows: headings and titles written, the record's image loaded and
// its band set, as loading the file onto a fresh window leaves it.
void ShowRecordOnSheet(ParamSheet& sheet, const TParamFileRecord& record);

// Why `label` (UTF-8) cannot name a station; "" when it can. A label names a station on
// one line of output, in a cell of the journal's table and in a backup's file name, so
// it may hold no control character: a line break would forge a row of the journal's
// table, a NUL would be printed raw.
std::string LabelProblem(std::string_view label);

// Saving a record: the file replaced whole (WriteParamFile).
FileResult SaveRecord(FileAccess& files, const std::string& path, const TParamFileRecord& record);

// Saving a station's image with a band: SaveRecord of RecordOfImage.
FileResult SaveImage(FileAccess& files, const std::string& path, const TParamImage& image,
                     Band band);

}  // namespace de4
