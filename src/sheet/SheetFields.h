// The fields of the parameter sheet by stable English keys, in one table: every
// settings row, each channel's receive and transmit frequency, the eight tone-call check
// boxes and the band. Whatever names a field outside the window - JSON, CSV, the
// comparison of two records - takes its key and its title from here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/ParamSheet.h"

namespace de4 {

// Where a field's value lives on the sheet.
enum class FieldPlace : std::uint8_t {
    Band,     // RadioButton1 / RadioButton2
    Setting,  // StringGrid2.Cells[1, row]
    Channel,  // StringGrid1.Cells[col, row]: row = channel, col 1 receive, 2 transmit
    ToneBox,  // CheckBox<box>
};

struct SheetField {
    std::string_view key;
    FieldPlace place;
    std::int8_t row;        // Setting: settings row 1..9; Channel: channel 1..6
    std::int8_t col;        // Channel: 1 receive, 2 transmit
    std::int8_t box;        // ToneBox: 1..8
    std::string_view unit;  // shown after the value: "кГц", "с", or nothing
};

inline constexpr std::string_view kUnitKHz = "кГц";
inline constexpr std::string_view kUnitSeconds = "с";

// The tone-call check boxes: group titles, and each box's caption and the label under
// it (index = box, 1..8).
inline constexpr std::string_view kTxToneGroup = "Передача тонального виклику";
inline constexpr std::string_view kRxToneGroup = "Прийом тонального виклику";
inline constexpr std::array<std::string_view, 9> kToneCaptions = {
    "", "2100", "1400", "1000", "700", "2100", "1400", "1000", "700"};
inline constexpr std::array<std::string_view, 9> kToneLabels = {"",    "РЕМ", "ДСП", "ЛОК", "ДНЦ",
                                                                "РЕМ", "ДСП", "ЛОК", "ДНЦ"};

// The band group's title and its two buttons.
inline constexpr std::string_view kBandGroup = "Радіостанція";
inline constexpr std::string_view kBandVhf = "УКХ";
inline constexpr std::string_view kBandHf = "КХ";

// The captions around the grids in the window's two layouts: the settings group; over
// the channel grid (VHF) the range's title and its bounds; and in the HF layout, which
// hides the channel grid, the working frequencies shown in its place.
inline constexpr std::string_view kSettingsGroup = "ПАРАМЕТРИ";
inline constexpr std::string_view kRangeTitle = "МЕЖІ ДІАПАЗОНУ ЧАСТОТ";
inline constexpr std::string_view kRangeText = "початок  151725  кГц кінець 155975 кГц";
inline constexpr std::string_view kHfFrequencies = " РОБОЧІ ЧАСТОТИ___2130кГц і 2150кГц";

// Whether the band's layout shows a settings row: the HF layout hides "КІЛЬКІСТЬ КАНАЛІВ".
constexpr bool LayoutShowsSetting(Band band, int row) {
    return !(band == Band::HF && row == kRowChannelCount);
}

// Every field, in the order they are listed: the band, the settings rows, the receive
// then the transmit frequencies, the transmit then the receive tone calls.
inline constexpr SheetField kSheetFields[] = {
    {"band", FieldPlace::Band, 0, 0, 0, ""},
    {"squelch", FieldPlace::Setting, kRowSquelch, 1, 0, ""},
    {"power", FieldPlace::Setting, kRowPower, 1, 0, ""},
    {"volume", FieldPlace::Setting, kRowVolume, 1, 0, ""},
    {"ok_number", FieldPlace::Setting, kRowOkNumber, 1, 0, ""},
    {"rx_time", FieldPlace::Setting, kRowRxTime, 1, 0, kUnitSeconds},
    {"tx_limit", FieldPlace::Setting, kRowTxLimit, 1, 0, kUnitSeconds},
    {"call_duration", FieldPlace::Setting, kRowTxCall, 1, 0, kUnitSeconds},
    {"channels", FieldPlace::Setting, kRowChannelCount, 1, 0, ""},
    {"password", FieldPlace::Setting, kRowPassword, 1, 0, ""},
    {"ch1_rx", FieldPlace::Channel, 1, 1, 0, kUnitKHz},
    {"ch2_rx", FieldPlace::Channel, 2, 1, 0, kUnitKHz},
    {"ch3_rx", FieldPlace::Channel, 3, 1, 0, kUnitKHz},
    {"ch4_rx", FieldPlace::Channel, 4, 1, 0, kUnitKHz},
    {"ch5_rx", FieldPlace::Channel, 5, 1, 0, kUnitKHz},
    {"ch6_rx", FieldPlace::Channel, 6, 1, 0, kUnitKHz},
    {"ch1_tx", FieldPlace::Channel, 1, 2, 0, kUnitKHz},
    {"ch2_tx", FieldPlace::Channel, 2, 2, 0, kUnitKHz},
    {"ch3_tx", FieldPlace::Channel, 3, 2, 0, kUnitKHz},
    {"ch4_tx", FieldPlace::Channel, 4, 2, 0, kUnitKHz},
    {"ch5_tx", FieldPlace::Channel, 5, 2, 0, kUnitKHz},
    {"ch6_tx", FieldPlace::Channel, 6, 2, 0, kUnitKHz},
    {"tx_tone_2100", FieldPlace::ToneBox, 0, 0, 1, ""},
    {"tx_tone_1400", FieldPlace::ToneBox, 0, 0, 2, ""},
    {"tx_tone_1000", FieldPlace::ToneBox, 0, 0, 3, ""},
    {"tx_tone_700", FieldPlace::ToneBox, 0, 0, 4, ""},
    {"rx_tone_2100", FieldPlace::ToneBox, 0, 0, 5, ""},
    {"rx_tone_1400", FieldPlace::ToneBox, 0, 0, 6, ""},
    {"rx_tone_1000", FieldPlace::ToneBox, 0, 0, 7, ""},
    {"rx_tone_700", FieldPlace::ToneBox, 0, 0, 8, ""},
};

// The field of that key; nullptr when there is none.
const SheetField* FindSheetField(std::string_view key);

// The field's title as the sheet shows it: the settings row's title ("РІВЕНЬ ПШ
// ,0..7"), the channel's title and the column heading ("КАНАЛ 1 ПРИЙОМУ"), the tone
// group, caption and label ("Передача тонального виклику 2100 РЕМ"), or "Радіостанція".
std::string SheetFieldTitle(const SheetField& field);

// The field's value in its stable form: the cell's text as it stands, "1" or "0" for a
// check box, "vhf" or "hf" for the band.
std::string SheetFieldValue(const ParamSheet& sheet, const SheetField& field);

// Writes a value in that stable form into the field's place on the sheet, as loading a
// record would have left it there; nothing else on the sheet changes.
void SetSheetFieldValue(ParamSheet& sheet, const SheetField& field, const std::string& value);

}  // namespace de4
