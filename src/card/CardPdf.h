// The PDF writer: one document of as many pages as it takes, a fleet summary first where
// there is one, then one card after another.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "card/StationCard.h"

namespace de4::card {

struct CardDocument {
    QString title;    // the document's title, in its properties
    QString creator;  // the program that made it ("de4tool 1.0.0")
    std::optional<FleetSummary> summary;
    std::vector<StationCard> cards;
};

struct RenderedPdf {
    QByteArray bytes;  // the whole file
    int pages = 0;
};

// The document as a PDF file: A4 portrait with 15 mm margins, its fonts embedded, its text
// selectable. Needs a QGuiApplication (PaintingApplication.h).
RenderedPdf RenderPdf(const CardDocument& document);

// The font families the cards are drawn in that this system lacks; empty when it has them
// all (fonts-urw-base35 and fonts-dejavu-core bring them).
QStringList MissingFonts();

}  // namespace de4::card
