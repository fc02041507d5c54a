// `de4tool fleet` as a process whose standard output is read as it comes, and the rows of
// the summary it ends with.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

#include "tool/RecordsFixture.h"

namespace de4::test {

class FleetProcess {
  public:
    explicit FleetProcess(const QStringList& args) {
        process_.start(QStringLiteral(DE4_BIN_DIR "/de4tool"), QStringList{"fleet"} + args);
        EXPECT_TRUE(process_.waitForStarted(10000));
    }
    ~FleetProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    FleetProcess(const FleetProcess&) = delete;
    FleetProcess& operator=(const FleetProcess&) = delete;

    // Waits until standard output holds `text` (after the first `from` characters); false
    // after `ms`.
    bool WaitFor(const QString& text, int ms = 20000, qsizetype from = 0) {
        QElapsedTimer timer;
        timer.start();
        while (Out().indexOf(text, from) < 0) {
            if (timer.elapsed() > ms || process_.state() == QProcess::NotRunning) {
                return Out().indexOf(text, from) >= 0;
            }
            process_.waitForReadyRead(50);
        }
        return true;
    }
    // How much standard output there is so far, for a WaitFor of what comes after it.
    qsizetype Mark() { return Out().size(); }
    // The lines printed since the last call, whole lines only; waits up to `ms` for one.
    QStringList NewLines(int ms = 20) {
        process_.waitForReadyRead(ms);
        const QString& out = Out();
        const qsizetype end = out.lastIndexOf('\n') + 1;
        if (end <= read_) {
            return {};
        }
        QStringList lines = out.mid(read_, end - read_ - 1).split('\n');
        read_ = end;
        return lines;
    }
    void Type(const QByteArray& line) { process_.write(line + "\n"); }
    bool Running() const { return process_.state() != QProcess::NotRunning; }
    qint64 Pid() const { return process_.processId(); }
    int Finish(int ms = 30000) {
        process_.closeWriteChannel();
        if (Running()) {
            EXPECT_TRUE(process_.waitForFinished(ms));
        }
        Out();
        err_ += QString::fromUtf8(process_.readAllStandardError());
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    const QString& Out() {
        out_ += QString::fromUtf8(process_.readAllStandardOutput());
        return out_;
    }
    const QString& Err() const { return err_; }

  private:
    QProcess process_;
    QString out_;
    QString err_;
    qsizetype read_ = 0;
};

// The summary's rows as their label and result (the columns after them are the port and
// the times), the heading first.
inline std::vector<QStringList> Results(const QString& out) {
    std::vector<QStringList> rows;
    const qsizetype summary = out.lastIndexOf(QStringLiteral("\nSummary"));
    for (const QStringList& row : TableRows(summary < 0 ? out : out.mid(summary))) {
        rows.push_back(row.mid(0, 2));
    }
    return rows;
}

}  // namespace de4::test
