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
    const bool blank = text.find_first_not_of(' ') == std::string::npos;
    const bool sixDigits = text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
                               return c >= '0' && c <= '9';
                           });
    return !blank && !sixDigits;
}

std::uint8_t BandByte(Band band) {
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
    if (HasControlCharacter(label)) {
        return "a label may not hold a control character (a line break, a tab, a NUL, ...)";
    }
    return {};
}

}  // namespace de4
