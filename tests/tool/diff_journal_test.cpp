// `de4tool diff`, `de4tool journal` and the --json of `show` and `ports`, run as processes:
// records compared field by field (files and a virtual station on a real pty), the
// journal's lines and table, and what scripts parse.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "journal/Journal.h"
#include "sheet/SheetTesting.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

// ---- diff: a table of pairs. ----

struct DiffPair {
    const char* name;
    std::function<void(QByteArray&)> change;  // applied to the sample for B
    QStringList extra;                        // more arguments
    int exitCode;
    // Left empty for a pair that must come out as identical; the test then looks for that word
    // instead of a table.
    std::vector<QStringList> rows;  // the table's rows after its heading
};

// RecordsTest is already a fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class DiffPairs : public RecordsTest, public ::testing::WithParamInterface<DiffPair> {};

// B is made from the sample by the row's change, so the expected table names just the bytes that
// the change touched. The two heading lines are checked first, then either the word "Identical."
// or the table and the count under it.
TEST_P(DiffPairs, PrintEachDifferingFieldByTitleWithItsUnit) {
    const DiffPair& p = GetParam();
    const QString b = Variant("b.dat", p.change);
    // The extra arguments come after the two records, so a flag such as --show-password must be
    // accepted behind the file names.
    const ToolRun run = RunTool(QStringList{"diff", kSample, b} + p.extra);
    EXPECT_EQ(run.exitCode, p.exitCode) << S(run.err);
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(run.out.startsWith("A: " + kSample + "\nB: " + b + "\n")) << S(run.out);
    if (p.rows.empty()) {
        EXPECT_TRUE(run.out.endsWith("\nIdentical.\n")) << S(run.out);
        // Identical records print no table and no count, so the checks below have nothing to look
        // at.
        return;
    }
    std::vector<QStringList> rows = TableRows(run.out);
    ASSERT_FALSE(rows.empty()) << S(run.out);
    EXPECT_EQ(rows.front(), QStringList({"field", "A", "B"}));
    // The heading was checked on its own; without it the rest compares one to one with the
    // expected rows, order included.
    rows.erase(rows.begin());
    EXPECT_EQ(rows, p.rows) << S(run.out);
    // The closing line has a singular form: one row gives "1 field differs.", two rows give "2
    // fields differ.".
    const QString count = p.rows.size() == 1
                              ? QStringLiteral("1 field differs.\n")
                              : QStringLiteral("%1 fields differ.\n").arg(p.rows.size());
    EXPECT_TRUE(run.out.endsWith(count)) << S(run.out);
}

