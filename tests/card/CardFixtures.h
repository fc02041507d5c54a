// What the card tests are made of: the sample sheet's image, journal lines as a journal
// file gives them back, a safe programming's lines, and the facts of cards whose every
// text is fixed (so that a page can be compared with a reviewed picture of it).
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>
#include <functional>
#include <vector>

#include "card/CardContent.h"
#include "journal/Journal.h"

namespace de4::test {

// The sample's 30 image bytes (examples/sample.dat without its band byte).
inline TParamImage SampleImage() {
    TParamImage image;
    const QByteArray bytes =
        QByteArray::fromHex("04040F0F21353C3C697D9D9D1704250305040A020C0906870A141E5A059B");
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return image;
}

// The image with one byte changed and checksum A made right again.
inline TParamImage Changed(TParamImage image, std::size_t offset, std::uint8_t value) {
    image[offset] = value;
    image[kOffsetChecksumA] = ComputeChecksumA(image);
    return image;
}

inline const QDateTime kBenchTime(QDate(2026, 12, 23), QTime(22, 36, 14), QTimeZone(2 * 3600));
inline const journal::Context kBench = {"de4tool", "1.0.0",        "olena",   "bench-2",
                                        "",        "/dev/ttyUSB0", "A50285BI"};

// A line as reading it back from a journal file gives it (with the hash it was written
// with).
inline journal::Entry AsRead(const journal::Entry& entry) {
    const QByteArray json = QJsonDocument(journal::EntryToJson(entry)).toJson();
    return *journal::EntryFromJson(QJsonDocument::fromJson(json).object());
}

inline journal::Entry BenchLine(const char* id, journal::Exchange exchange,
                                std::optional<TParamImage> image, int second) {
    journal::Entry e;
    e.id = QString::fromLatin1(id);
    e.time = kBenchTime.addSecs(second);
    e.context = kBench;
    e.exchange = exchange;
    e.label = QStringLiteral("пост-3 Relay B");
    e.image = image;
    return AsRead(e);
}

// A safe programming of station "пост-3 Relay B": it held the sample with squelch 6 and
// password 250417, the sample with password 310417 was written, the read-back matched.
inline std::vector<journal::Entry> ProgrammingLines() {
    journal::Entry read = BenchLine("1c9e3f40-0000-4000-8000-00000000000a", journal::Exchange::Read,
                                    Changed(SampleImage(), OffsetOf("SquelchLevel"), 6), 0);
    read.backup = QStringLiteral(
        "/home/olena/.local/share/de4prog/backups/"
        "20261223-223614-пост-3_Relay_B.dat");
    const TParamImage sent = Changed(SampleImage(), OffsetOf("Password[1..2]"), 0x31);
    journal::Entry program =
        BenchLine("2d0f4a51-1111-4111-8111-11111111111b", journal::Exchange::Program, sent, 1);
    program.file = QStringLiteral("/home/olena/sheets/post-3.dat");
    journal::Entry verify =
        BenchLine("3e1a5b62-2222-4222-8222-22222222222c", journal::Exchange::Verify, sent, 2);
    verify.file = program.file;
    verify.matches = true;
    return {read, program, verify};
}

// Facts every card test starts from, with fixed times and names.
inline card::CardFacts FixedFacts() {
    card::CardFacts facts;
    facts.here = kBench;
    facts.now = kBenchTime;
    return facts;
}

// The card of the programming's line at `index`.
inline card::CardFacts ProgrammingFacts(
    std::size_t index = 1, const std::vector<journal::Entry>& lines = ProgrammingLines()) {
    card::CardFacts facts = card::FactsOfJournalLine(lines, index);
    facts.here = kBench;
    facts.now = kBenchTime;
    facts.source = QStringLiteral("journal:") + lines[index].id;
    return facts;
}

// A card of the sample as a file, for the HF band.
inline card::CardFacts HfFileFacts() {
    card::CardFacts facts = FixedFacts();
    facts.image = SampleImage();
    facts.band = Band::HF;
    facts.label = QStringLiteral("КХ-база Kyiv");
    facts.source = QStringLiteral("/home/olena/sheets/hf-base.dat");
    return facts;
}

}  // namespace de4::test

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
