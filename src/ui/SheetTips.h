// The sheet's tooltips: on each settings row what its abbreviation stands for (where the
// sheet's own fields say so), its unit and its range; on the tone boxes' labels (РЕМ, ДСП,
// ЛОК, ДНЦ) the tone call each box stands for.
#pragma once

#include <QString>
#include <array>

class QLabel;

namespace de4 {

class SheetGridView;

// The tooltip of settings row `row` (1..9); "" for another.
QString SettingsRowTip(int row);

// The tooltip of the label under tone box `box` (1..8); "" for another.
QString ToneLabelTip(int box);

// Puts the tips on the window: the labels under tone boxes 1..8, and the settings grid's
// rows (on a value the range checks would wipe, their hint comes first).
void InstallSheetTips(SheetGridView& settings, const std::array<QLabel*, 8>& toneLabels);

}  // namespace de4
