// A journal of many stations, benches, users, devices and outcomes, a minute between lines,
// written through the journal itself (so its lines are chained); and the filters the
// depot asks with, each a row of its own.
#pragma once

#include <QStringList>
#include <QTimeZone>
#include <ostream>
#include <vector>

#include "journal/Journal.h"
#include "journal/JournalQuery.h"

namespace de4::test {

// The sample sheet's image, with the squelch (byte 15) `squelch` and checksum A following.
inline TParamImage SampleWithSquelch(int squelch) {
    const QByteArray bytes =
        QByteArray::fromHex("04040F0F21353C3C697D9D9D1704250305040A020C0906870A141E5A059B");
    TParamImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    image.bytes[15] = static_cast<std::uint8_t>(squelch);
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) {
        sum += image.bytes[static_cast<std::size_t>(i)];
    }
    image.bytes[23] = static_cast<std::uint8_t>(sum & 0xFF);
    return image;
}

// Line `n` of the mixed journal.
inline journal::Entry MixedLine(int n) {
    static const QStringList labels = {"7", "8", "loco-12", ""};
    journal::Entry e;
    e.id = journal::NewLineId();
    // The zone changes with the season, the instants keep their order.
    const QDateTime utc =
        QDateTime(QDate(2026, 3, 14), QTime(7, 0), QTimeZone::utc()).addSecs(60 * n);
    e.time = utc.toOffsetFromUtc(n < 40 ? 2 * 3600 : 3 * 3600);
    e.context = {"de4tool",
                 "1.0.0",
                 n % 3 == 0 ? "petro" : "olena",
                 n % 5 < 2 ? "bench-2" : "bench-1",
                 n % 7 == 0 ? "com1" : "",
                 n % 4 == 1 ? "/dev/ttyUSB1" : "/dev/ttyUSB0",
                 n % 6 == 0 ? "A50285BI" : ""};
    e.exchange = static_cast<journal::Exchange>(n % 3);
    e.label = labels[n % labels.size()];
    if (n % 9 == 4) {
        e.outcome = journal::Outcome::StationUnavailable;
        e.message = "Радіостанція недоступна!";
    } else {
        e.image = SampleWithSquelch(n % 8);
    }
    if (e.exchange == journal::Exchange::Verify && e.image) {
        e.matches = n % 2 == 0;
        if (!*e.matches) {
            e.differs = {"squelch"};
        }
    }
    return e;
}

inline void WriteMixedJournal(const QString& path, int lines) {
    journal::Journal journal(path, {});
    for (int n = 0; n < lines; ++n) {
        journal.Append(MixedLine(n));
    }
}

struct FilterRow {
    const char* name;
    QStringList args;  // as de4tool journal takes them
};

inline void PrintTo(const FilterRow& row, std::ostream* os) {
    *os << row.name;
}

// The filter `args` make, as de4tool journal parses them.
inline journal::Filter FilterOf(const QStringList& args) {
    journal::Filter f;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& value = args[i + 1];
        if (args[i] == "--label") {
            f.label = value;
        } else if (args[i] == "--device") {
            f.device = value;
            f.deviceName = value;
        } else if (args[i] == "--user") {
            f.user = value;
        } else if (args[i] == "--bench") {
            f.bench = value;
        } else if (args[i] == "--since") {
            f.since = value.contains('T') ? QDateTime::fromString(value, Qt::ISODateWithMs)
                                          : QDate::fromString(value, Qt::ISODate).startOfDay();
        }
    }
    return f;
}

inline const std::vector<FilterRow>& MixedFilters() {
    static const std::vector<FilterRow> rows = {
        {"Everything", {}},
        {"Label", {"--label", "7"}},
        {"LabelWithCyrillicNone", {"--label", "тепловоз"}},
        {"Device", {"--device", "/dev/ttyUSB1"}},
        {"AdapterSerial", {"--device", "A50285BI"}},
        {"SinceADay", {"--since", "2026-03-14"}},
        {"SinceATimeInAnotherZone", {"--since", "2026-03-14T09:30:00+03:00"}},
        {"User", {"--user", "petro"}},
        {"Bench", {"--bench", "bench-2"}},
        {"LabelSince", {"--label", "loco-12", "--since", "2026-03-14T08:00:00Z"}},
        {"DeviceUserBench", {"--device", "/dev/ttyUSB0", "--user", "olena", "--bench", "bench-1"}},
    };
    return rows;
}

}  // namespace de4::test
