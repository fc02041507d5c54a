// A journal for finding lines by id through a store: one safe programming of station 7 on
// bench-1 with lines of another station and another bench between its lines, two ids that
// share their first eight characters; and the ids asked for, each a row of its own, with
// the line and the run each names.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimeZone>
#include <vector>

#include "journal/Journal.h"
#include "journal/LineLookup.h"
#include "journal/MixedJournal.h"

namespace de4::test {

inline void WriteLookupJournal(const QString& path) {
    struct Line {
        const char* id;
        journal::Exchange exchange;
        const char* label;
        const char* host;
        bool backup;
    };
    using journal::Exchange;
    const Line lines[] = {
        {"0b1e6a3c-5d2f-4e4e-9a7b-1c2d3e4f5a6b", Exchange::Read, "7", "bench-1", true},
        {"0b1e6a3c-9999-4e4e-9a7b-1c2d3e4f5a6b", Exchange::Program, "8", "bench-1", false},
        {"2a2a2a2a-0000-4000-8000-000000000002", Exchange::Program, "7", "bench-2", false},
        {"7f00aa11-0000-4000-8000-000000000001", Exchange::Program, "7", "bench-1", false},
        {"3b3b3b3b-0000-4000-8000-000000000004", Exchange::Verify, "8", "bench-1", false},
        {"7f00aa12-0000-4000-8000-000000000003", Exchange::Verify, "7", "bench-1", false},
    };
    journal::Journal journal(path, {});
    int n = 0;
    for (const Line& l : lines) {
        journal::Entry e;
        e.id = QString::fromLatin1(l.id);
        e.time = QDateTime(QDate(2026, 3, 14), QTime(7, n), QTimeZone::utc()).toOffsetFromUtc(7200);
        e.context = {"de4tool", "1.0.0", "olena", l.host, {}, "/dev/ttyUSB0", {}};
        e.exchange = l.exchange;
        e.label = QString::fromLatin1(l.label);
        e.image = SampleWithSquelch(n % 8);
        if (l.backup) {
            e.backup = QStringLiteral("/backups/20260314-090000-7.dat");
        }
        journal.Append(e);
        ++n;
    }
}

struct LookupRow {
    const char* name;
    const char* id;
    journal::LineSearch::End end;
    const char* found;  // the id of the line found
    QStringList run;    // the ids of its run: backup read, programming, verify ("-": none)
    std::size_t count;  // Ambiguous: how many lines
};

inline void PrintTo(const LookupRow& row, std::ostream* os) {
    *os << row.name;
}

inline const std::vector<LookupRow>& LookupRows() {
    using End = journal::LineSearch::End;
    const QStringList run = {"0b1e6a3c-5d2f-4e4e-9a7b-1c2d3e4f5a6b",
                             "7f00aa11-0000-4000-8000-000000000001",
                             "7f00aa12-0000-4000-8000-000000000003"};
    static const std::vector<LookupRow> rows = {
        {"WholeIdOfTheProgramming", "7f00aa11-0000-4000-8000-000000000001", End::Found,
         "7f00aa11-0000-4000-8000-000000000001", run, 1},
        {"PrefixOfTheVerifyInCapitals", "7F00AA12", End::Found,
         "7f00aa12-0000-4000-8000-000000000003", run, 1},
        {"LongerPrefixOfTheBackupRead", "0b1e6a3c-5", End::Found,
         "0b1e6a3c-5d2f-4e4e-9a7b-1c2d3e4f5a6b", run, 1},
        {"ProgrammingOfAnotherBench",
         "2a2a2a2a",
         End::Found,
         "2a2a2a2a-0000-4000-8000-000000000002",
         {"-", "2a2a2a2a-0000-4000-8000-000000000002", "-"},
         1},
        {"SharedPrefix", "0b1e6a3c", End::Ambiguous, "", {}, 2},
        {"SevenCharacters", "7f00aa1", End::TooShort, "", {}, 0},
        {"NoSuchLine", "12345678", End::NotFound, "", {}, 0},
        {"PercentIsNoWildcard", "0b1e6a3%", End::NotFound, "", {}, 0},
        {"UnderscoreIsNoWildcard", "0b1e6a3_", End::NotFound, "", {}, 0},
    };
    return rows;
}

// What a run is, by the ids of its lines ("-" for none).
inline QStringList RunIds(const journal::ProgrammingRun& run) {
    const auto id = [](const journal::Entry* e) {
        return e != nullptr ? e->id : QStringLiteral("-");
    };
    return {id(run.backupRead), id(run.program), id(run.verify)};
}

// Finds the row's id in `store` and checks what it names.
inline void ExpectLookup(journal::Store& store, const LookupRow& row) {
    const journal::StoreLine found = journal::FindLineIn(store, QString::fromLatin1(row.id));
    ASSERT_EQ(found.error, "") << store.Name().toStdString();
    ASSERT_EQ(found.search.end, row.end) << store.Name().toStdString();
    if (row.end == journal::LineSearch::End::Ambiguous) {
        EXPECT_EQ(found.search.count, row.count);
    }
    if (row.end != journal::LineSearch::End::Found) {
        return;
    }
    ASSERT_LT(found.search.index, found.lines.size());
    EXPECT_EQ(found.lines[found.search.index].id, QString::fromLatin1(row.found));
    EXPECT_EQ(RunIds(journal::RunOfLine(found.lines, found.search.index)), row.run)
        << store.Name().toStdString();
}

}  // namespace de4::test