// Offsets in the lambdas count from the start of the record, and the band is the byte at offset
// 30. The exit status goes with the rows: 0 when there are none, 1 as soon as one field differs,
// even if masking makes both cells look the same, as in the password row without --show-password.
INSTANTIATE_TEST_SUITE_P(
    Files, DiffPairs,
    ::testing::Values(
        DiffPair{"Identical", [](QByteArray&) {}, {}, 0, {}},
        DiffPair{
            "Setting", [](QByteArray& b) { b[15] = 5; }, {}, 1, {{"РІВЕНЬ ПШ ,0..7", "3", "5"}}},
        DiffPair{"SecondsAndHalfSeconds",
                 [](QByteArray& b) {
                     // Byte 20 is shown in whole seconds, so 19 reads "19 с". Byte 28 counts half
                     // seconds: the sample's 5 reads "2.5 с" and 6 reads "3.0 с".
                     b[20] = 19;
                     b[28] = 6;
                 },
                 {},
                 1,
                 {{"ЧАС ПРМ,1..19,С", "12 с", "19 с"},
                  {"ТРИВАЛІСТЬ ВИКЛИКУ ПРД,1..15,C", "2.5 с", "3.0 с"}}},
        DiffPair{"Frequencies",
                 [](QByteArray& b) {
                     // Both expected frequencies fit 151725 kHz plus 25 kHz for each count: 6
                     // gives 151725 + 150 = 151875, and 170 gives 151725 + 4250 = 155975. The cast
                     // is there because 170 does not fit a signed char.
                     b[0] = 6;
                     b[11] = static_cast<char>(170);
                 },
                 {},
                 1,
                 {{"КАНАЛ 1 ПРИЙОМУ", "151825 кГц", "151875 кГц"},
                  {"КАНАЛ 6 ПЕРЕДАЧІ", "155650 кГц", "155975 кГц"}}},
        DiffPair{"ToneBoxes",
                 [](QByteArray& b) {
                     // One bit is set and one cleared with masks, so the other boxes kept in the
                     // same bytes stay as they are. The 700 tone has bit 0 in the transmit byte 18
                     // but bit 3 in the receive byte 21.
                     b[18] = static_cast<char>(b[18] | 0x01);
                     b[21] = static_cast<char>(b[21] & ~0x08);
                 },
                 {},
                 1,
                 {{"Передача тонального виклику 700 ДНЦ", "[ ]", "[x]"},
                  {"Прийом тонального виклику 700 ДНЦ", "[x]", "[ ]"}}},
        DiffPair{
            "BandOnly", [](QByteArray& b) { b[30] = 0; }, {}, 1, {{"Радіостанція", "УКХ", "КХ"}}},
        DiffPair{"PasswordOnlyMasked",
                 [](QByteArray& b) { b[12] = static_cast<char>(0x99); },
                 {},
                 1,
                 {{"ПАРОЛЬ", "******", "******"}}},
        DiffPair{"PasswordShownOnRequest",
                 [](QByteArray& b) { b[12] = static_cast<char>(0x99); },
                 {"--show-password"},
                 1,
                 {{"ПАРОЛЬ", "250417", "250499"}}},
        DiffPair{"FixedByteByItsName",
                 [](QByteArray& b) { b[24] = 11; },
                 {},
                 1,
                 {{"FixedBytes[1] (byte 24)", "0x0A", "0x0B"}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Two kinds of failure are told apart by status: 3 when the command line is good but a record
// cannot be read, 2 when the command line itself is wrong. Standard output must stay empty in
// both, so a script never takes part of a comparison for a result.
TEST_F(RecordsTest, DiffFailuresAndWrongCommandLines) {
    // Thirty bytes are the record without its band byte at offset 30, so the reader comes to the
    // end of the file one byte early.
    WriteAll(Path("short.dat"), sample_.left(30));
    struct Row {
        const char* name;
        QStringList args;
        int exitCode;
        QString err;  // a line standard error holds
    };
    const std::vector<Row> rows = {
        {"missing file", {kSample, Path("none.dat")}, 3, Path("none.dat") + ": File not found."},
        {"short file",
         {Path("short.dat"), kSample},
         3,
         Path("short.dat") + ": Read beyond end of file."},
        {"no record", {}, 2, "two records are needed"},
        {"one record", {kSample}, 2, "two records are needed"},
        {"three records", {kSample, kSample, kSample}, 2, "two records are needed"},
        {"station without device", {kSample, "station:"}, 2, "station: needs a device"},
        {"unknown option", {kSample, kSample, "--verbose"}, 2, "'verbose'"},
        {"unknown short option", {"-x", kSample, kSample}, 2, "'x'"},
        {"value of a flag", {kSample, kSample, "--show-password=yes"}, 2, "'--show-password'"},
    };
    for (const Row& r : rows) {
        const ToolRun run = RunTool(QStringList{"diff"} + r.args);
        EXPECT_EQ(run.exitCode, r.exitCode) << r.name;
        EXPECT_EQ(run.out, "") << r.name;
        EXPECT_TRUE(run.err.contains(r.err)) << r.name << ": " << S(run.err);
        // The usage line belongs to a wrong command line alone. The line break before "Usage:" in
        // the expected text makes sure that the reason stands on a line of its own above it.
        if (r.exitCode == 2) {
            EXPECT_TRUE(run.err.endsWith("\nUsage: de4tool diff A B [--show-password] [--json]\n"))
                << r.name << ": " << S(run.err);
        }
    }
    const ToolRun help = RunTool({"diff", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("3  a file or the station could not be read")) << S(help.out);
}

// A sheet table is compared by its first row, as the window's "ЧИТАННЯ" loads it: the
// sample exported, its squelch made 5 in the table, is the sample with squelch 5; a row
// the range checks would wipe is said, and nothing is compared.
TEST_F(RecordsTest, DiffTakesASheetTableByItsFirstRow) {
    const QString table = Path("sheets.csv");
    const ToolRun exported = RunTool({"export", kSample, "-o", table});
    ASSERT_EQ(exported.exitCode, 0) << S(exported.err);
    // The table is taken apart by hand at line breaks and commas. That works while no cell holds a
    // comma of its own, which the comparison of the two counts below guards.
    QList<QByteArray> lines = ReadAll(table).split('\n');
    ASSERT_GE(lines.size(), 2);
    // Trimming takes off a carriage return at the end of the line, if there is one; otherwise it
    // would stick to the last key.
    const QList<QByteArray> keys = lines[0].trimmed().split(',');
    QList<QByteArray> cells = lines[1].trimmed().split(',');
    ASSERT_EQ(keys.size(), cells.size());
    cells[keys.indexOf("squelch")] = "5";
    // The heading is written back as it was and the changed row goes under it, so the columns
    // still match their keys.
    WriteAll(table, lines[0] + "\n" + cells.join(',') + "\n");

    // The same squelch is set a second way, straight in byte 15 of a record, so that the table and
    // the record can be compared with each other.
    const QString squelch5 = Variant("squelch5.dat", [](QByteArray& bytes) { bytes[15] = 5; });
    const ToolRun same = RunTool({"diff", table, squelch5});
    EXPECT_EQ(same.exitCode, 0) << S(same.out) << S(same.err);
    EXPECT_TRUE(same.out.endsWith("\nIdentical.\n")) << S(same.out);
    const ToolRun differs = RunTool({"diff", kSample, table});
    EXPECT_EQ(differs.exitCode, 1);
    std::vector<QStringList> rows = TableRows(differs.out);
    // Two rows are the heading and one field: a value that the export or the import altered on the
    // way would show up here as a further row.
    ASSERT_EQ(rows.size(), 2u) << S(differs.out);
    EXPECT_EQ(rows[1], QStringList({"РІВЕНЬ ПШ ,0..7", "3", "5"}));

    // 9 lies outside the range 0..7, so the row must be refused as a whole and not compared with a
    // corrected value.
    cells[keys.indexOf("squelch")] = "9";
    WriteAll(table, lines[0] + "\n" + cells.join(',') + "\n");
    const ToolRun refused = RunTool({"diff", kSample, table});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(refused.err.contains(table + ": line 2, column " +
                                     QString::number(keys.indexOf("squelch") + 1) +
                                     " (squelch): '9' is outside 0..7."))
        << S(refused.err);
    const ToolRun json = RunTool({"diff", "--json", kSample, table});
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_EQ(ParseJson(json).value("failure").toString(), "bad-table") << S(json.out);
}

TEST_F(RecordsTest, DiffJsonHoldsBothSheetsByKeyAndTheDifferences) {
    const QString b = Variant("b.dat", [](QByteArray& bytes) {
        bytes[15] = 5;
        // Byte 12 holds the last two digits of the password in BCD: 250417 becomes 250499.
        bytes[12] = static_cast<char>(0x99);
    });
    const ToolRun run = RunTool({"diff", "--json", kSample, b});
    EXPECT_EQ(run.exitCode, 1);
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(o.value("command").toString(), "diff");
    // "ok" tells that the comparison was made, not that the records agree: here it is true
    // although the status is 1 and "identical" is false.
    EXPECT_TRUE(o.value("ok").toBool());
    EXPECT_FALSE(o.value("identical").toBool());
    const QJsonObject a = o.value("a").toObject().value("sheet").toObject();
    // Thirty keys with the band among them; a sheet read from a station has 29.
    EXPECT_EQ(a.size(), 30);
    EXPECT_EQ(a.value("band").toString(), "vhf");
    EXPECT_EQ(a.value("squelch").toInt(), 3);
    // Values are in the units of the sheet, not raw bytes: byte 28 holds 5 half seconds, which is
    // 2.5 here.
    EXPECT_EQ(a.value("call_duration").toDouble(), 2.5);
    EXPECT_EQ(a.value("ch3_tx").toInt(), 153050);
    EXPECT_EQ(a.value("tx_tone_2100").toInt(), 1);
    EXPECT_EQ(a.value("password").toString(), "******");
    const QJsonArray differences = o.value("differences").toArray();
    // The differences follow the order of the sheet and not that of the bytes: squelch (byte 15)
    // comes before the password (byte 12). The index 1 used for the password further down relies
    // on this.
    ASSERT_EQ(differences.size(), 2);
    const QJsonObject first = differences[0].toObject();
    EXPECT_EQ(first.value("key").toString(), "squelch");
    EXPECT_EQ(first.value("title").toString(), "РІВЕНЬ ПШ ,0..7");
    // toInt gives 0 for a JSON string, so these two checks also hold the values to being numbers.
    EXPECT_EQ(first.value("a").toInt(), 3);
    EXPECT_EQ(first.value("b").toInt(), 5);
    EXPECT_EQ(differences[1].toObject().value("key").toString(), "password");

    const ToolRun shown = RunTool({"diff", "--json", "--show-password", kSample, b});
    const QJsonObject password = ParseJson(shown).value("differences").toArray()[1].toObject();
    EXPECT_EQ(password.value("a").toString(), "250417");
    EXPECT_EQ(password.value("b").toString(), "250499");

    // A failure under --json still prints an object. The message leaves out the file name, which
    // "source" carries, so a script need not cut it out of a sentence.
    const ToolRun missing = RunTool({"diff", "--json", kSample, Path("none.dat")});
    EXPECT_EQ(missing.exitCode, 3);
    const QJsonObject failure = ParseJson(missing);
    EXPECT_FALSE(failure.value("ok").toBool());
    EXPECT_EQ(failure.value("failure").toString(), "file-not-found");
    EXPECT_EQ(failure.value("message").toString(), "File not found");
    EXPECT_EQ(failure.value("source").toString(), Path("none.dat"));
}

// ---- diff against a station. ----

TEST_F(RecordsTest, DiffAgainstAStationReadsItAndJournalsTheReadOut) {
    // The station is started with the sample itself, so the comparison with the sample file must
    // find nothing, and the journal must hold the sample's image.
    const QString link = StartStation(sample_, {"--delivery", "usb"});
    const ToolRun same = RunTool({"diff", kSample, "station:" + link});
    EXPECT_EQ(same.exitCode, 0) << S(same.out) << S(same.err);
    EXPECT_TRUE(same.out.endsWith("Identical.\n")) << "the band is not compared: " << S(same.out);
    EXPECT_FALSE(same.out.contains("РПЗУ зчитано")) << "the link's messages go to standard error";
    EXPECT_TRUE(same.err.contains("РПЗУ зчитано")) << S(same.err);

    const QString other = Variant("other.dat", [](QByteArray& b) { b[15] = 5; });
    // The station is A this time, so both places on the command line are tried with "station:".
    const ToolRun differ = RunTool({"diff", "--json", "station:" + link, other});
    EXPECT_EQ(differ.exitCode, 1) << S(differ.err);
    const QJsonObject o = ParseJson(differ);
    EXPECT_EQ(o.value("a").toObject().value("sheet").toObject().size(), 29) << "no band";
    EXPECT_EQ(o.value("differences").toArray().size(), 1);

    const std::vector<QJsonObject> lines = JournalLines();
    // Two diffs were run, and each reads the station once, so there are two lines; neither
    // comparing nor finding a difference adds one.
    ASSERT_EQ(lines.size(), 2u);
    for (const QJsonObject& line : lines) {
        EXPECT_EQ(line.value("exchange").toString(), "read");
        EXPECT_EQ(line.value("outcome").toString(), "ok");
        EXPECT_EQ(line.value("device").toString(), link);
        EXPECT_EQ(line.value("program").toString(), "de4tool");
        EXPECT_EQ(line.value("image").toString(), kSampleHex);
        // User, host and version depend on the machine and the build, so they are only required to
        // be there.
        EXPECT_FALSE(line.value("user").toString().isEmpty());
        EXPECT_FALSE(line.value("host").toString().isEmpty());
        EXPECT_FALSE(line.value("version").toString().isEmpty());
    }
}

// A silent station gives the same status 3 as a file that cannot be read. The failed exchange is
// journalled all the same, with the outcome and the message that the JSON object carries, but with
// no image, since none was read.
TEST_F(RecordsTest, AStationThatDoesNotAnswerIsStatusThreeAndAJournalledFailure) {
    const QString link = StartStation(sample_, {"--fault", "silent"});
    const ToolRun run = RunTool({"diff", "--json", kSample, "station:" + link});
    EXPECT_EQ(run.exitCode, 3);
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(o.value("failure").toString(), "station-unavailable");
    EXPECT_EQ(o.value("message").toString(), "Радіостанція недоступна!");
    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("outcome").toString(), "station-unavailable");
    EXPECT_EQ(lines[0].value("message").toString(), "Радіостанція недоступна!");
    EXPECT_FALSE(lines[0].contains("image"));
}

TEST_F(RecordsTest, AJournalThatCannotBeWrittenWarnsOnceAndTheExchangeGoesOn) {
    // A plain file stands where the journal's folder would have to be, so the journal cannot be
    // created there. Unlike a folder without write permission, this also holds when the tests run
    // as root.
    WriteAll(Path("a-file"), "x");
    // The variable is set in the test's own environment, from which the tool's process takes it,
    // so it has to be set before the tool is run.
    qputenv("DE4_JOURNAL", QFile::encodeName(Path("a-file/journal.jsonl")));
    const QString link = StartStation(sample_);
    const ToolRun run = RunTool({"diff", kSample, "station:" + link});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_TRUE(run.out.endsWith("Identical.\n"));
    EXPECT_EQ(run.err.count("cannot be written"), 1) << S(run.err);
}

// ---- journal: the table and its filters. ----

// Two stations' lines as the tools write them: station 7 read and programmed, then
// verified with a difference; station 9 read once. One torn line at the end.
QByteArray JournalFixture() {
    // Both arguments go into one call of arg, which replaces the two markers in a single pass;
    // with two calls a percent marker inside the first text would be replaced by the second.
    const auto line = [](const QString& time, const QString& rest) {
        return QStringLiteral(
                   "{\"time\":\"%1\",\"program\":\"de4tool\",\"version\":\"1\","
                   "\"user\":\"olena\",\"host\":\"bench\",%2}\n")
            .arg(time, rest)
            .toUtf8();
    };
    // The images tell the story that the "changes" column must find: the sample with squelch 3,
    // then squelch 5 programmed, then the sample again at the verify. The fourth line has no label
    // and no image but a serial number, and the last has neither its end nor a line break.
    return line("2026-03-14T09:00:00.000+02:00",
                "\"device\":\"/dev/ttyUSB0\",\"exchange\":\"read\",\"label\":\"7\",\"backup\":"
                "\"/b/20260314-090000-7.dat\",\"image\":\"" +
                    kSampleHex + "\",\"outcome\":\"ok\"") +
           line("2026-03-14T09:00:02.000+02:00",
                "\"device\":\"/dev/ttyUSB0\",\"exchange\":\"program\",\"label\":\"7\",\"file\":"
                "\"s7.dat\",\"image\":\"" +
                    kSquelch5Hex + "\",\"outcome\":\"ok\"") +
           line("2026-03-14T09:00:04.000+02:00",
                "\"device\":\"/dev/ttyUSB0\",\"exchange\":\"verify\",\"label\":\"7\",\"image\":\"" +
                    kSampleHex +
                    "\",\"outcome\":\"ok\",\"matches\":false,\"differs\":[\"squelch\"]") +
           line("2026-03-15T10:00:00.000+02:00",
                "\"device\":\"/dev/ttyUSB1\",\"serial\":\"A50285BI\",\"exchange\":\"read\","
                "\"outcome\":\"station-unavailable\",\"message\":\"Радіостанція недоступна!\"") +
           "{\"time\":\"2026-03-15T10:00:0";
}

TEST_F(RecordsTest, JournalTableShowsEachLineAndWhatChangedSinceTheStationsPreviousOne) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Journal()).absolutePath()));
    WriteAll(Journal(), JournalFixture());
    const ToolRun run = RunTool({"journal"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    // The torn line is named by its number, counted from 1, on standard error. It does not stop
    // the four lines before it from being shown, and the status stays 0.
    EXPECT_EQ(run.err, "de4tool journal: line 5 of " + Journal() + " could not be read.\n");
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << S(run.out);
    EXPECT_EQ(Cells(lines[0]), QStringList({"time", "user", "label", "exchange", "outcome", "image",
                                            "file", "changes"}));
    const QStringList backup = Cells(lines[1]);
    // The exchange in the journal is a plain "read"; the line also names a backup file, and the
    // table says so in this cell.
    EXPECT_EQ(backup.mid(2, 2), QStringList({"7", "read (backup)"}));
    EXPECT_EQ(backup[6], "/b/20260314-090000-7.dat");
    EXPECT_EQ(backup[7], "first line of this station");
    const QStringList program = Cells(lines[2]);
    EXPECT_EQ(program[3], "program");
    EXPECT_EQ(program[6], "s7.dat");
    EXPECT_EQ(program[7], "squelch 3→5");
    // The verify's outcome in the journal is "ok", because the exchange itself worked. The cell
    // shows the difference found instead, so that a mismatch is not taken for a success.
    EXPECT_EQ(Cells(lines[3])[4], "differs: squelch");
    EXPECT_EQ(Cells(lines[3])[7], "squelch 5→3");
    // A line without a label shows a dash. Without a mark there, the cells after it would move one
    // place to the left when the row is split.
    EXPECT_EQ(Cells(lines[4]).mid(2, 3), QStringList({"-", "read", "station-unavailable"}));

    struct Filter {
        QStringList args;
        int lines;  // rows below the heading
    };
    // The time 09:00:03 falls between the program and the verify, so it leaves the verify and the
    // line of the next day. A device is found by its path or, as in the last row, by the serial
    // number of its adapter.
    const std::vector<Filter> filters = {
        {{"--label", "7"}, 3},
        {{"--label", "8"}, 0},
        {{"--since", "2026-03-15"}, 1},
        {{"--since", "2026-03-14T09:00:03+02:00"}, 2},
        {{"--device", "/dev/ttyUSB0"}, 3},
        {{"--device", "A50285BI"}, 1},
    };
    for (const Filter& f : filters) {
        const ToolRun filtered = RunTool(QStringList{"journal"} + f.args);
        EXPECT_EQ(filtered.exitCode, 0);
        // With no match the heading is not printed either, just the one sentence, and the status
        // stays 0: an empty answer is no error.
        if (f.lines == 0) {
            EXPECT_EQ(filtered.out, "No line matches.\n") << S(f.args.join(' '));
            continue;
        }
        EXPECT_EQ(filtered.out.split('\n', Qt::SkipEmptyParts).size(), f.lines + 1)
            << S(f.args.join(' ')) << S(filtered.out);
    }
    EXPECT_EQ(RunTool({"journal", "--since", "yesterday"}).exitCode, 2);
}

TEST_F(RecordsTest, JournalJsonHoldsTheLinesWithTheirChanges) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Journal()).absolutePath()));
    WriteAll(Journal(), JournalFixture());
    const ToolRun run = RunTool({"journal", "--json", "--label", "7"});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(o.value("command").toString(), "journal");
    // The torn line is counted although --label 7 is given: whose line it was cannot be read from
    // it.
    EXPECT_EQ(o.value("unreadable").toInt(), 1);
    const QJsonArray entries = o.value("entries").toArray();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[0].toObject().contains("changes")) << "nothing to compare with";
    const QJsonArray changes = entries[1].toObject().value("changes").toArray();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].toObject(),
              QJsonObject({{"key", "squelch"}, {"before", 3}, {"after", 5}}));
    EXPECT_EQ(entries[2].toObject().value("differs").toArray(), QJsonArray({"squelch"}));

    // The journal's name now leads to a file that does not exist, as before the first exchange.
    // That is answered with a sentence and status 0, not with an error.
    qputenv("DE4_JOURNAL", QFile::encodeName(Path("nothing-yet.jsonl")));
    const ToolRun empty = RunTool({"journal"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_TRUE(empty.out.contains("holds no line yet")) << S(empty.out);
}

// What station 7 was known to hold before each of its lines: only a programming that
// succeeded, or a read-out or verify that came back, tells; a failed line changes nothing.
struct StationLine {
    const char* exchange;
    const char* outcome;
    QString hex;  // the image; "" for none
};

struct ChangesCase {
    const char* name;
    std::vector<StationLine> lines;  // a second apart
    QStringList changes;             // the "changes" cell of each line
};

// Builds the journal's text, one compact object to a line, with the line's place as its second: 0
// becomes "00", 1 becomes "01". All lines share label and device, so they count as one station.
QByteArray StationLines(const std::vector<StationLine>& lines) {
    QByteArray journal;
    int second = 0;
    for (const StationLine& l : lines) {
        QJsonObject o{
            {"time",
             QStringLiteral("2026-03-14T09:00:%1.000+02:00").arg(second++, 2, 10, QChar('0'))},
            {"user", "olena"},
            {"device", "/dev/ttyUSB0"},
            {"exchange", l.exchange},
            {"label", "7"},
            {"outcome", l.outcome}};
        // A line without an image lacks the key altogether; an empty string would be another case
        // for the reader.
        if (!l.hex.isEmpty()) {
            o.insert("image", l.hex);
        }
        journal += QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
    }
    return journal;
}

class JournalChanges : public RecordsTest, public ::testing::WithParamInterface<ChangesCase> {};

TEST_P(JournalChanges, CompareOnlyWithWhatTheStationIsKnownToHold) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Journal()).absolutePath()));
    WriteAll(Journal(), StationLines(GetParam().lines));
    const ToolRun run = RunTool({"journal"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // This has to hold before the heading is removed and the cells are gathered: a missing or an
    // added row would shift every later comparison.
    ASSERT_EQ(lines.size(), GetParam().lines.size() + 1) << S(run.out);
    lines.removeFirst();
    QStringList changes;
    for (const QString& line : lines) {
        // value gives an empty string for a place past the end, where the index operator would not
        // be allowed.
        changes << Cells(line).value(7);  // an empty last cell is no cell
    }
    EXPECT_EQ(changes, GetParam().changes) << S(run.out);
}

// In the first case the failed programming of squelch 5 is passed over, so the last read is held
// against the first and gives "no change"; taken as known, it would have given "squelch 5→3". The
// last case keeps two texts apart: "first line of this station" needs no earlier line at all,
// while "nothing known of it before" follows earlier lines that told nothing.
INSTANTIATE_TEST_SUITE_P(
    Lines, JournalChanges,
    ::testing::Values(ChangesCase{"AFailedProgrammingChangesNothing",
                                  {{"read", "ok", kSampleHex},
                                   {"program", "station-unavailable", kSquelch5Hex},
                                   {"read", "ok", kSampleHex}},
                                  {"first line of this station", "", "no change"}},
                      ChangesCase{"AReadAfterAFailedProgrammingComparesWithTheReadBefore",
                                  {{"read", "ok", kSampleHex},
                                   {"program", "wrong-acknowledge", kSquelch5Hex},
                                   {"read", "ok", kSquelch5Hex}},
                                  {"first line of this station", "", "squelch 3→5"}},
                      ChangesCase{"ABadChecksumReadIsNotWhatTheStationHolds",
                                  {{"read", "ok", kSampleHex},
                                   {"read", "bad-checksum", kSquelch5Hex},
                                   {"read", "ok", kSampleHex}},
                                  {"first line of this station", "", "no change"}},
                      ChangesCase{"AVerifyThatDiffersIsWhatTheStationHolds",
                                  {{"program", "ok", kSquelch5Hex},
                                   {"verify", "ok", kSampleHex},
                                   {"read", "ok", kSampleHex}},
                                  {"first line of this station", "squelch 5→3", "no change"}},
                      ChangesCase{"NothingIsKnownAfterFailuresAlone",
                                  {{"program", "station-unavailable", kSquelch5Hex},
                                   {"read", "ok", kSampleHex}},
                                  {"", "nothing known of it before"}}),
    test::RowName());

TEST_F(RecordsTest, ControlCharactersOfAHandEditedLineShowAsPicturesInItsOwnRow) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Journal()).absolutePath()));
    // The user's name carries an escape sequence that would set a terminal's title, and the label
    // a line break followed by text shaped like a row of the table. In the JSON both are escaped,
    // so the journal still has one line.
    const QJsonObject line{{"time", "2026-03-14T09:00:00.000+02:00"},
                           {"user", "olena\u001B]0;title\u0007"},
                           {"exchange", "read"},
                           {"label", "7\n2026-03-14 09:00:01  olena  8  program  ok"},
                           {"outcome", "ok"}};
    WriteAll(Journal(), QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    const ToolRun run = RunTool({"journal"});
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << "no row forged: " << S(run.out);
    EXPECT_EQ(S(Cells(lines[1]).value(1)), "olena␛]0;title␇");
    // The label is cut short because a row is split into cells where two or more spaces stand
    // together, and the label has two after the time. The single space inside the date and time
    // stays.
    EXPECT_EQ(S(Cells(lines[1]).value(2)), "7␊2026-03-14 09:00:01");
}

