// Runs build/bin/de4tool as a process and collects what it prints.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace de4::testing {

struct ToolRun {
    int exitCode = -1;
    QString out;  // standard output, UTF-8
    QString err;  // standard error, UTF-8
};

// A journal of the test run's own, so that no exchange of a test lands in the user's
// journal: every process the tests start inherits it, unless a test names another.
inline QString ScratchJournal() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("journal.jsonl"));
}
inline const bool kScratchJournalSet = [] {
    return qEnvironmentVariableIsSet("DE4_JOURNAL") ||
           qputenv("DE4_JOURNAL", QFile::encodeName(ScratchJournal()));
}();

// Starts de4tool with `args` and waits for it to end (a generous limit: a hung tool fails
// the test instead of blocking the run).
inline ToolRun RunTool(const QStringList& args, int timeoutMs = 30000) {
    QProcess process;
    process.start(QStringLiteral(DE4_BIN_DIR "/de4tool"), args);
    ToolRun run;
    if (!process.waitForStarted(timeoutMs)) {
        ADD_FAILURE() << "de4tool did not start: " << process.errorString().toStdString();
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "de4tool did not finish within " << timeoutMs << " ms";
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

}  // namespace de4::testing
