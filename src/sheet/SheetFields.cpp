/*
 * Maps the field table onto the sheet. FindSheetField turns a key into a table entry, and the
 * other public functions switch on that entry's place to build a title, read a value or write one.
 * Writes go through the sheet's own setters, so its observer hears of them, but no range check
 * runs here.
 */
#include "sheet/SheetFields.h"

namespace de4 {
namespace {

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

// The channel grid's column headings, as FormCreate writes them.
constexpr std::array<std::string_view, 3> kChannelColumns = {"ЧАСТОТА", "ПРИЙОМУ", "ПЕРЕДАЧІ"};

}  // namespace

const SheetField* FindSheetField(std::string_view key) {
    // The pointer handed back leads into the constant table, so it stays valid and needs no
    // freeing.
    for (const SheetField& field : kSheetFields) {
        if (field.key == key) {
            return &field;
        }
    }
    return nullptr;
}

std::string SheetFieldTitle(const SheetField& field) {
    switch (field.place) {
        case FieldPlace::Band:
            return std::string(kBandGroup);
        case FieldPlace::Setting:
            return std::string(kSettingsTitles[static_cast<std::uint8_t>(field.row)]);
        case FieldPlace::Channel:
            // The titles of channels 4 to 6 start with a space, which is cut here: channel 4,
            // column 2 gives "КАНАЛ 4 ПЕРЕДАЧІ".
            return std::string(TrimLeft(ChannelNames[static_cast<std::uint8_t>(field.row)])) + " " +
                   std::string(kChannelColumns[static_cast<std::uint8_t>(field.col)]);
        case FieldPlace::ToneBox: {
            const auto box = static_cast<std::uint8_t>(field.box);
            // Box 5 is the first receive box: its title is the receive group, then "2100 РЕМ".
            return std::string(box <= 4 ? kTxToneGroup : kRxToneGroup) + " " +
                   std::string(kToneCaptions[box]) + " " + std::string(kToneLabels[box]);
        }
    }
    return {};
}

std::string SheetFieldValue(const ParamSheet& sheet, const SheetField& field) {
    switch (field.place) {
        case FieldPlace::Band:
            return sheet.ChosenBand() == Band::VHF ? "vhf" : "hf";
        case FieldPlace::Setting:
            return sheet.StringGrid2.Cells(1, field.row);
        case FieldPlace::Channel:
            return sheet.StringGrid1.Cells(field.col, field.row);
        case FieldPlace::ToneBox:
            return sheet.Checked(field.box) ? "1" : "0";
    }
    return {};
}

void SetSheetFieldValue(ParamSheet& sheet, const SheetField& field, const std::string& value) {
    switch (field.place) {
        case FieldPlace::Band:
            // Any text other than "vhf" selects HF, the empty text included.
            sheet.SetBand(value == "vhf" ? Band::VHF : Band::HF);
            return;
        case FieldPlace::Setting:
            sheet.StringGrid2.SetCells(1, field.row, value);
            return;
        case FieldPlace::Channel:
            sheet.StringGrid1.SetCells(field.col, field.row, value);
            return;
        case FieldPlace::ToneBox:
            // Only the exact text "1" ticks the box; anything else clears it.
            sheet.SetChecked(field.box, value == "1");
            return;
    }
}

}  // namespace de4
