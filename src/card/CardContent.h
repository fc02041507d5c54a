// What goes on a station card, made from what the front ends know: an image and its
// band, where it came from, and the journal's lines about it. The sheet is the one the
// window shows for the image (FormCreate, LoadImage, the band's layout); the changes are
// the comparison `de4tool diff` prints.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "card/CardPdf.h"
#include "card/StationCard.h"
#include "image/ParamImage.h"
#include "journal/Journal.h"
#include "sheet/ParamSheet.h"

namespace de4::card {

struct CardFacts {
    TParamImage image;
    Band band = Band::VHF;
    QString label;
    bool showPassword = false;
    QString source;  // what the card was made from, as the user named it
    // The journal line the image is that of; none for a file.
    std::optional<journal::Entry> line;
    // When that line belongs to a safe programming: its lines (each where the journal has
    // it), the read before with the backup, the programming and the read-back.
    std::optional<journal::Entry> backupRead;
    std::optional<journal::Entry> program;
    std::optional<journal::Entry> verify;
    // Who makes the card, and when: the record of a card made from a file.
    journal::Context here;
    QDateTime now;
};

// The facts of the journal line at `index` of `entries`: its image, label and context,
// and the lines of the programming it belongs to. The band is left to the caller (the
// journal keeps none); the line must hold an image.
CardFacts FactsOfJournalLine(const std::vector<journal::Entry>& entries, std::size_t index);

// The facts of the lines exchanges have just written, as the journal's observer hands them
// over (JournalObserver::lineDone): of the programming's line where there is one, else of
// the last line that holds an image, each line with the SHA-256 the journal records for
// it. None when no line holds an image. The band, and who makes the card, are left to the
// caller.
std::optional<CardFacts> FactsOfNewLines(std::vector<journal::Entry> lines);

// Who makes the card and when: the user, the machine and the program, now.
void MadeHereAndNow(CardFacts& facts);

// The sheet as the window shows it, values with their units, the password as "******"
// unless `showPassword`.
SheetView SheetViewOf(const ParamSheet& sheet, bool showPassword);

StationCard MakeStationCard(const CardFacts& facts);

// The document of one card: titled by the card's title and label, made by `program`
// ("de4tool 1.0.0").
CardDocument DocumentOfCard(const StationCard& card, const QString& program);

// A text as it may stand on paper: each control character (ParamSheet's labels and the
// journal's texts should hold none) written as \xNN, so that none is hidden or breaks a
// line.
QString Printable(const QString& text);

}  // namespace de4::card
