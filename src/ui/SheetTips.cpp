/*
 * Composes the tooltips of the parameter sheet and attaches them. InstallSheetTips sets the tone
 * labels' texts once, as plain widget tooltips, and puts an event filter on the settings grid's
 * viewport. That filter asks SettingsRowTip for a text each time a tooltip is requested, so a
 * row's tip is built on demand, while a hint the model already gives for the cell takes
 * precedence.
 */
#include "ui/SheetTips.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>

#include "sheet/ParamSheet.h"
#include "sheet/SheetFields.h"
#include "ui/SheetGridView.h"

namespace de4 {
namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// What a settings row's abbreviation stands for, as far as the sheet's fields tell it
// (squelch, receive time, transmitted call); "" where they do not.
QString Abbreviation(int row) {
    switch (row) {
        case kRowSquelch:
            return QCoreApplication::translate("SheetTips", "ПШ — подавлювач шуму.");
        case kRowOkNumber:
            return QCoreApplication::translate("SheetTips", "ОК: 0 — без ОК.");
        case kRowRxTime:
            return QCoreApplication::translate("SheetTips", "ПРМ — приймання.");
        case kRowTxCall:
            return QCoreApplication::translate("SheetTips",
                                               "ПРД — передавання (тонального виклику).");
        default:
            return {};
    }
}

// The lowest value of the row's title; the range checks keep 0 in rows 4 to 8 all the same.
int TitleLowest(int row) {
    // Rows up to kRowOkNumber have titles that start at 0; the later ones start at 1, and for
    // those SettingsRowTip adds that the check lets 0 through too.
    return row <= kRowOkNumber ? 0 : 1;
}

// Being a child of the grid, the filter is deleted with it, which keeps grid_ valid for as long as
// events arrive.
class SettingsTips final : public QObject {
  public:
    explicit SettingsTips(SheetGridView& grid) : QObject(&grid), grid_(grid) {
        grid.viewport()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) {
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        // The filter sits on the viewport, so the event's position is already in the coordinates
        // indexAt expects.
        const QModelIndex index = grid_.indexAt(help->pos());
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty()) {
            return false;  // the checks' hint
        }
        const QString tip = SettingsRowTip(index.row());
        if (tip.isEmpty()) {
            // Over a row without a text, a tip left from another row has to be taken down.
            QToolTip::hideText();
        } else {
            // Given the cell's rectangle, Qt hides the tip once the cursor leaves that cell.
            QToolTip::showText(help->globalPos(), tip, grid_.viewport(), grid_.visualRect(index));
        }
        // True stops the event here; otherwise the view would go on to handle it itself.
        return true;
    }

  private:
    SheetGridView& grid_;
};

}  // namespace

QString SettingsRowTip(int row) {
    if (row == kRowPassword) {
        return QCoreApplication::translate("SheetTips", "Шість цифр, або порожньо. Без одиниць.");
    }
    // This check also guards the index into kSettingsUpperLimit below.
    if (row < kRowSquelch || row > kRowChannelCount) {
        return {};
    }
    const int highest = kSettingsUpperLimit[static_cast<std::size_t>(row)];
    const bool seconds = row == kRowRxTime || row == kRowTxLimit || row == kRowTxCall;
    QString tip = Abbreviation(row);
    if (!tip.isEmpty()) {
        tip += QLatin1Char('\n');
    }
    tip += seconds ? QCoreApplication::translate("SheetTips", "Одиниця: секунди (%1).")
                         .arg(Q(kUnitSeconds))
                   : QCoreApplication::translate("SheetTips", "Без одиниць.");
    tip += QLatin1Char('\n');
    tip += QCoreApplication::translate("SheetTips", "Межі: %1..%2.")
               .arg(TitleLowest(row))
               .arg(highest);
    if (TitleLowest(row) > 0) {
        tip +=
            QLatin1Char(' ') + QCoreApplication::translate("SheetTips", "Перевірка пропускає й 0.");
    }
    if (row == kRowChannelCount) {
        tip += QLatin1Char('\n') +
               QCoreApplication::translate("SheetTips", "Лише для УКХ: у КХ рядка немає.");
    }
    return tip;
}

// kToneLabels and kToneCaptions are indexed by the box number itself. Boxes 1 to 4 belong to the
// transmit group and 5 to 8 to the receive group, so box 5 ends with the receive group's name in
// lower case.
QString ToneLabelTip(int box) {
    if (box < 1 || box > 8) {
        return {};
    }
    const auto i = static_cast<std::size_t>(box);
    return QCoreApplication::translate("SheetTips", "%1: тональний виклик %2 Гц (%3).")
        .arg(Q(kToneLabels[i]), Q(kToneCaptions[i]),
             box <= 4 ? Q(kTxToneGroup).toLower() : Q(kRxToneGroup).toLower());
}

void InstallSheetTips(SheetGridView& settings, const std::array<QLabel*, 8>& toneLabels) {
    for (int box = 1; box <= 8; ++box) {
        // The array counts from 0 and the boxes from 1: box 8 is toneLabels[7]. Every pointer must
        // be non-null.
        toneLabels[static_cast<std::size_t>(box - 1)]->setToolTip(ToneLabelTip(box));
    }
    new SettingsTips(settings);
}

}  // namespace de4
