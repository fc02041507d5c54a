// `de4tool restore` against a virtual station on a real pty: a station programmed with A,
// then with B, is restored to the time between and holds A again, through the same safe
// programming as `program`, the journal saying so; what it refuses (nothing known, a
// backup gone or holding another image, a line changed since) leaves the station and the
// journal as they were.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>

#include "sheet/SheetTesting.h"
#include "support/UserWords.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

QString Hex(const QByteArray& record) {
    return QString::fromLatin1(record.left(30).toHex().toUpper());
}

QString Sha256(const QByteArray& record) {
    return QString::fromLatin1(
        QCryptographicHash::hash(record.left(30), QCryptographicHash::Sha256).toHex());
}

class Restore : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        a_ = Variant("a.dat", [](QByteArray& b) { b[15] = 6; });
        b_ = Variant("b.dat", [](QByteArray& b) { b[15] = 2; });
    }

    // What the virtual station holds (the memory it writes back after a programming).
    QByteArray Held() const { return ReadAll(Path("memory.dat")); }

    void ProgramAThenB(const QString& link) {
        for (const QString& file : {a_, b_}) {
            const ToolRun run = RunTool({"program", file, "--port", link, "--label", "7"});
            ASSERT_EQ(run.exitCode, kExitOk) << S(run.err);
        }
        ASSERT_EQ(JournalLines().size(), 6u);
    }

    static QDateTime TimeOf(const QJsonObject& line) {
        return QDateTime::fromString(line.value("time").toString(), Qt::ISODateWithMs);
    }

    QString a_;
    QString b_;
};

TEST_F(Restore, ToTheTimeBetweenTwoProgrammingsTheStationHoldsTheFirstAgain) {
    const QString link = StartStation(sample_);
    ProgramAThenB(link);
    const std::vector<QJsonObject> before = JournalLines();
    const QDateTime verifyA = TimeOf(before[2]);
    const QDateTime readB = TimeOf(before[3]);
    ASSERT_LT(verifyA, readB);
    const QDateTime between = verifyA.addMSecs(verifyA.msecsTo(readB) / 2);

    const ToolRun run =
        RunTool({"restore", "7", "--at", between.toString(Qt::ISODateWithMs), "--port", link});
    ASSERT_EQ(run.exitCode, kExitOk) << S(run.out) << S(run.err);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Held().left(30), ReadAll(a_).left(30)) << "the station holds A again";
    const QStringList said = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(said.size(), 4) << S(run.out);
    EXPECT_TRUE(said[0].startsWith("Restoring 7 with the journal line " +
                                   before[2].value("id").toString() + " ("))
        << S(said[0]);
    EXPECT_TRUE(said[0].contains(", verify by ")) << S(said[0]);
    EXPECT_EQ(S(said[1]), kReadDone);
    EXPECT_EQ(S(said[2]), kProgrammingDone);
    EXPECT_EQ(S(said[3]), kReadDone);
    EXPECT_EQ(said.last(), "Verified: the station holds the image sent.");

    // The safe programming's three lines, under the label: what B left kept, A written
    // and found there.
    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[6].value("exchange").toString(), "read");
    EXPECT_EQ(lines[6].value("image").toString(), Hex(ReadAll(b_)));
    EXPECT_EQ(ReadAll(lines[6].value("backup").toString()).left(30), ReadAll(b_).left(30));
    EXPECT_EQ(lines[7].value("exchange").toString(), "program");
    EXPECT_EQ(lines[7].value("image").toString(), Hex(ReadAll(a_)));
    EXPECT_EQ(lines[7].value("outcome").toString(), "ok");
    EXPECT_EQ(lines[8].value("exchange").toString(), "verify");
    EXPECT_TRUE(lines[8].value("matches").toBool());
    for (std::size_t i = 6; i < 9; ++i) {
        EXPECT_EQ(lines[i].value("label").toString(), "7") << i;
    }

    // And the journal's table says what changed: squelch 2→6, as A had it.
    const ToolRun table = RunTool({"journal", "--label", "7"});
    const QStringList rows = table.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 10) << S(table.out);
    EXPECT_TRUE(rows[8].contains("program") && rows[8].endsWith("squelch 2→6")) << S(rows[8]);
}

TEST_F(Restore, TheReadBeforeAProgrammingIsRestoredFromItsBackupAndNamedInJson) {
    const QString link = StartStation(sample_);
    ProgramAThenB(link);
    const QJsonObject readB = JournalLines()[3];  // its backup holds A
    const QString backup = readB.value("backup").toString();

    const ToolRun run = RunTool({"restore", "7", "--at", readB.value("time").toString(), "--port",
                                 link, "--json", "--band", "hf"});
    ASSERT_EQ(run.exitCode, kExitOk) << S(run.err);
    const QJsonObject o = ParseJson(run);
    EXPECT_TRUE(o.value("ok").toBool());
    EXPECT_EQ(o.value("label").toString(), "7");
    const QJsonObject restored = o.value("restored").toObject();
    EXPECT_EQ(restored.value("id").toString(), readB.value("id").toString());
    EXPECT_EQ(restored.value("exchange").toString(), "read");
    EXPECT_EQ(restored.value("backup").toString(), backup);
    EXPECT_EQ(restored.value("backup_state").toString(), "same");
    EXPECT_TRUE(o.value("verify").toObject().value("matches").toBool());
    EXPECT_TRUE(
        run.err.contains("Restoring 7 with the journal line " + readB.value("id").toString()))
        << "the messages go to standard error: " << S(run.err);
    EXPECT_EQ(Held().left(30), ReadAll(a_).left(30));

    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[7].value("file").toString(), backup) << "the image came from the backup";
    const QByteArray kept = ReadAll(lines[6].value("backup").toString());
    ASSERT_EQ(kept.size(), 31);
    EXPECT_EQ(kept[30], '\0') << "--band hf went into the backup of what B left";
}