TEST_F(RecordsTest, AProgrammingThatFailedOnAStationIsNoChangeInTheJournal) {
    // The fault is limited to E8, so reading works and the programming does not: the backup read
    // comes back before it, and the read afterwards succeeds too.
    const QString link = StartStation(sample_, {"--fault", "silent", "--fault-on", "E8"});
    const QString squelch5 = Variant("s5.dat", [](QByteArray& b) { b[15] = 5; });
    const ToolRun program = RunTool({"program", squelch5, "--port", link, "--label", "7"});
    EXPECT_NE(program.exitCode, 0) << S(program.err);
    const ToolRun read = RunTool({"read", "--port", link, "-o", Path("back.dat"), "--label", "7"});
    EXPECT_EQ(read.exitCode, 0) << S(read.err);

    const ToolRun run = RunTool({"journal", "--label", "7"});
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << S(run.out);
    EXPECT_EQ(Cells(lines[1]).value(3), "read (backup)");
    EXPECT_EQ(Cells(lines[2]).value(3), "program");
    EXPECT_NE(Cells(lines[2]).value(4), "ok");
    EXPECT_EQ(Cells(lines[2]).value(7), "") << "nothing was written: " << S(run.out);
    // The failed programming held squelch 5. That this row says "no change" shows that it was
    // compared with the backup read two rows above.
    EXPECT_EQ(Cells(lines[3]).value(7), "no change") << S(run.out);
}

