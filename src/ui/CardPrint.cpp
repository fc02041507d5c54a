/*
 * Builds the station card of a sheet and shows it in a print preview. CardPrinting::Print has
 * CardOfSheet check the sheet and make the card, then either refuses with the text of
 * OutOfRangeText or opens the preview, whose paint requests go to DrawCardOn. The card on show is
 * a local of Print shared by two handlers: the password switch replaces it, the paint handler
 * draws whatever it holds then. No card means the checks gave no image, and the result still
 * carries what they found.
 */
#include "ui/CardPrint.h"

#include <QAction>
#include <QDir>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>

#include "ProgramVersion.h"
#include "card/CardContent.h"
#include "card/CardPainter.h"
#include "sheet/SheetFields.h"
#include "ui/MainForm.h"
#include "ui/SheetHistory.h"

namespace de4 {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Where the sheet came from, as the card's "Джерело" says it.
QString SourceOf(const TMainForm& form) {
    const SheetOrigin& origin = form.History().Origin();
    QString source;
    switch (origin.kind) {
        case SheetOrigin::Kind::File:
            source = QDir::toNativeSeparators(origin.name);
            break;
        case SheetOrigin::Kind::Station:
            source = CardPrinting::tr("РПЗУ з %1").arg(origin.name);
            break;
        case SheetOrigin::Kind::Journal:
            source = origin.name;  // "журнал 0b1e6a3c (7)"
            break;
        case SheetOrigin::Kind::None:
            source = CardPrinting::tr("аркуш у вікні");
            break;
    }
    // A sheet with no origin has nothing it could have been changed from, so only the other kinds
    // get the suffix.
    if (origin.kind != SheetOrigin::Kind::None && form.History().Modified()) {
        source += CardPrinting::tr(", змінений у вікні");
    }
    return source;
}

QString ProgramName() {
    return QStringLiteral("de4prog ") + QString::fromLatin1(kProgramVersion);
}

}  // namespace

SheetCard CardOfSheet(const ParamSheet& sheet, const std::vector<journal::Entry>& lines,
                      const QString& source, bool showPassword) {
    SheetCard result;
    // The checks come first because the card shows their image. Without one, `card` stays empty
    // and `checked` goes back to the caller with the reason.
    result.checked = ImageAsItStands(sheet);
    if (!result.checked.image) {
        return result;
    }
    const std::optional<card::CardFacts> exchange = card::FactsOfNewLines(lines);
    // The exchange's facts count only while the sheet still yields the same image. If one value
    // was edited since, the images differ and the card starts from blank facts, naming no
    // exchange.
    card::CardFacts facts =
        exchange && exchange->image == *result.checked.image ? *exchange : card::CardFacts{};
    card::MadeHereAndNow(facts);
    // Set after the choice above, so that the sheet's own image, band and source hold whichever
    // facts were the starting point.
    facts.image = *result.checked.image;
    facts.band = sheet.ChosenBand();
    facts.source = source;
    facts.showPassword = showPassword;
    result.card = card::MakeStationCard(facts);
    return result;
}

int DrawCardOn(QPrinter& printer, const card::StationCard& card) {
    card::PageCanvas canvas(printer);
    card::DrawCard(canvas, card);
    // Read after the drawing, when the canvas has reached its last page.
    return canvas.Page();
}

QString OutOfRangeText(const ParamSheet& sheet, const SheetAsItStands& checked) {
    QStringList values;
    // One line for each refused field, its title and then the value as typed, in the order the
    // checks reported them.
    for (const SheetField* field : checked.outOfRange) {
        values << CardPrinting::tr("%1: «%2»")
                      .arg(Q(SheetFieldTitle(*field)).trimmed(),
                           Q(SheetFieldValue(sheet, *field)).trimmed());
    }
    return CardPrinting::tr(
               "Значення поза межами, які перевірка стерла б:\n%1\n\nКартку не надруковано.")
        .arg(values.join(QLatin1Char('\n')));
}

void CardPrinting::Print(TMainForm& form, const std::vector<journal::Entry>& lines) {
    const ParamSheet& sheet = form.Sheet();
    const QString source = SourceOf(form);
    SheetCard shown = CardOfSheet(sheet, lines, source, false);
    // This test guards the dereferences of shown.card further down, for the document title and the
    // first drawing.
    if (!shown.card) {
        // An incomplete password alone the window refused already, in its own box.
        if (!shown.checked.outOfRange.empty()) {
            form.ShowMessage(QMessageBox::Warning, TMainForm::Caption(),
                             OutOfRangeText(sheet, shown.checked));
        }
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // Margins of 15 mm on upright A4 leave 180 by 267 mm for the card.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    printer.setDocName(card::DocumentOfCard(*shown.card, ProgramName()).title);
    printer.setCreator(ProgramName());
    QPrintPreviewDialog preview(&printer, &form);
    preview.setWindowTitle(tr("Картка радіостанції"));
    card::StationCard card = *shown.card;
    // The handler takes `card` by reference, so a repaint draws its present content. It also runs
    // when the user prints from the preview, which gives paper and screen the same card.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&card](QPrinter* on) { DrawCardOn(*on, card); });
    auto* showPassword = new QAction(tr("Показати пароль"), &preview);
    showPassword->setObjectName(QStringLiteral("ShowPasswordAction"));
    showPassword->setCheckable(true);
    showPassword->setToolTip(tr("Цифри пароля і SHA-256 усього образу на картці"));
    // These captures refer to locals of Print and to its arguments. That holds because the preview
    // is itself a local, closed and destroyed before Print returns.
    QObject::connect(showPassword, &QAction::toggled, &preview, [&](bool on) {
        // Dereferenced without a test: the sheet passed the checks above, and the password switch
        // enters CardOfSheet's work only after them. updatePreview then raises paintRequested
        // again, which draws the new card.
        card = *CardOfSheet(sheet, lines, source, on).card;
        preview.findChild<QPrintPreviewWidget*>()->updatePreview();
    });
    // The preview's own toolbar is looked up by type; if there is none, the preview opens without
    // the password switch.
    if (auto* bar = preview.findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(showPassword);
    }
    if (onPreview) {
        onPreview(preview);
    } else {
        preview.exec();
    }
}

}  // namespace de4
