// A depot's journal on a real PostgreSQL 15 server: benches (processes) writing at once,
// a server stopped in the middle of a run, a refused login, a slow server and a network
// cut with the connection open (a loopback proxy), every line arriving once and in its
// bench's order; the password kept from the other users of the database; a schema newer
// than the tool's.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <thread>

#include "journal/HeldImage.h"
#include "journal/LookupJournal.h"
#include "journal/LoopbackProxy.h"
#include "journal/MixedJournal.h"
#include "journal/ServerFixture.h"
#include "journal/ServerJournal.h"
#include "sheet/SheetTesting.h"
#include "support/ProcessRun.h"

namespace de4 {
namespace {

using namespace test;

// Runs the tool as separate bench processes, and the journal classes inside the test process,
// against a server that the fixture can stop and resume. A line goes into its bench's own file and
// from there to the server, so the tests break the login, the server or the connection between
// those two steps and then look for the lines in both places. Appender called with a count of 0
// adds nothing and just sends what the file still holds, which is how a prepared journal reaches
// the server. Where a LoopbackProxy stands in between, the bench is given the proxy's port while
// the test's own queries bypass it. A fault has to be lifted before the run that is expected to
// deliver the waiting lines.
std::string Numbered(const QString& writer, int from, int to) {
    std::string labels;
    for (int n = from; n < to; ++n) {
        labels += (writer + '-' + QString::number(n)).toStdString() + "\n";
    }
    return labels;
}

// The one line of standard error about the journal server, and that there is only one.
void ExpectOneServerLine(const BenchRun& run, const char* said) {
    const QStringList lines = Lines(run.err);
    // The ASSERT guards lines[0] below. It leaves just this helper when it fails, so the calling
    // test carries on with its later checks.
    ASSERT_EQ(lines.size(), 1) << run.err.toStdString();
    EXPECT_TRUE(lines[0].contains("the journal server")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String(said))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("(de4tool journal --pending)")) << lines[0].toStdString();
}

// Each thread starts one appending process and waits for it, so the three processes overlap. The
// checks then go from the whole table to each bench's own sequence of labels.
TEST_F(ServerTest, ThreeBenchesWritingAtOnceEachGetEveryLineThereOnceInItsOrder) {
    constexpr int kLines = 150;
    std::vector<std::thread> benches;
    // Sized before the threads start: each thread writes its own element, and the vector never
    // moves while they hold a reference to it.
    std::vector<BenchRun> runs(3);
    for (int b = 0; b < 3; ++b) {
        // b is captured by value because the loop changes it while the threads run. A reference
        // would let two benches take the same name and slot.
        benches.emplace_back([&, b] {
            runs[b] = Appender(QStringLiteral("bench%1").arg(b), Url(),
                               QStringLiteral("b%1").arg(b), kLines);
        });
    }
    // The results may be read only after the joins, which also make the threads' writes visible
    // here.
    for (std::thread& t : benches) {
        t.join();
    }
    for (const BenchRun& run : runs) {
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, "") << "every line confirmed: " << run.err.toStdString();
    }
    // 3 benches of 150 lines make 450 rows. As many distinct ids as rows means that nothing was
    // stored twice, and 3 chains means one per bench.
    EXPECT_EQ(Rows("SELECT count(*), count(DISTINCT id), count(DISTINCT chain) FROM "
                   "de4journal.lines"),
              "450|450|3\n");
    for (int b = 0; b < 3; ++b) {
        const QString writer = QStringLiteral("b%1").arg(b);
        // Each bench is compared by itself, since the order in which lines of different benches
        // interleave is left open. The dash in the pattern ends the bench's name, and Numbered
        // counts up to but not including kLines.
        EXPECT_EQ(LabelsOnServer("label LIKE '" + writer.toStdString() + "-%'"),
                  Numbered(writer, 0, kLines))
            << "in the order of its file";
    }
    // Run from bench1 alone, yet the expected count is 450: on the server the check covers the
    // chains of all three benches, not just that of the bench asking.
    const BenchRun verify = Tool("bench1", {"journal", "--verify"});
    EXPECT_EQ(verify.exitCode, 0) << verify.out.toStdString() << verify.err.toStdString();
    EXPECT_TRUE(verify.out.contains("450 lines, each bench's naming the one before it"))
        << verify.out.toStdString();
}