TEST_F(RecordsTest, JournalImagesAndTheirHashesHideThePasswordUnlessAsked) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Journal()).absolutePath()));
    WriteAll(Journal(), JournalFixture());
    const QByteArray raw = QByteArray::fromHex(kSampleHex.toLatin1());
    QByteArray masked = raw;
    masked[12] = masked[13] = masked[14] = 0;  // password 250417 in BCD
    // The checksums are made anew after the password is blanked. The expected image is therefore
    // whole in itself, and its checksums no longer depend on the digits that were hidden.
    masked = WithChecksums(masked);
    const auto sha = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    struct Shown {
        QStringList extra;
        QByteArray image;
    };
    // The first row expects the image with the password blanked, the second the image as
    // journalled. In both the hash must be that of the image shown: a hash of the real image
    // beside a blanked one would still depend on the password.
    for (const Shown& shown : {Shown{{}, masked}, Shown{{"--show-password"}, raw}}) {
        const QString hex = QString::fromLatin1(shown.image.toHex().toUpper());
        const ToolRun json =
            RunTool(QStringList{"journal", "--json", "--label", "7"} + shown.extra);
        const QJsonObject first = ParseJson(json).value("entries").toArray()[0].toObject();
        EXPECT_EQ(S(first.value("image").toString()), S(hex)) << S(shown.extra.join(' '));
        EXPECT_EQ(S(first.value("sha256").toString()), S(sha(shown.image)))
            << S(shown.extra.join(' '));

        const ToolRun table = RunTool(QStringList{"journal", "--label", "7"} + shown.extra);
        const QStringList lines = table.out.split('\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << S(table.out);
        // The table has room for the first 12 hex digits of the hash; the JSON above gives all 64.
        EXPECT_EQ(S(Cells(lines[1]).value(5)), S(sha(shown.image).left(12))) << S(table.out);
    }
}