// ---- What is refused: nothing is programmed, nothing journalled. ----

// One line of a hand-written journal: label 7, at 09:00 on 2026-03-14, with an image.
QByteArray Line(const QString& exchange, const QString& imageHex, const QString& sha256,
                const QString& backup = {}, const QString& label = QStringLiteral("7")) {
    QString line = QStringLiteral(
                       "{\"id\":\"5e5e5e5e-0000-4000-8000-000000000001\","
                       "\"time\":\"2026-03-14T09:00:00.000+02:00\",\"program\":\"de4tool\","
                       "\"user\":\"olena\",\"host\":\"bench-9\",\"device\":\"/dev/ttyUSB0\","
                       "\"exchange\":\"%1\",\"label\":\"%2\",\"outcome\":\"ok\"")
                       .arg(exchange, label);
    if (!imageHex.isEmpty()) {
        line += QStringLiteral(",\"image\":\"%1\",\"sha256\":\"%2\"").arg(imageHex, sha256);
    }
    if (!backup.isEmpty()) {
        line += QStringLiteral(",\"backup\":\"%1\"").arg(backup);
    }
    return (line + "}\n").toUtf8();
}

struct RefusalRow {
    const char* name;
    // The journal, made in the test's folder (`dir`) from the sample and B's record.
    QByteArray (*journal)(const QString& dir, const QByteArray& sample, const QByteArray& b);
    QStringList extra;  // more arguments
    const char* failure;
    const char* said;  // a part of the message
};

void PrintTo(const RefusalRow& row, std::ostream* os) {
    *os << row.name;
}

class RestoreRefusal : public Restore, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(RestoreRefusal, SaysWhyAndProgramsNothing) {
    const RefusalRow& row = GetParam();
    QDir().mkpath(Path("journal"));
    WriteAll(Journal(), row.journal(dir_.path(), sample_, ReadAll(b_)));
    const QByteArray journal = ReadAll(Journal());
    const QString link = StartStation(sample_);

    const ToolRun text = RunTool(QStringList{"restore", "7", "--port", link} + row.extra);
    EXPECT_EQ(text.exitCode, kExitFailure) << S(text.out) << S(text.err);
    EXPECT_EQ(text.out, "");
    EXPECT_TRUE(text.err.startsWith("de4tool restore: ")) << S(text.err);
    EXPECT_TRUE(text.err.contains(QString::fromUtf8(row.said))) << S(text.err);
    EXPECT_TRUE(text.err.contains("Nothing was programmed")) << S(text.err);

    const ToolRun json = RunTool(QStringList{"restore", "7", "--port", link, "--json"} + row.extra);
    EXPECT_EQ(json.exitCode, kExitFailure);
    EXPECT_EQ(ParseJson(json).value("failure").toString(), QString::fromUtf8(row.failure));

    EXPECT_EQ(Held(), sample_) << "the station untouched";
    EXPECT_EQ(ReadAll(Journal()), journal) << "no exchange, no line";
}

QByteArray OtherLabel(const QString&, const QByteArray& sample, const QByteArray&) {
    return Line("program", Hex(sample), Sha256(sample), {}, "8");
}

QByteArray EveryLineFailed(const QString&, const QByteArray&, const QByteArray&) {
    return Line("program", {}, {})
        .replace("\"outcome\":\"ok\"", "\"outcome\":\"station-unavailable\"");
}

QByteArray BackupGone(const QString& dir, const QByteArray& sample, const QByteArray&) {
    return Line("read", Hex(sample), Sha256(sample), dir + "/journal/backups/gone.dat");
}

QByteArray BackupHoldsAnother(const QString& dir, const QByteArray& sample, const QByteArray& b) {
    WriteAll(dir + "/other.dat", b);
    return Line("read", Hex(sample), Sha256(sample), dir + "/other.dat");
}

QByteArray ImageChanged(const QString&, const QByteArray& sample, const QByteArray& b) {
    return Line("program", Hex(b), Sha256(sample));
}