// The bench runs in a thread so that this one can take the server away and bring it back
// meanwhile. The run must end with no error line, unlike the tests below where the outage outlasts
// the run.
TEST_F(ServerTest, AServerStoppedDuringARunAndStartedAgainGetsEveryLineOnceInOrder) {
    BenchRun run;
    std::thread bench([&] { run = Appender("bench", Url(), "w", 120, 25, 30000); });
    // Waiting for 10 of the 120 lines puts the stop in the middle of the run. The loop gives up
    // after 200 sleeps of 50 ms, about 10 s, so a bench that sends nothing cannot hang the test
    // here.
    for (int waited = 0; LinesOnServer() < 10 && waited < 200; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    server_->Stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    std::string error;
    ASSERT_TRUE(server_->Resume(error)) << error;
    bench.join();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "") << "every line reached the server in the end";
    // The labels show order and completeness; the distinct ids in the next check show that lines
    // sent again after the break were not stored a second time.
    EXPECT_EQ(LabelsOnServer(), Numbered("w", 0, 120));
    EXPECT_EQ(Rows("SELECT count(DISTINCT id) FROM de4journal.lines"), "120\n");
}

// The first run fails to log in, so its line stays in the bench's file. The second run, with the
// right password, sends both lines, the older one first.
TEST_F(ServerTest, ARefusedLoginCostsOneLineAndTheLinesGoAtTheNextRun) {
    const QString station = StartStation();
    SetPassword("not-the-password");
    const BenchRun refused = Tool(
        "bench", {"read", "--port", station, "-o", dir_.filePath("a.dat"), "--label", "first"});
    // The station was read, so the command succeeds: trouble with the journal server is reported
    // on standard error but does not change the exit code or the normal output.
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_EQ(refused.out, "РПЗУ зчитано\n");
    ExpectOneServerLine(refused, "password authentication failed");
    EXPECT_FALSE(refused.err.contains("not-the-password"));
    EXPECT_EQ(LinesOnServer(), 0);
    // The list of waiting lines is still given while the login is refused, since those lines are
    // in the bench's own file.
    const BenchRun pending = Tool("bench", {"journal", "--pending", "--json"});
    const QJsonArray entries = Json(pending).value("entries").toArray();
    ASSERT_EQ(entries.size(), 1) << pending.out.toStdString();
    EXPECT_EQ(entries[0].toObject().value("label").toString(), "first");
    const BenchRun query = Tool("bench", {"journal", "--label", "first"});
    // A query that cannot log in falls back to the bench's file. It still exits with 0, and the
    // one error line must say both why and which file was read instead, or the reader would take
    // it for the whole depot's journal.
    EXPECT_EQ(query.exitCode, 0);
    EXPECT_EQ(Lines(query.out).size(), 2) << "the heading and the bench's own line";
    ASSERT_EQ(Lines(query.err).size(), 1) << query.err.toStdString();
    EXPECT_TRUE(query.err.contains("password authentication failed")) << query.err.toStdString();
    EXPECT_TRUE(query.err.endsWith("this is the journal of this bench alone, " +
                                   BenchJournal("bench") + ".\n"))
        << query.err.toStdString();

    SetPassword(kBenchPassword);
    const BenchRun again = Tool(
        "bench", {"read", "--port", station, "-o", dir_.filePath("b.dat"), "--label", "second"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(LabelsOnServer(), "first\nsecond\n");
    // With nothing left waiting, the command names both the file and the server, so the message
    // shows which pair was compared.
    EXPECT_EQ(Tool("bench", {"journal", "--pending"}).out,
              "Every line of " + BenchJournal("bench") + " has reached " + Url() + ".\n");
}

// A run against a server that answers 10 s late, or not at all through a connection that
// stays open, or is down, ends as soon as it would without a server but for a moment's
// patience.
struct SlowCase {
    const char* name;
    // The answers come 10 s late, none comes, or there is no server at all.
    enum class Way : std::uint8_t { Late, Held, Down } way;
    // A part of the error line that the run must print, handed to ExpectOneServerLine.
    const char* said;
};

class SlowServer : public ServerTest, public ::testing::WithParamInterface<SlowCase> {};

// Three runs go through the same proxy: one before the fault, one during it and one after. The
// middle one must end quickly with a single error line, and its journal line must turn up on the
// server with the third run.
TEST_P(SlowServer, CostsOneLineAndTheLinesGoLater) {
    LoopbackProxy proxy(server_->Port());
    const QString url = Url(proxy.Port());
    const QString station = StartStation();
    const QStringList read = {"read", "--port", station, "-o", dir_.filePath("a.dat")};
    // A run without a fault comes first, to show that the way through the proxy works and to put a
    // line on the server that the later ones have to follow.
    ASSERT_EQ(Tool("bench", read + QStringList{"--label", "before"}, url).err, "");

    switch (GetParam().way) {
        case SlowCase::Way::Late:
            proxy.DelayAnswers(std::chrono::seconds(10));
            break;
        case SlowCase::Way::Held:
            proxy.Hold(true);
            break;
        case SlowCase::Way::Down:
            server_->Stop();
            break;
    }
    const BenchRun slow = Tool("bench", read + QStringList{"--label", "slow"}, url);
    EXPECT_EQ(slow.exitCode, 0);
    // The limit lies well above the expected 1.3 s to allow for a busy machine, and well below the
    // 10 s of the late answers, so a run that waited for such an answer would fail here.
    EXPECT_LT(slow.ms, 3000) << "a read takes 0.3 s; the run waits 1 s for the server";
    ExpectOneServerLine(slow, GetParam().said);

    // The proxy's settings are put back whichever case ran, so the last run meets a plain
    // connection.
    proxy.Cut();
    proxy.Hold(false);
    proxy.DelayAnswers(std::chrono::milliseconds(0));
    std::string error;
    // The first operand is true for Late and Held, so Resume is called only when this test stopped
    // the server.
    ASSERT_TRUE(GetParam().way != SlowCase::Way::Down || server_->Resume(error)) << error;
    const BenchRun after = Tool("bench", read + QStringList{"--label", "after"}, url);
    EXPECT_EQ(after.err, "");
    // The slow line stands once, between the other two: the last run sent what was waiting before
    // its own line.
    EXPECT_EQ(LabelsOnServer(), "before\nslow\nafter\n");
}

// Late and Held expect the same words, because after 1 s a late answer and a missing one look
// alike to the bench. Down differs: there is no server to connect to at all.
INSTANTIATE_TEST_SUITE_P(
    Servers, SlowServer,
    ::testing::Values(SlowCase{"AnswersTenSecondsLate", SlowCase::Way::Late,
                               "did not answer within 1 s"},
                      SlowCase{"NetworkCutWithTheConnectionOpen", SlowCase::Way::Held,
                               "did not answer within 1 s"},
                      SlowCase{"Down", SlowCase::Way::Down, "cannot be reached"}),
    RowName());

// The connection fails twice at different points. First the batch does not arrive whole, and the
// server must keep none of it; then the batch arrives but its answer does not, and sending it
// again must add nothing.
TEST_F(ServerTest, AConnectionCutInTheMiddleOfABatchLosesNoLineAndDoublesNone) {
    LoopbackProxy proxy(server_->Port());
    const QString url = Url(proxy.Port());
    // These three lines are on the server before any fault, so the later checks can tell what was
    // already stored from what a broken batch left behind.
    ASSERT_EQ(Appender("bench", url, "early", 3).err, "");
    // 300 lines the server has not seen yet: written while the bench kept its journal in
    // its file alone.
    ASSERT_EQ(Appender("bench", BenchJournal("bench"), "w", 300).exitCode, 0);

    // The 300 waiting lines fit into one batch, so holding the stream after 40000 bytes stops all
    // of them together. That is why none of the w lines may be on the server afterwards, not even
    // those that got through the proxy.
    proxy.HoldAfter(40000);  // well inside the first batch's 500 lines
    const BenchRun cut = Appender("bench", url, "none", 0, 0, 3000);
    EXPECT_EQ(Lines(cut.err).size(), 1) << cut.err.toStdString();
    EXPECT_EQ(LabelsOnServer(), "early-0\nearly-1\nearly-2\n") << "the cut batch is undone";
    proxy.Cut();
    proxy.Hold(false);

    // The answer to the next batch is lost: the server keeps its lines, the bench does not
    // know and sends them again.
    proxy.HoldAnswersAfter(20000);  // past the log-in, inside the batch
    const BenchRun unanswered = Appender("bench", url, "none", 0, 0, 3000);
    EXPECT_EQ(Lines(unanswered.err).size(), 1) << unanswered.err.toStdString();
    // 3 early lines and the 300 of the batch. The count is taken while the answers are still held
    // back, so it shows what the server stored and not what the bench believes.
    EXPECT_EQ(LinesOnServer(), 303) << "the server took the batch whose answer was lost";
    proxy.Cut();
    proxy.ReleaseAnswers();

    // This run sends the 300 lines again, as the bench never learned of their arrival, and then
    // its own 2. The expected total is 3 + 300 + 2 = 305; storing the repeated batch as new lines
    // would give 605.
    ASSERT_EQ(Appender("bench", url, "late", 2).err, "");
    EXPECT_EQ(LabelsOnServer(),
              "early-0\nearly-1\nearly-2\n" + Numbered("w", 0, 300) + "late-0\nlate-1\n");
    EXPECT_EQ(Rows("SELECT count(DISTINCT id) FROM de4journal.lines"), "305\n");
}

// The password in the address is the right one, so the server would accept it. The tool has to
// turn the address down by itself, and no output may show the password, neither the complaint nor
// the results of the journal commands.
TEST_F(ServerTest, APasswordInTheUrlIsRefusedAndNeverRepeated) {
    const QString station = StartStation();
    const QString url = QStringLiteral("postgresql://de4:%1@127.0.0.1:%2/%3")
                            .arg(kBenchPassword)
                            .arg(server_->Port())
                            .arg(QString::fromStdString(database_));
    const BenchRun run =
        Tool("bench", {"read", "--port", station, "-o", dir_.filePath("a.dat")}, url);
    // The read itself still succeeds, because a refused journal address is treated like a server
    // that cannot be used.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains("holds a password, which belongs in ~/.pgpass"))
        << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(kBenchPassword));
    EXPECT_EQ(Lines(run.err).size(), 1);
    // Table, JSON, check and waiting list are tried in turn, since each writes its own output in
    // which the address could appear. Both streams are searched.
    for (const QStringList& journal :
         {QStringList{"journal"}, QStringList{"journal", "--json"},
          QStringList{"journal", "--verify"}, QStringList{"journal", "--pending", "--json"}}) {
        const BenchRun read = Tool("bench", journal, url);
        EXPECT_EQ(read.exitCode, 0) << journal.join(' ').toStdString();
        EXPECT_FALSE(read.err.contains(kBenchPassword) || read.out.contains(kBenchPassword))
            << journal.join(' ').toStdString() << ": " << read.err.toStdString();
        EXPECT_TRUE(read.err.endsWith("this is the journal of this bench alone, " +
                                      BenchJournal("bench") + ".\n"))
            << read.err.toStdString();
    }
    // to_regclass gives NULL for a table that does not exist instead of raising an error. The tool
    // creates the table when it uses a server, so its absence shows that not even the setup was
    // run.
    EXPECT_EQ(Rows("SELECT to_regclass('de4journal.lines') IS NULL"), "t\n")
        << "the server was never asked";
}

// The rights are tested column by column as a second database role: the masked columns can be
// read, while those that hold the password or are derived from the full line cannot.
TEST_F(ServerTest, OtherUsersOfTheDatabaseReadTheJournalButNeverThePassword) {
    const QString station = StartStation();
    for (const char* out : {"a.dat", "b.dat"}) {
        ASSERT_EQ(Tool("bench", {"read", "--port", station, "-o", dir_.filePath(out)}).err, "");
    }
    // A role belongs to the whole server and not to one database, so it outlives this test's
    // database unless it is dropped at the end.
    ASSERT_EQ(server_->Sql("CREATE ROLE reporter LOGIN PASSWORD 'reporter-pw'"), "");
    // SET ROLE gives the rest of the session the rights of reporter, so no second login is needed.
    // Sql returns the error text, which is empty when the query was allowed.
    const auto asReporter = [&](const std::string& sql) {
        return server_->Sql("SET ROLE reporter; " + sql, database_);
    };
    EXPECT_EQ(asReporter("SELECT label, masked_image, masked_sha256, station, time FROM "
                         "de4journal.lines"),
              "");
    // The star is refused as well, because it takes in the columns that the role may not read.
    for (const char* column : {"image", "sha256", "prev", "line", "*"}) {
        EXPECT_TRUE(QString::fromStdString(
                        asReporter(std::string("SELECT ") + column + " FROM de4journal.lines"))
                        .contains("permission denied"))
            << column;
    }
    // The masked image has 00 in three places where the full one has 17, 04 and 25. These add up
    // to 40 in hexadecimal, so the checksum byte goes from 87 to 47 and still fits the masked
    // bytes. DISTINCT folds the two reads of the same station into one row.
    EXPECT_EQ(Rows("SELECT DISTINCT masked_image, image FROM de4journal.lines"),
              "04040F0F21353C3C697D9D9D0000000305040A020C0906470A141E5A059B|"
              "04040F0F21353C3C697D9D9D1704250305040A020C0906870A141E5A059B\n")
        << "the password's bytes 00, and ChecksumA less what they summed";
    // DROP OWNED comes first because PostgreSQL refuses to drop a role that still holds rights in
    // a database. It acts on the current database, hence the database_ argument.
    EXPECT_EQ(server_->Sql("DROP OWNED BY reporter; DROP ROLE reporter", database_), "");
}

// The first run sets up the schema and delivers w-0. The version is then raised by hand, and the
// second run has to leave the server as it is and keep v-0 in its file.
TEST_F(ServerTest, ASchemaNewerThanTheToolsIsRefusedAndTheLinesWait) {
    ASSERT_EQ(Appender("bench", Url(), "w", 1).err, "");
    Rows("UPDATE de4journal.schema_version SET version = 2");
    const BenchRun newer = Appender("bench", Url(), "v", 1, 0, 3000);
    ASSERT_EQ(Lines(newer.err).size(), 1) << newer.err.toStdString();
    EXPECT_TRUE(newer.err.contains("the schema of a newer de4prog (version 2; this one knows 1)"))
        << newer.err.toStdString();
    EXPECT_TRUE(newer.err.contains("1 line waits to be sent")) << newer.err.toStdString();
    EXPECT_EQ(LabelsOnServer(), "w-0\n");
}

// The same query of the same lines, of the bench's file and of the server.
class BothStores : public ServerTest, public ::testing::WithParamInterface<FilterRow> {};

// The 90 lines are written to the bench's file in one go and sent from there, so both stores hold
// the same lines and any difference in an answer comes from how the filter is applied.
TEST_P(BothStores, AnswerAlike) {
    WriteMixedJournal(BenchJournal("bench"), 90);
    ASSERT_EQ(Appender("bench", Url(), "none", 0).err, "") << "the 90 lines sent";
    ASSERT_EQ(LinesOnServer(), 90);
    const QStringList json = QStringList{"journal", "--json"} + GetParam().args;
    // Given the file's path as its journal, the tool reads the file; without that argument, as in
    // the next run, it asks the server.
    const BenchRun file = Tool("bench", json, BenchJournal("bench"));
    const BenchRun server = Tool("bench", json);
    ASSERT_EQ(server.exitCode, 0) << server.err.toStdString();
    EXPECT_EQ(server.err, "");
    const QJsonArray entries = Json(file).value("entries").toArray();
    // Just the entries are compared, because the journal field names the store that answered and
    // so has to differ.
    EXPECT_EQ(Json(server).value("entries").toArray(), entries);
    EXPECT_EQ(Json(server).value("journal").toString(), Url());

    const QStringList table = QStringList{"journal"} + GetParam().args;
    const BenchRun fileTable = Tool("bench", table, BenchJournal("bench"));
    EXPECT_EQ(Tool("bench", table).out, fileTable.out);
    // A heading stands above the entries, so 5 entries print 6 lines. An empty answer still prints
    // one line.
    EXPECT_EQ(Lines(fileTable.out).size(), entries.isEmpty() ? 1 : entries.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Filters, BothStores, ::testing::ValuesIn(MixedFilters()), RowName());

// The journal is damaged first on the server and then in the file as well. Each check must name
// the first line at fault in its own store, without one store's damage hiding the other's.
TEST_F(ServerTest, VerifyNamesTheFirstBrokenLineInTheFileAndOnTheServer) {
    WriteMixedJournal(BenchJournal("bench"), 10);
    ASSERT_EQ(Appender("bench", Url(), "none", 0).err, "");
    const BenchRun whole = Tool("bench", {"journal", "--verify"});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, BenchJournal("bench") + ": 10 lines, each naming the one before it.\n" +
                             Url() +
                             ": 10 lines, each bench's naming the one before it; this bench's "
                             "as in its file.\n");

    // The second line of the bench, changed on the server.
    Rows(
        "UPDATE de4journal.lines SET line = replace(line, '\"label\":\"8\"', '\"label\":\"9\"'), "
        "label = '9' WHERE seq = 2");
    const BenchRun server = Tool("bench", {"journal", "--verify"});
    // A broken chain exits with 3, apart from the 0 of a whole journal and the 1 that other
    // failures in these tests give.
    EXPECT_EQ(server.exitCode, 3);
    const QStringList said = Lines(server.out);
    ASSERT_EQ(said.size(), 3) << server.out.toStdString();
    EXPECT_TRUE(said[1].startsWith(Url() + ": the bench ")) << said[1].toStdString();
    EXPECT_TRUE(
        said[1].endsWith(": line 3 of the bench on the server does not name line 2 of "
                         "the bench on the server before it: line 2 of the bench on the "
                         "server was changed, or lines between them were removed."))
        << said[1].toStdString();
    EXPECT_EQ(said[2],
              Url() + ": line 2 of " + BenchJournal("bench") + ": the server holds it otherwise.");

    // The fifth line of the file, removed there.
    QFile file(BenchJournal("bench"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    lines.removeAt(4);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join('\n'));
    file.close();
    const BenchRun json = Tool("bench", {"journal", "--verify", "--json"});
    EXPECT_EQ(json.exitCode, 3);
    const QJsonObject o = Json(json);
    EXPECT_EQ(o.value("failure").toString(), "chain-broken");
    EXPECT_EQ(o.value("broken").toObject().value("line").toInt(), 5);
    EXPECT_EQ(o.value("broken").toObject().value("kind").toString(), "wrong-link");
    // The server's break is still there and still counted, though the file is now broken too.
    EXPECT_EQ(o.value("server").toObject().value("breaks").toArray().size(), 1);
}

// Asks both stores the same question through the same function, for four labels at five moments,
// the first and last of the 90 lines among them.
TEST_F(ServerTest, WhatALabelHeldAtATimeIsTheSameOnTheServerAsInTheFile) {
    WriteMixedJournal(BenchJournal("bench"), 90);
    ASSERT_EQ(Appender("bench", Url(), "none", 0).err, "");
    // The store runs inside the test process here, so libpq must find the password file through
    // this process's environment. It is unset at the end to keep the setting from later tests.
    qputenv("PGPASSFILE", QFile::encodeName(dir_.filePath("pgpass")));
    journal::ServerStore server(Url());
    journal::FileStore file(BenchJournal("bench"));
    int known = 0;
    for (const char* label : {"7", "8", "loco-12", "none"}) {
        for (const int minute : {0, 2, 30, 41, 89}) {
            const QDateTime at = MixedLine(minute).time;
            const journal::HeldAt there = journal::ImageHeldAt(server, label, at);
            const journal::HeldAt here = journal::ImageHeldAt(file, label, at);
            // Must stop the test on a mismatch, since both results are dereferenced below once the
            // file's is known to hold an image.
            ASSERT_EQ(there.held.has_value(), here.held.has_value()) << label << " " << minute;
            EXPECT_EQ(there.error, here.error);
            if (here.held) {
                ++known;
                EXPECT_EQ(there.held->image, here.held->image);
                EXPECT_EQ(there.held->line.id, here.held->line.id);
            }
        }
    }
    // Of the 4 × 5 = 20 questions, more than 8 must find an image. Without this, two stores that
    // both found nothing would pass as equal.
    EXPECT_GT(known, 8);
    qunsetenv("PGPASSFILE");
}

TEST_F(ServerTest, ALineFoundByItsIdAndItsRunAreTheSameOnTheServerAsInTheFile) {
    WriteLookupJournal(BenchJournal("bench"));
    ASSERT_EQ(Appender("bench", Url(), "none", 0).err, "");
    qputenv("PGPASSFILE", QFile::encodeName(dir_.filePath("pgpass")));
    journal::ServerStore server(Url());
    journal::FileStore file(BenchJournal("bench"));
    // The lines a prefix names, as each store hands them on: '%' and '_' are no wildcards.
    const auto named = [](journal::Store& store, const char* prefix) {
        journal::Filter filter;
        filter.idPrefix = QString::fromLatin1(prefix);
        QStringList ids;
        // Query hands each matching row to the callback and returns its outcome, so an error shows
        // up here and not as a short list of ids.
        EXPECT_EQ(store.Query(filter, [&](const journal::Row& r) { ids << r.entry.id; }).error, "");
        return ids;
    };
    for (const LookupRow& row : LookupRows()) {
        SCOPED_TRACE(row.name);
        ExpectLookup(file, row);
        ExpectLookup(server, row);
        // The lists are compared in the order the stores deliver them, so the two must agree on
        // the order as well as on the ids.
        EXPECT_EQ(named(server, row.id), named(file, row.id));
    }
    qunsetenv("PGPASSFILE");
}

// The line is written by bench-1 alone. The same command at bench-2 succeeds when it asks the
// server and fails when it is limited to its own file.
TEST_F(ServerTest, ACardOfALineAnotherBenchWroteComesFromTheServer) {
    WriteLookupJournal(BenchJournal("bench-1"));
    ASSERT_EQ(Appender("bench-1", Url(), "none", 0).err, "");
    const QString pdf = dir_.filePath("card.pdf");
    // The first eight characters of the id are enough to name the line; the answer carries the id
    // in full.
    const QStringList card = {"card", "journal:7f00aa11", "-o", pdf, "--json"};
    const BenchRun there = Tool("bench-2", card);
    ASSERT_EQ(there.exitCode, 0) << there.err.toStdString();
    EXPECT_EQ(Json(there).value("journal_line").toString(), "7f00aa11-0000-4000-8000-000000000001");
    EXPECT_TRUE(QFile::exists(pdf));

    const BenchRun alone = Tool("bench-2", card, BenchJournal("bench-2"));
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_EQ(Json(alone).value("failure").toString(), "no-such-line");
}

// The bytes of a file, and a copy of a record with squelch `squelch` (checksum A made to
// match).
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so comparing it with a real record fails.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Byte 15 is the squelch, and byte 23 holds the sum of bytes 0 to 22 modulo 256. For example, a
// sum of 903 leaves 903 - 768 = 135, or 0x87. The file is closed when the function returns, so the
// caller can use the path at once.
QString WithSquelch(const QString& record, int squelch, const QString& path) {
    QByteArray bytes = FileBytes(record);
    bytes[15] = static_cast<char>(squelch);
    unsigned sum = 0;
    for (int i = 0; i < 23; ++i) {
        sum += static_cast<unsigned char>(bytes[i]);
    }
    bytes[23] = static_cast<char>(sum & 0xFF);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A bench that never saw the station restores it from what another bench journalled on
// the server; with the server down it programs nothing.
TEST_F(ServerTest, RestoreAtAnotherBenchProgramsWhatTheLabelHeldThenAsTheServerTellsIt) {
    const QString link = StartStation();
    const QString memory = dir_.filePath("station.memory");
    const QString a = WithSquelch(memory, 6, dir_.filePath("a.dat"));
    const QString b = WithSquelch(memory, 2, dir_.filePath("b.dat"));
    for (const QString& file : {a, b}) {
        const BenchRun run = Tool("bench-1", {"program", file, "--port", link, "--label", "7"});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    ASSERT_EQ(Appender("bench-1", Url(), "none", 0).err, "") << "bench-1's lines all sent";
    ASSERT_EQ(LinesOnServer(), 6);
    const QStringList lines = Lines(QString::fromUtf8(FileBytes(BenchJournal("bench-1"))));
    ASSERT_EQ(lines.size(), 6);
    const auto field = [&lines](int n, const char* key) {
        return QJsonDocument::fromJson(lines[n].toUtf8()).object().value(key).toString();
    };
    const QDateTime verifyA = QDateTime::fromString(field(2, "time"), Qt::ISODateWithMs);
    const QDateTime readB = QDateTime::fromString(field(3, "time"), Qt::ISODateWithMs);
    // The moment halfway between A's verify and the read before B's programming is one at which
    // label 7 held A, with some room on both sides.
    const QString between =
        verifyA.addMSecs(verifyA.msecsTo(readB) / 2).toString(Qt::ISODateWithMs);
    const QStringList restore = {"restore", "7", "--at", between, "--port", link, "--json"};

    // The failing case comes first, while the station still holds B, so the comparison below can
    // show that the station was left alone.
    server_->Stop();
    const BenchRun down = Tool("bench-2", restore);
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_EQ(Json(down).value("failure").toString(), "journal-unreadable");
    EXPECT_TRUE(Json(down).value("message").toString().contains("cannot be reached"));
    EXPECT_EQ(FileBytes(memory), FileBytes(b)) << "nothing was programmed";
    std::string error;
    ASSERT_TRUE(server_->Resume(error)) << error;

    const BenchRun run = Tool("bench-2", restore);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonObject restored = Json(run).value("restored").toObject();
    EXPECT_EQ(restored.value("id").toString(), field(2, "id")) << "bench-1's verify of A";
    // The first 30 bytes are compared, the same length that the journal stores as the image.
    EXPECT_EQ(FileBytes(memory).left(30), FileBytes(a).left(30)) << "the station holds A again";
    const QStringList there = Lines(QString::fromUtf8(FileBytes(BenchJournal("bench-2"))));
    ASSERT_EQ(there.size(), 3) << "bench-2's read, programming and verify";
    ASSERT_EQ(Appender("bench-2", Url(), "none", 0).err, "");
    // OFFSET 6 skips bench-1's lines. The read does not match A because the station still held B
    // at that moment; the programming and the verify do. The hex is put in upper case to match the
    // stored form.
    EXPECT_EQ(Rows("SELECT exchange, label, image = '" +
                   FileBytes(a).left(30).toHex().toUpper().toStdString() +
                   "' FROM de4journal.lines ORDER BY seq OFFSET 6"),
              "read|7|f\nprogram|7|t\nverify|7|t\n");
}

// The window's journal lives as long as the window, and its timer sends every minute what
// waits (Journal::SendPending): what could not go is said once, and goes once it can.
TEST_F(ServerTest, SendingAgainTakesWhatWaitedAndSaysOnceWhyItCouldNot) {
    // The journal lives in this process, so the password file and the data folder are set in its
    // environment. Both must be set before the Journal is made, as the second decides where its
    // file lies.
    qputenv("PGPASSFILE", QFile::encodeName(dir_.filePath("pgpass")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("window")));
    server_->Stop();
    QStringList said;
    {
        // The callback gathers what the window would show. The inner block ends the journal before
        // the table is read and the environment is restored.
        journal::Journal journal(Url(), [&](const QString& text) { said << text; });
        EXPECT_EQ(journal.Path(), BenchJournal("window"));
        ASSERT_TRUE(journal.Append(MixedLine(0)));
        ASSERT_TRUE(journal.Append(MixedLine(1)));
        // The reason arrives after some delay, so the loop asks again for up to 100 × 50 ms = 5 s
        // and stops at the first message.
        for (int tries = 0; said.isEmpty() && tries < 100; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            journal.SendPending();
        }
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains("cannot be reached")) << said[0].toStdString();
        EXPECT_TRUE(said[0].endsWith("2 lines wait to be sent (de4tool journal --pending)"))
            << said[0].toStdString();

        std::string error;
        ASSERT_TRUE(server_->Resume(error)) << error;
        for (int tries = 0; LinesOnServer() < 2 && tries < 200; ++tries) {
            journal.SendPending();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The loop above may have tried many times before the server took the lines, yet the count
        // must stay at 1: neither repeated failures nor the final success add a message.
        EXPECT_EQ(said.size(), 1) << "said once: " << said.join('\n').toStdString();
    }
    // The rows in the server's order must be the file's two lines in the file's order, each there
    // once.
    EXPECT_EQ(Rows("SELECT id FROM de4journal.lines ORDER BY seq"),
              journal::ReadJournal(BenchJournal("window")).entries[0].id.toStdString() + "\n" +
                  journal::ReadJournal(BenchJournal("window")).entries[1].id.toStdString() + "\n");
    qunsetenv("PGPASSFILE");
    qunsetenv("XDG_DATA_HOME");
}

// The programs load libpq the first time a journal server is used (the tests above run
// de4tool against one), not at their start: the system's loader, asked for what a
// program loads as it starts, names none of it.
TEST(ServerLibrary, IsNotLoadedWithThePrograms) {
    for (const char* program : {"de4tool", "de4prog"}) {
        // With this variable set, the Linux loader prints the libraries a program would load and
        // ends without running it, so no arguments are needed and nothing is started.
        const ProcessRun run = RunProcess(QStringLiteral(DE4_BIN_DIR "/") + program, {},
                                          {{}, {{"LD_TRACE_LOADED_OBJECTS", "1"}}});
        ASSERT_EQ(run.exitCode, 0) << program << ": " << run.problem.toStdString();
        // Shows that the loader did print its list. Without it, empty output would pass the libpq
        // check below.
        EXPECT_TRUE(run.out.contains("libc.so")) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains("libpq.so")) << program << " loads:\n"
                                                   << run.out.toStdString();
    }
}

}  // namespace
}  // namespace de4