// The hash of the line before a line is a hash over that line's image too, password and
// all: it is shown only where the password is.
TEST_F(RecordsTest, JournalJsonNamesTheLineBeforeOnlyWhereThePasswordShows) {
    {
        // The lines go through Journal::Append instead of being written as text, because the
        // fixture's lines have no "prev" of their own. The block ends the object's life before the
        // tool reads the file.
        journal::Journal chained(Journal(), {});
        for (const QByteArray& line : JournalFixture().split('\n')) {
            // The text ends in a torn line, which parses to an empty object; what yields no entry
            // is not appended.
            if (const auto e = journal::EntryFromJson(QJsonDocument::fromJson(line).object())) {
                ASSERT_TRUE(chained.Append(*e));
            }
        }
    }
    const QJsonArray hidden =
        ParseJson(RunTool({"journal", "--json", "--label", "7"})).value("entries").toArray();
    const QJsonArray shown =
        ParseJson(RunTool({"journal", "--json", "--label", "7", "--show-password"}))
            .value("entries")
            .toArray();
    ASSERT_EQ(hidden.size(), 3);
    ASSERT_EQ(shown.size(), 3);
    // Starts at 1, since the first line has none before it that it could name. The 64 characters
    // are a SHA-256 in hex.
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(hidden[i].toObject().contains("prev")) << i;
        EXPECT_EQ(shown[i].toObject().value("prev").toString().size(), 64) << i;
    }
}

