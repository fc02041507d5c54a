// A depot's year of journal lines, as the tool writes them: what the journal benchmarks
// read.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QTimeZone>

#include "journal/Journal.h"
#include "journal/JournalLines.h"

namespace de4::bench {

// Line `n` of a depot's year: 500 stations on 400 adapters, 6 users at 3 benches.
inline journal::Entry DepotLine(int n, int lines) {
    journal::Entry e;
    e.id = journal::NewLineId();
    const qint64 year = 365LL * 24 * 3600;
    e.time =
        QDateTime(QDate(2025, 1, 1), QTime(8, 0), QTimeZone(2 * 3600)).addSecs(year * n / lines);
    e.context = {"de4tool",
                 "1.0.0",
                 QStringLiteral("tech-%1").arg(n % 6),
                 QStringLiteral("bench-%1").arg(n % 3),
                 {},
                 QStringLiteral("/dev/ttyUSB%1").arg(n % 2),
                 QStringLiteral("FT%1").arg(n % 400, 4, 10, QLatin1Char('0'))};
    e.exchange = static_cast<journal::Exchange>(n % 3);
    e.label = QStringLiteral("loco-%1").arg(n % 500);
    e.file = QStringLiteral("/home/tech-%1/sheets/depot/loco-%2.dat").arg(n % 6).arg(n % 500);
    // Each station programmed anew about once a month: most lines change nothing.
    const int generation = n % 500 + 500 * (12 * n / lines);
    TParamImage image;
    for (std::size_t i = 0; i < image.bytes.size(); ++i) {
        image.bytes[i] = static_cast<std::uint8_t>((generation * 7 + i * 13) & 0xFF);
    }
    e.image = image;
    if (e.exchange == journal::Exchange::Verify) {
        e.matches = true;
    }
    return e;
}

// A journal of `lines` lines, chained as the tool chains them.
inline bool WriteJournal(const QString& path, int lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    QByteArray last;
    for (int n = 0; n < lines; ++n) {
        journal::Entry e = DepotLine(n, lines);
        if (!last.isEmpty()) {
            e.prev = journal::LineSha256(last);
        }
        last = QJsonDocument(journal::EntryToJson(e)).toJson(QJsonDocument::Compact);
        file.write(last + '\n');
    }
    return true;
}

}  // namespace de4::bench
