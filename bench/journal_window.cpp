// bench_journal_window: the window's "Журнал..." against a journal of 100 000 lines (a
// depot's year, bench/DepotJournal.h), on Qt's offscreen platform.
//
//   - The first screen: from the dialog's making until its table shows the newest lines
//     that fill it, painted. Goal: under 200 ms. The median of --repeat dialogs.
//   - The window never waits: while the rest of the journal is read in the dialog's
//     thread, the longest time the event loop went without running a 5 ms timer. Goal:
//     under 100 ms. And the time until every line is in the table (no goal).
//   - A filter typed as the table holds every line: the longest a key waits for the
//     table to show its rows. Goal: the event loop's.
//   - The process's peak resident set, the journal read whole (no goal).
//
// Exits 1 when a goal is missed.
//
//   bench_journal_window [--lines N] [--repeat N]
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/DepotJournal.h"
#include "ui/JournalDialog.h"

namespace de4::bench {
namespace {

constexpr double kFirstScreenGoalMs = 200.0;
constexpr double kStallGoalMs = 100.0;

double Ms(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The rows the table shows at once.
int ScreenRows(const QTableView& table) {
    const int height = table.verticalHeader()->defaultSectionSize();
    return std::max(1, table.viewport()->height() / std::max(1, height));
}

struct Run {
    double firstScreenMs = 0;
    double wholeMs = 0;
    double longestStallMs = 0;
    int rows = 0;
    bool newestFirst = false;  // the table's first row is the journal's last line
};

// One dialog over the journal: its first screen, then the rest of the reading, with the
// event loop's longest stall meanwhile.
Run OneDialog(const QString& path, const QDateTime& newest) {
    Run run;
    QElapsedTimer clock;
    clock.start();
    JournalDialog dialog(path, {});
    dialog.show();
    const int wanted = ScreenRows(*dialog.Table());
    while (dialog.Table()->model()->rowCount() < wanted && !dialog.ReadingDone()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    dialog.Table()->viewport()->repaint();
    run.firstScreenMs = Ms(clock);
    run.newestFirst = dialog.Journal().rowCount() > 0 &&
                      dialog.Journal().RowAt(0).time ==
                          newest.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));

    QElapsedTimer gap;
    gap.start();
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        run.longestStallMs = std::max(run.longestStallMs, Ms(gap));
        gap.restart();
    });
    ticks.start(5);
    while (!dialog.ReadingDone()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    run.wholeMs = Ms(clock);
    run.rows = dialog.Journal().rowCount();
    return run;
}

// The longest a key of a label typed into the full table waits for the table.
double TypedFilterMs(const QString& path) {
    JournalDialog dialog(path, {});
    dialog.show();
    while (!dialog.ReadingDone()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    auto* label = dialog.findChild<QLineEdit*>(QStringLiteral("LabelFilter"));
    double longest = 0;
    for (const char key : QByteArray("loco-7")) {
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(label, key);
        dialog.Table()->viewport()->repaint();
        longest = std::max(longest, Ms(clock));
    }
    return longest;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char* argv[]) {
    using namespace de4::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int lines = 100000;
    int repeat = 5;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--lines") {
            lines = args[i + 1].toInt();
        } else if (args[i] == "--repeat") {
            repeat = std::max(1, args[i + 1].toInt());
        }
    }
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.jsonl"));
    if (!WriteJournal(path, lines)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf(
        "The journal dialog: %d lines, %.1f MB (goals: the first screen in %.0f ms, "
        "no wait of the event loop over %.0f ms)\n",
        lines, static_cast<double>(QFile(path).size()) / 1e6, kFirstScreenGoalMs, kStallGoalMs);
    std::vector<double> first;
    std::vector<double> whole;
    double stall = 0;
    bool every = true;
    for (int i = 0; i < repeat; ++i) {
        const Run run = OneDialog(path, DepotLine(lines - 1, lines).time);
        first.push_back(run.firstScreenMs);
        whole.push_back(run.wholeMs);
        stall = std::max(stall, run.longestStallMs);
        every = every && run.rows == lines && run.newestFirst;
    }
    const double firstMs = Median(first);
    const bool firstOk = firstMs < kFirstScreenGoalMs;
    const bool stallOk = stall < kStallGoalMs;
    std::printf("  %-40s %9.1f ms  %s\n", "the first screen (median)", firstMs,
                firstOk ? "" : "MISSES the goal");
    std::printf("  %-40s %9.1f ms  %s\n", "the longest wait of the event loop", stall,
                stallOk ? "" : "MISSES the goal");
    std::printf("  %-40s %9.1f ms  %s\n", "every line in the table (median)", Median(whole),
                every ? "" : "FAILED: lines missing, or not the newest first");
    const double keyMs = TypedFilterMs(path);
    const bool keyOk = keyMs < kStallGoalMs;
    std::printf("  %-40s %9.1f ms  %s\n", "a key of a label typed (the longest)", keyMs,
                keyOk ? "" : "MISSES the goal");
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("  %-40s %9.1f MB\n", "peak resident set",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    std::fflush(stdout);
    return firstOk && stallOk && every && keyOk ? 0 : 1;
}