INSTANTIATE_TEST_SUITE_P(
    Journals, RestoreRefusal,
    ::testing::Values(RefusalRow{"NoLineOfTheLabel",
                                 OtherLabel,
                                 {},
                                 "nothing-known",
                                 "the journal has no line of 7 up to now"},
                      RefusalRow{"NoLineUpToThen",
                                 OtherLabel,
                                 {"--at", "2026-03-14T08:59:59+02:00"},
                                 "nothing-known",
                                 "the journal has no line of 7 up to 2026-03-14T"},
                      RefusalRow{"EveryLineFailed",
                                 EveryLineFailed,
                                 {},
                                 "nothing-known",
                                 "no line of 7 up to now shows what its station held"},
                      RefusalRow{
                          "BackupGone",
                          BackupGone,
                          {},
                          "backup-missing",
                          "/journal/backups/gone.dat that the journal line 5e5e5e5e-0000-4000-8000-"
                          "000000000001 (2026-03-14 "},
                      RefusalRow{"BackupOfAnotherBenchGone",
                                 BackupGone,
                                 {},
                                 "backup-missing",
                                 "is not there (the line was written at bench-9)"},
                      RefusalRow{"BackupHoldsAnotherImage",
                                 BackupHoldsAnother,
                                 {},
                                 "backup-differs",
                                 "/other.dat that the journal line 5e5e5e5e"},
                      RefusalRow{"ImageChangedSinceItWasWritten",
                                 ImageChanged,
                                 {},
                                 "journal-image-altered",
                                 "does not match the SHA-256 it was written with"},
                      RefusalRow{"ImageChangedEvenWithForce",
                                 ImageChanged,
                                 {"--force"},
                                 "journal-image-altered",
                                 "does not match the SHA-256 it was written with"}),
    test::RowName());

// With --force, the journal's image goes out whatever became of the backup.
struct ForcedRow {
    const char* name;
    QByteArray (*journal)(const QString& dir, const QByteArray& sample, const QByteArray& b);
    const char* said;
};

void PrintTo(const ForcedRow& row, std::ostream* os) {
    *os << row.name;
}

class RestoreForced : public Restore, public ::testing::WithParamInterface<ForcedRow> {};

TEST_P(RestoreForced, ProgramsTheJournalsImageAndSaysWhatItPassedOver) {
    const ForcedRow& row = GetParam();
    QDir().mkpath(Path("journal"));
    WriteAll(Journal(), row.journal(dir_.path(), sample_, ReadAll(b_)));
    const QString link = StartStation(ReadAll(b_));

    const ToolRun run = RunTool({"restore", "7", "--port", link, "--force"});
    EXPECT_EQ(run.exitCode, kExitOk) << S(run.err);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(row.said))) << S(run.err);
    EXPECT_TRUE(run.err.contains("; --force: restoring the journal's image all the same."))
        << S(run.err);
    EXPECT_EQ(Held().left(30), sample_.left(30)) << "the journal's image, not the backup's";
    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].value("image").toString(), Hex(sample_));
    EXPECT_EQ(lines[2].value("file").toString(), "") << "no file holds what was sent";
}

INSTANTIATE_TEST_SUITE_P(Backups, RestoreForced,
                         ::testing::Values(ForcedRow{"Gone", BackupGone, "is not there"},
                                           ForcedRow{"HoldingAnotherImage", BackupHoldsAnother,
                                                     "holds another image than the line"}),
                         test::RowName());

// ---- The command line. ----

struct RestoreUsageRow {
    const char* name;
    QStringList args;
    const char* said;
};

void PrintTo(const RestoreUsageRow& row, std::ostream* os) {
    *os << row.name;
}

class RestoreUsage : public RecordsTest, public ::testing::WithParamInterface<RestoreUsageRow> {};

TEST_P(RestoreUsage, IsRefusedBeforeTheJournalIsRead) {
    const ToolRun run = RunTool(QStringList{"restore"} + GetParam().args);
    EXPECT_EQ(run.exitCode, kExitUsage);
    EXPECT_TRUE(run.err.startsWith("de4tool restore: " + QString::fromUtf8(GetParam().said)))
        << S(run.err);
    EXPECT_TRUE(run.err.contains("Usage: de4tool restore LABEL --port DEVICE")) << S(run.err);
    EXPECT_FALSE(QFile::exists(Journal()));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RestoreUsage,
    ::testing::Values(RestoreUsageRow{"NoLabel", {"--port", "/dev/null"}, "no LABEL given"},
                      RestoreUsageRow{"TwoLabels", {"7", "8", "--port", "/dev/null"}, ""},
                      RestoreUsageRow{"NoPort", {"7"}, "--port DEVICE is needed"},
                      RestoreUsageRow{
                          "ATimeThatIsNone",
                          {"7", "--port", "/dev/null", "--at", "yesterday"},
                          "--at takes an ISO 8601 time or a date (YYYY-MM-DD), not 'yesterday'"},
                      RestoreUsageRow{"AnUnknownBand",
                                      {"7", "--port", "/dev/null", "--band", "uhf"},
                                      "--band is vhf or hf, not 'uhf'"},
                      RestoreUsageRow{"ALabelWithALineBreak",
                                      {"7\nforged", "--port", "/dev/null"},
                                      "LABEL: a label may not hold a control character"}),
    test::RowName());

}  // namespace
}  // namespace de4
