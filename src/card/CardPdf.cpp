/*
 * Renders a whole document into memory: a QPdfWriter writes through a buffer into the result's
 * bytes while one PageCanvas carries the summary and then the cards, so pages are counted across
 * them all.
 */
#include "card/CardPdf.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include "card/CardPainter.h"

namespace de4::card {

RenderedPdf RenderPdf(const CardDocument& document) {
    RenderedPdf pdf;
    QBuffer buffer(&pdf.bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: at its end the canvas stops painting and then the writer goes,
        // which completes the file in `bytes` before it is returned.
        QPdfWriter writer(&buffer);
        writer.setTitle(document.title);
        writer.setCreator(document.creator);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        PageCanvas canvas(writer);
        if (document.summary) {
            DrawFleetSummary(canvas, *document.summary);
        }
        for (const StationCard& card : document.cards) {
            DrawCard(canvas, card);
        }
        pdf.pages = canvas.Page();
    }
    return pdf;
}

QStringList MissingFonts() {
    QStringList missing;
    for (const QString& family : {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans"),
                                  QStringLiteral("DejaVu Sans Mono")}) {
        if (!QFontDatabase::hasFamily(family)) {
            missing << family;
        }
    }
    return missing;
}

}  // namespace de4::card
