// What the tests of a depot's journal server share: one PostgreSQL server for the suite,
// started by the tests themselves, with the role "de4" that the benches log in as (its
// password in a .pgpass file of the test's), a database of each test's own, and benches:
// processes with a journal file of their own (XDG_DATA_HOME) and DE4_JOURNAL naming the
// server.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "support/PgServer.h"
#include "support/StationProcess.h"

namespace de4::test {

inline constexpr const char* kBenchPassword = "bench-Secret-17";

struct BenchRun {
    int exitCode = -1;
    QString out;
    QString err;
    qint64 ms = 0;  // how long it ran
};

class ServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        skipped_ = PgServer::Missing();
        if (!skipped_.empty()) {
            return;
        }
        server_ = new PgServer;
        std::string error;
        if (!server_->Start(error)) {
            skipped_ = "the test's PostgreSQL server did not start: " + error;
            return;
        }
        error =
            server_->Sql(std::string("CREATE ROLE de4 LOGIN PASSWORD '") + kBenchPassword + "'");
        if (!error.empty()) {
            skipped_ = "no role for the benches: " + error;
        }
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (!skipped_.empty()) {
            GTEST_SKIP() << skipped_;
        }
        ASSERT_EQ(failed_, "");
        database_ = "depot" + std::to_string(++databases_);
        ASSERT_EQ(server_->Sql("CREATE DATABASE " + database_ +
                               " OWNER de4 ENCODING 'UTF8' TEMPLATE template0"),
                  "");
        SetPassword(kBenchPassword);
    }

    // The .pgpass the benches read.
    void SetPassword(const QString& password) {
        QFile pgpass(dir_.filePath("pgpass"));
        ASSERT_TRUE(pgpass.open(QIODevice::WriteOnly | QIODevice::Truncate));
        pgpass.write(("*:*:*:de4:" + password + "\n").toUtf8());
        pgpass.close();
        ::chmod(QFile::encodeName(pgpass.fileName()).constData(), 0600);
    }

    QString Url(int port = 0) const {
        return QStringLiteral("postgresql://de4@127.0.0.1:%1/%2")
            .arg(port != 0 ? port : server_->Port())
            .arg(QString::fromStdString(database_));
    }

    // A bench's journal file.
    QString BenchJournal(const QString& bench) const {
        return dir_.filePath(bench + "/de4prog/journal.jsonl");
    }

    QProcessEnvironment Bench(const QString& bench, const QString& location) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DE4_JOURNAL", location);
        env.insert("XDG_DATA_HOME", dir_.filePath(bench));
        env.insert("PGPASSFILE", dir_.filePath("pgpass"));
        return env;
    }

    BenchRun Run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                 int timeoutMs = 120000) const {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(program, args);
        process.closeWriteChannel();
        BenchRun run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << program.toStdString() << " did not finish in time";
        }
        run.ms = timer.elapsed();
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return run;
    }

    BenchRun Tool(const QString& bench, const QStringList& args,
                  const QString& location = {}) const {
        return Run(DE4_BIN_DIR "/de4tool", args,
                   Bench(bench, location.isEmpty() ? Url() : location));
    }

    // A bench that appends `count` lines labelled WRITER-N, `pauseMs` apart, then gives
    // the server `settleMs` to confirm them.
    BenchRun Appender(const QString& bench, const QString& location, const QString& writer,
                      int count, int pauseMs = 0, int settleMs = 20000) const {
        return Run(DE4_APPEND_HELPER,
                   {location, writer, QString::number(count), QString::number(pauseMs),
                    QString::number(settleMs)},
                   Bench(bench, location));
    }

    // Rows of a query in this test's database, a line each, cells separated by '|'.
    std::string Rows(const std::string& sql) const {
        std::string rows;
        const std::string error = server_->Sql(sql, database_, &rows);
        EXPECT_EQ(error, "") << sql;
        return rows;
    }

    // How many lines the server holds (0 before it has the journal's tables).
    int LinesOnServer() const {
        std::string rows;
        return server_->Sql("SELECT count(*) FROM de4journal.lines", database_, &rows).empty()
                   ? std::atoi(rows.c_str())
                   : 0;
    }

    // The labels of the server's lines, in the order they arrived, one per line.
    std::string LabelsOnServer(const std::string& where = "true") const {
        return Rows("SELECT label FROM de4journal.lines WHERE " + where + " ORDER BY seq");
    }

    // A virtual station holding the sample sheet, on a pty linked in the test's folder.
    QString StartStation(const QString& name = QStringLiteral("station")) {
        const QString memory = dir_.filePath(name + ".memory");
        QFile::remove(memory);
        QFile::copy(QStringLiteral(DE4_SOURCE_DIR "/examples/sample.dat"), memory);
        auto station = std::make_unique<StationProcess>();
        std::string error;
        EXPECT_TRUE(station->Start(DE4_BIN_DIR "/de4tool", dir_.filePath(name).toStdString(),
                                   {"--memory", memory.toStdString()},
                                   dir_.filePath(name + ".log").toStdString(), error))
            << error;
        stations_.push_back(std::move(station));
        return dir_.filePath(name);
    }

    static QJsonObject Json(const BenchRun& run) {
        return QJsonDocument::fromJson(run.out.toUtf8()).object();
    }

    static inline PgServer* server_ = nullptr;
    static inline std::string skipped_;  // PostgreSQL is not installed
    static inline std::string failed_;   // it is, and did not start
    static inline int databases_ = 0;
    std::string database_;
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<StationProcess>> stations_;
};

// The lines of a text that are not empty.
inline QStringList Lines(const QString& text) {
    return text.split('\n', Qt::SkipEmptyParts);
}

}  // namespace de4::test
