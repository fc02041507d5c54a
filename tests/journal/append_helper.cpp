// Appends COUNT journal lines as WRITER to the journal at PATH, as fast as it can, each
// line's label "WRITER-N"; exits 1 when an append failed.
#include <QCoreApplication>
#include <cstdio>

#include "journal/Journal.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: journal_append_helper PATH WRITER COUNT\n", stderr);
        return 2;
    }
    de4::journal::Journal journal(args[1], [](const QString& text) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    const int count = args[3].toInt();
    de4::journal::Entry entry;
    entry.context = de4::journal::CurrentContext();
    entry.exchange = de4::journal::Exchange::Program;
    entry.file = QStringLiteral("/some/sheet/of/a/realistic/length/station-sheet.dat");
    entry.image = de4::TParamImage{};
    for (int n = 0; n < count; ++n) {
        entry.time = QDateTime::currentDateTime();
        entry.label = args[2] + '-' + QString::number(n);
        entry.image->bytes[0] = static_cast<std::uint8_t>(n);
        if (!journal.Append(entry)) {
            return 1;
        }
    }
    return 0;
}
