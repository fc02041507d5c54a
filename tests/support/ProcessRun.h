// A program run to its end as a child process (QProcess), with what it printed: for the
// tests of de4tool, de4prog and the scripts. Neither GoogleTest nor Qt Test is assumed:
// a run that went wrong says why in `problem`, for the caller to report.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

namespace de4::test {

struct ProcessRun {
    int exitCode = -1;  // -1 when the program did not start, crashed or did not end in time
    QString out;        // standard output, UTF-8
    QString err;        // standard error, UTF-8
    QString problem;    // why it did not run to its end normally; "" when it did
};

struct ProcessSetUp {
    QStringList unset;                    // environment variables taken away
    std::map<QString, QString> set = {};  // and set, over the test's own environment
    QString workingDir = {};              // "": the test's own
    std::function<void()> inChild = {};   // runs in the child before the program starts
    int timeoutMs = 30000;                // generous: a hung program fails the test
};

// Starts `program` with `args`, standard input closed, and waits for it to end (it is
// killed when it has not ended in time).
inline ProcessRun RunProcess(const QString& program, const QStringList& args,
                             const ProcessSetUp& setUp = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : setUp.unset) {
        environment.remove(name);
    }
    for (const auto& [name, value] : setUp.set) {
        environment.insert(name, value);
    }
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(setUp.workingDir);
    if (setUp.inChild) {
        process.setChildProcessModifier(setUp.inChild);
    }
    process.start(program, args);
    ProcessRun run;
    if (!process.waitForStarted(setUp.timeoutMs)) {
        run.problem = program + " did not start: " + process.errorString();
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(setUp.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.problem = program + QStringLiteral(" did not finish within %1 ms").arg(setUp.timeoutMs);
    }
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit && run.problem.isEmpty()) {
        run.exitCode = process.exitCode();
    } else if (run.problem.isEmpty()) {
        run.problem = program + " crashed";
    }
    return run;
}

}  // namespace de4::test
