// Appends COUNT journal lines as WRITER to the journal at LOCATION (a path, or a journal
// server's URL), as fast as it can or PAUSE_MS apart, each line's label "WRITER-N"; then
// gives a server SETTLE_MS (20 s unless given) to confirm them. Exits 1 when an append
// failed. A bench of its own, as the window is one: its lines go to the server while it
// runs.
#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <cstdio>

#include "journal/Journal.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4 || args.size() > 6) {
        std::fputs("usage: journal_append_helper LOCATION WRITER COUNT [PAUSE_MS [SETTLE_MS]]\n",
                   stderr);
        return 2;
    }
    de4::journal::Journal journal(args[1], [](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    const int count = args[3].toInt();
    const int pauseMs = args.value(4).toInt();
    const int settleMs = args.size() > 5 ? args[5].toInt() : 20000;
    de4::journal::Entry entry;
    entry.context = de4::journal::CurrentContext();
    entry.exchange = de4::journal::Exchange::Program;
    entry.file = QStringLiteral("/some/sheet/of/a/realistic/length/station-sheet.dat");
    entry.image = de4::TParamImage{};
    for (int n = 0; n < count; ++n) {
        entry.id = de4::journal::NewLineId();
        entry.time = QDateTime::currentDateTime();
        entry.label = args[2] + '-' + QString::number(n);
        entry.image->bytes[0] = static_cast<std::uint8_t>(n);
        if (!journal.Append(entry)) {
            return 1;
        }
        if (pauseMs > 0) {
            QThread::msleep(static_cast<unsigned long>(pauseMs));
        }
    }
    journal.Settle(std::chrono::milliseconds(settleMs));
    return 0;
}
