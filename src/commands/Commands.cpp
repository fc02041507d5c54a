/*
 * Turns a parameter sheet into an image and a file record, and a record back into a sheet.
 * CheckedImage, and RecordFromSheet through it, run the checks on the caller's own sheet and may
 * change it; ImageAsItStands runs them on a copy and reports what they changed.
 */
#include "commands/Commands.h"

#include <algorithm>

#include "image/Codec.h"
#include "text/Text.h"

namespace de4 {

TParamImage CheckedImage(ParamSheet& sheet) {
    sheet.ValidateSettings(1, 10);
    return BuildImage(sheet);
}

bool PasswordIncomplete(const ParamSheet& sheet) {
    const std::string& text = sheet.StringGrid2.Cells(1, kRowPassword);
    // Empty or all spaces counts as no password and is complete, as is "123456"; "12345" and "12
    // 456" are incomplete.
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    const bool sixDigits = text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
                               return c >= '0' && c <= '9';
                           });
    return !blank && !sixDigits;
}

namespace {

// Everything of `from` the checks and BuildImage read, into `to`; `to` keeps its observer.
void CopySheet(const ParamSheet& from, ParamSheet& to) {
    for (const auto& [source, target] : {std::pair{&from.StringGrid1, &to.StringGrid1},
                                         std::pair{&from.StringGrid2, &to.StringGrid2}}) {
        for (int col = 0; col < source->ColCount(); ++col) {
            for (int row = 0; row < source->RowCount(); ++row) {
                target->SetCells(col, row, source->Cells(col, row));
            }
        }
    }
    for (int box = 1; box <= 8; ++box) {
        to.SetChecked(box, from.Checked(box));
    }
    to.SetBand(from.ChosenBand());
    // Whatever else the checks or BuildImage come to read must be copied here too, or
    // ImageAsItStands would judge a different sheet.
    to.EditedSettingsRow = from.EditedSettingsRow;
    to.EditedFreqCol = from.EditedFreqCol;
    to.EditedFreqRow = from.EditedFreqRow;
}

}  // namespace

SheetAsItStands ImageAsItStands(const ParamSheet& sheet) {
    SheetAsItStands result;
    result.passwordIncomplete = PasswordIncomplete(sheet);
    ParamSheet copy;
    CopySheet(sheet, copy);
    copy.ValidateSettings(1, 10);
    for (const SheetField& field : kSheetFields) {
        // A value the checks altered was out of range. The result keeps pointers into
        // kSheetFields, not copies.
        if (field.place != FieldPlace::ToneBox &&
            SheetFieldValue(copy, field) != SheetFieldValue(sheet, field)) {
            result.outOfRange.push_back(&field);
        }
    }
    // The image is built only when nothing was altered and the password is complete.
    if (result.outOfRange.empty() && !result.passwordIncomplete) {
        result.image = BuildImage(copy);
    }
    return result;
}

std::uint8_t BandByte(Band band) {
    // Every band but VHF gets the HF byte.
    return band == Band::VHF ? kBandByteVHF : kBandByteHF;
}

TParamFileRecord RecordOfImage(const TParamImage& image, Band band) {
    TParamFileRecord record;
    record.SetImage(image);
    record.SetBandByte(BandByte(band));
    return record;
}

TParamFileRecord RecordFromSheet(ParamSheet& sheet) {
    return RecordOfImage(CheckedImage(sheet), sheet.ChosenBand());
}

void ShowRecordOnSheet(ParamSheet& sheet, const TParamFileRecord& record) {
    sheet.FormCreate();
    // Loading gives the band, so it is set last.
    sheet.SetBand(LoadRecordIntoSheet(sheet, record));
}

FileResult SaveRecord(FileAccess& files, const std::string& path, const TParamFileRecord& record) {
    return WriteParamFile(files, path, record);
}

FileResult SaveImage(FileAccess& files, const std::string& path, const TParamImage& image,
                     Band band) {
    return SaveRecord(files, path, RecordOfImage(image, band));
}

std::string LabelProblem(std::string_view label) {
    // An empty answer means the label has no problem.
    if (HasControlCharacter(label)) {
        return "a label may not hold a control character (a line break, a tab, a NUL, ...)";
    }
    return {};
}

}  // namespace de4
