// "Друкувати картку..." in "СЕРВІС": the station card of the sheet as it stands, shown in a
// print preview and printed through the system's print dialog (whose "Print to file" makes
// a PDF). The card is the one `de4tool card` makes (card/CardContent.h), drawn by the same
// painter onto the printer's pages.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "card/StationCard.h"
#include "commands/Commands.h"
#include "journal/Journal.h"
#include "sheet/ParamSheet.h"

class QPrinter;
class QPrintPreviewDialog;

namespace de4 {

class TMainForm;

// The card of a sheet, or what the checks refuse in it.
struct SheetCard {
    std::optional<card::StationCard> card;
    SheetAsItStands checked;  // the image the card shows, or why there is none
};

// The card of `sheet` as it stands (the checks run on a copy; the sheet is not changed)
// with `label`. `lines` are the journal's lines of the window's last programming or
// read-out: the card names that exchange (its line, the backup, the verify) while the
// sheet's image is the one the exchange wrote or read. `source` says where the sheet came
// from.
SheetCard CardOfSheet(const ParamSheet& sheet, const std::vector<journal::Entry>& lines,
                      const QString& source, bool showPassword);

// Draws `card` on the printer's pages (a page of its own, more where it needs them). The
// number of pages.
int DrawCardOn(QPrinter& printer, const card::StationCard& card);

// The window's side: the box that refuses a sheet, the preview, the printing.
class CardPrinting {
    Q_DECLARE_TR_FUNCTIONS(CardPrinting)

  public:
    // The sheet's card for `form`'s sheet, with the journal's lines of the last exchange.
    // A sheet whose values the checks would wipe is refused in a box that names them; the
    // password is refused by the window before (TMainForm::RefusedPassword). Otherwise the
    // preview: its toolbar prints through the system's print dialog, and "Показати пароль"
    // draws the card again with the password's digits and the whole image's hash.
    void Print(TMainForm& form, const std::vector<journal::Entry>& lines);

    // With onPreview set, the preview is handed to it instead of being shown (the tests
    // look at its pages and print from it); the call returns when it does.
    std::function<void(QPrintPreviewDialog&)> onPreview;
};

// What the box that refuses a card says: each value the checks would wipe, by the sheet's
// title, with what it holds.
QString OutOfRangeText(const ParamSheet& sheet, const SheetAsItStands& checked);

}  // namespace de4