// ---- show --json and ports --json. ----

TEST_F(RecordsTest, ShowJsonIsTheSheetByKeyAndTheImage) {
    const ToolRun run = RunTool({"show", "--json", "--bytes", kSample});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(o.value("command").toString(), "show");
    const QJsonObject sheet = o.value("sheet").toObject();
    EXPECT_EQ(sheet.size(), 30);
    // show gives the password in clear without being asked, unlike diff and journal, which mask it
    // until --show-password is given.
    EXPECT_EQ(sheet.value("password").toString(), "250417");
    EXPECT_EQ(sheet.value("tx_limit").toInt(), 90);
    EXPECT_EQ(sheet.value("ch1_rx").toInt(), 151825);
    EXPECT_EQ(o.value("image").toString(), kSampleHex);
    EXPECT_EQ(o.value("sha256").toString().size(), 64);
    EXPECT_TRUE(o.value("checksums_ok").toBool());
    EXPECT_EQ(o.value("band_byte").toInt(), 1);
    const QJsonArray bytes = o.value("bytes").toArray();
    // The list covers the 30 bytes of the image; the band byte stands apart under "band_byte". The
    // values are raw, so entry 28 holds 5 where the sheet says 2.5 seconds.
    ASSERT_EQ(bytes.size(), 30);
    EXPECT_EQ(bytes[28].toObject().value("field").toString(), "TxCallDuration");
    EXPECT_EQ(bytes[28].toObject().value("value").toInt(), 5);

    const ToolRun missing = RunTool({"show", "--json", Path("none.dat")});
    // show answers a file it cannot read with status 1, where diff uses 3 because its 1 means that
    // the records differ. With --json the reason is in the object and standard error stays empty.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "");
    EXPECT_EQ(ParseJson(missing).value("failure").toString(), "file-not-found");
}

TEST_F(RecordsTest, PortsJsonListsThePortsAndTheButtons) {
    const ToolRun run = RunTool({"ports", "--json"});
    EXPECT_EQ(run.exitCode, 0);
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(o.value("command").toString(), "ports");
    EXPECT_TRUE(o.value("ports").isArray());
    // Which ports are listed depends on the machine, and there may be none; then this loop checks
    // nothing, and the test rests on the array being there and on the two buttons below.
    for (const QJsonValue& port : o.value("ports").toArray()) {
        EXPECT_TRUE(port.toObject().value("device").toString().startsWith("/dev/"));
    }
    EXPECT_EQ(o.value("buttons").toObject().value("com1").toObject().value("device").toString(),
              "/dev/ttyS0");
    EXPECT_EQ(o.value("buttons").toObject().value("com2").toObject().value("device").toString(),
              "/dev/ttyS1");
}

}  // namespace
}  // namespace de4
