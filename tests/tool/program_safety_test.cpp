// `de4tool program` as it runs by default against a virtual station on a real pty: what
// the station held is read and kept first, the sheet is written, read back and compared,
// and every exchange is a line of the journal; then `journal` and `diff` answer what was
// written into the station and what it held before.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

#include "sheet/SheetTesting.h"
#include "support/UserWords.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

// The memory of a station programmed with another sheet before: the sample with squelch
// 6, channel 1 at 152000 kHz and the password 111111.
QByteArray EarlierMemory(QByteArray bytes) {
    // Byte 15 holds the squelch, and the array came in by value, so the caller's sample stays as
    // it was while this copy is changed.
    bytes[15] = 6;
    bytes[0] = 11;
    // The password is packed two decimal digits to a byte, so three bytes of 0x11 read as 111111.
    bytes[12] = bytes[13] = bytes[14] = 0x11;
    // The edits above all fall within bytes 0 to 22, which ChecksumA covers, so the sum has to be
    // made again after them. Without this the station would hold a memory with a wrong checksum,
    // and `program` would refuse to write over it unless forced.
    unsigned a = 0;
    for (int i = 0; i < 23; ++i) {
        a += static_cast<unsigned char>(bytes[i]);
    }
    // Just the low eight bits of the sum are kept: a total of 0x345, for instance, would be stored
    // as 0x45.
    bytes[23] = static_cast<char>(a & 0xFF);
    return bytes;
}

// Adds to the records fixture a look into the backup folder; the parameterised fixtures further
// down derive from this one.
class ProgramSafety : public RecordsTest {
  protected:
    // Sorted by name. A folder that was not made gives an empty list, so a run that kept no backup
    // shows as size 0 and not as an error.
    QStringList BackupNames() const {
        return QDir(Path("journal/backups")).entryList(QDir::Files, QDir::Name);
    }
};

// The station begins with the earlier memory, so each of the three changed fields has a known old
// and new value to look for in the backup, the journal and the diff.
TEST_F(ProgramSafety, KeepsWhatTheStationHeldProgramsVerifiesAndJournalsEachStep) {
    const QByteArray earlier = EarlierMemory(sample_);
    const QString link = StartStation(earlier, {"--delivery", "bytes"});
    const ToolRun run = RunTool({"program", kSample, "--port", link, "--label", "7"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(run.err, "");

    const QStringList names = BackupNames();
    // Asserted and not just expected, because names[0] is used from here on.
    ASSERT_EQ(names.size(), 1);
    // The name is eight digits, a dash, six digits, a dash and the label. The anchors at both ends
    // mean that a lone backup carries no further suffix.
    EXPECT_TRUE(QRegularExpression("^\\d{8}-\\d{6}-7\\.dat$").match(names[0]).hasMatch())
        << S(names[0]);
    const QString backup = Path("journal/backups/" + names[0]);
    EXPECT_EQ(ReadAll(backup), earlier) << "the station's earlier memory, byte for byte";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also holds. The backup contains the station's
    // password, so the owner alone may read it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The sheet reached the station's own memory file, which is evidence apart from what the tool
    // says of itself.
    EXPECT_EQ(ReadAll(Path("memory.dat")), sample_);

    // The whole output is compared, so the order counts: the reading for the backup, the
    // programming, then the second reading that verifies. The closing lines give the backup's path
    // and the result.
    EXPECT_EQ(run.out,
              "РПЗУ зчитано\nПрограмування завершено\nРПЗУ зчитано\n"
              "What the station held is kept in " +
                  backup + "\nVerified: the station holds the image sent.\n");

    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 3u);
    const QStringList exchanges = {lines[0].value("exchange").toString(),
                                   lines[1].value("exchange").toString(),
                                   lines[2].value("exchange").toString()};
    // The journal follows the order on the wire. The read has to come before the program line, or
    // the backup would hold the new sheet and not the old one.
    EXPECT_EQ(exchanges, QStringList({"read", "program", "verify"}));
    EXPECT_EQ(lines[0].value("backup").toString(), backup);
    // The journal writes the first 30 bytes of the memory as upper-case hex, so the expected text
    // is cut and cased the same way.
    EXPECT_EQ(lines[0].value("image").toString(),
              QString::fromLatin1(earlier.left(30).toHex().toUpper()));
    // The journal holds an absolute path, so the line still finds the sheet when it is read from
    // another working folder.
    EXPECT_EQ(lines[1].value("file").toString(), QFileInfo(kSample).absoluteFilePath());
    EXPECT_EQ(lines[1].value("image").toString(), kSampleHex);
    EXPECT_TRUE(lines[2].value("matches").toBool());
    for (const QJsonObject& line : lines) {
        EXPECT_EQ(line.value("label").toString(), "7");
        EXPECT_EQ(line.value("outcome").toString(), "ok");
        EXPECT_EQ(line.value("device").toString(), link);
    }

    // What was written into station 7, when, by whom, and what it held before.
    const ToolRun journal = RunTool({"journal", "--label", "7"});
    // The lambda is called on the spot, which lets rows be const although it is filled in a loop.
    // Empty lines are skipped, so each row is a printed line split into its cells.
    const std::vector<QStringList> rows = [&] {
        std::vector<QStringList> r;
        for (const QString& line : journal.out.split('\n', Qt::SkipEmptyParts)) {
            r.push_back(Cells(line));
        }
        return r;
    }();
    // Three exchanges and a heading row make four, so rows[1] is the read, rows[2] the program and
    // rows[3] the verify.
    ASSERT_EQ(rows.size(), 4u) << S(journal.out);
    EXPECT_EQ(rows[1][6], backup);
    EXPECT_EQ(rows[2][3], "program");
    // The changes run from what the station held to what was sent, so squelch 6 became 3. The
    // password is said to have changed, with neither value given.
    EXPECT_EQ(rows[2][7], "squelch 6→3, password changed, ch1_rx 152000→151825");
    EXPECT_EQ(rows[3][4], "ok, matches");

    const ToolRun diff = RunTool({"diff", backup, "station:" + link});
    // Status 1 here means that differences were found, not that the command failed.
    EXPECT_EQ(diff.exitCode, 1);
    const std::vector<QStringList> changed = TableRows(diff.out);
    ASSERT_EQ(changed.size(), 4u) << S(diff.out);
    // The backup was named first, so the old value stands in the left column and the station's
    // present value in the right.
    EXPECT_EQ(changed[1], QStringList({"РІВЕНЬ ПШ ,0..7", "6", "3"}));
    // Both sides are masked and look alike, yet the row is there: the comparison is made on the
    // real values and the masking is done for printing.
    EXPECT_EQ(changed[2], QStringList({"ПАРОЛЬ", "******", "******"}));
    EXPECT_EQ(changed[3], QStringList({"КАНАЛ 1 ПРИЙОМУ", "152000 кГц", "151825 кГц"}));
}

TEST_F(ProgramSafety, AVerifyThatFindsADifferenceNamesTheFields) {
    // With this fault the programming exchange completes but the station keeps its earlier memory,
    // so it is the reading back that finds the difference.
    const QString link = StartStation(EarlierMemory(sample_), {"--fault", "no-store"});
    const ToolRun run = RunTool({"program", kSample, "--port", link, "--json"});
    EXPECT_EQ(run.exitCode, 3) << S(run.err);
    // With --json, standard output has to parse as one JSON object, so the progress messages go to
    // the other stream.
    EXPECT_TRUE(run.err.contains("Програмування завершено")) << "messages go to standard error";
    const QJsonObject o = ParseJson(run);
    EXPECT_FALSE(o.value("ok").toBool());
    EXPECT_EQ(o.value("failure").toString(), "verify-differs");
    // The exchange itself went through, so programmed is true while ok is false. A caller can tell
    // this from a run that was stopped before writing.
    EXPECT_TRUE(o.value("programmed").toBool());
    // The password is hidden in this output, so the image sent is given in its masked form too.
    EXPECT_EQ(o.value("sent").toObject().value("image").toString(), kSampleMaskedHex);
    const QJsonObject verify = o.value("verify").toObject();
    EXPECT_FALSE(verify.value("matches").toBool());
    QStringList keys;
    for (const QJsonValue& d : verify.value("differences").toArray()) {
        keys << d.toObject().value("key").toString();
    }
    // The list is compared in order, as the keys stand in the report.
    EXPECT_EQ(keys, QStringList({"squelch", "password", "ch1_rx"}));
    EXPECT_EQ(o.value("before").toObject().value("sheet").toObject().value("squelch").toInt(), 6);

    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[2].value("matches").toBool());
    // The journal names the same fields as the JSON report, in the same order and by the same
    // keys.
    EXPECT_EQ(lines[2].value("differs").toArray(), QJsonArray({"squelch", "password", "ch1_rx"}));

    // The station still holds the earlier memory after the first run, so a second run in text form
    // meets the same three differences.
    const ToolRun text = RunTool({"program", kSample, "--port", link, "--no-backup"});
    EXPECT_EQ(text.exitCode, 3);
    // The table wanted is the one under this heading, so the output is cut there before its rows
    // are taken. A missing heading gives -1, which the assertion stops.
    const qsizetype sheet = text.out.indexOf("On the sheet:\n");
    ASSERT_GE(sheet, 0) << S(text.out);
    // The columns are sent and then read, so squelch shows 3 before 6, the reverse of the
    // journal's old to new order.
    EXPECT_EQ(TableRows(text.out.mid(sheet)),
              (std::vector<QStringList>{{"field", "sent", "read"},
                                        {"РІВЕНЬ ПШ ,0..7", "3", "6"},
                                        {"ПАРОЛЬ", "******", "******"},
                                        {"КАНАЛ 1 ПРИЙОМУ", "151825 кГц", "152000 кГц"}}));
}

TEST_F(ProgramSafety, BadChecksumsFirstAreSaidKeptAndNotWrittenOverUnlessForced) {
    // Two faulty readings are needed: one for the run that is refused and one for the first
    // reading of the forced run. The third reading, which verifies the forced run, then comes with
    // right sums and can match.
    const QString link = StartStation(sample_, {"--fault", "bad-checksum", "--fault-times", "2"});
    const ToolRun refused = RunTool({"program", kSample, "--port", link, "--label", "new"});
    EXPECT_EQ(refused.exitCode, test::kExitBadChecksum);
    EXPECT_EQ(refused.out, "Невірна контрольна сума РПЗУ\n");
    EXPECT_TRUE(refused.err.contains("checksums of its memory are wrong")) << S(refused.err);
    EXPECT_TRUE(refused.err.contains("Nothing was programmed; --force")) << S(refused.err);
    // The refusal comes after the backup is kept, so even a doubtful memory is there to look at.
    ASSERT_EQ(BackupNames().size(), 1);
    const QByteArray kept = ReadAll(Path("journal/backups/" + BackupNames()[0]));
    EXPECT_TRUE(refused.err.contains(BackupNames()[0])) << S(refused.err);
    // The fault leaves the 23 summed bytes alone and changes the sum at index 23. The backup must
    // keep that wrong sum and not a corrected one.
    EXPECT_EQ(kept.left(23), sample_.left(23)) << "what the station sent, its sums as they came";
    EXPECT_NE(kept.at(23), sample_.at(23));

    const ToolRun forced =
        RunTool({"program", kSample, "--port", link, "--label", "new", "--force", "--json"});
    EXPECT_EQ(forced.exitCode, 0) << S(forced.err);
    EXPECT_TRUE(forced.err.contains("--force: programming it all the same")) << S(forced.err);
    const QJsonObject o = ParseJson(forced);
    EXPECT_TRUE(o.value("ok").toBool());
    // --force does not hide the finding: the report still says that the earlier memory had wrong
    // checksums.
    EXPECT_FALSE(o.value("before").toObject().value("checksums_ok").toBool());
    EXPECT_TRUE(o.value("verify").toObject().value("matches").toBool());
    // The forced run reads and keeps the memory again under the same label, beside the first
    // backup and not over it.
    EXPECT_EQ(BackupNames().size(), 2);

    const std::vector<QJsonObject> lines = JournalLines();
    // One line comes from the refused run, its reading, and three from the forced run: the
    // reading, the program and the verify.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].value("outcome").toString(), "bad-checksum");
    EXPECT_EQ(lines[0].value("message").toString(), "Невірна контрольна сума РПЗУ");
    EXPECT_EQ(lines[1].value("outcome").toString(), "bad-checksum");
    EXPECT_EQ(lines[2].value("exchange").toString(), "program");
}

TEST_F(ProgramSafety, TwoStationsProgrammedAtOnceUnderOneLabelKeepTwoBackups) {
    const QByteArray first = EarlierMemory(sample_);
    QByteArray second = first;
    // The two memories differ in the power byte, so each backup can be traced to its station.
    second[16] = 1;
    second[23] = static_cast<char>(second[23] - 4);  // power 5 -> 1 keeps ChecksumA matching
    std::vector<std::unique_ptr<test::StationProcess>> stations;
    // Declared after the stations and so destroyed before them: if an assertion leaves the test
    // early, the tools go first.
    std::vector<std::unique_ptr<QProcess>> tools;
    for (const QByteArray& memory : {first, second}) {
        // The number is the count so far, 0 and then 1, and gives the names station0 and station1
        // that the tools use as ports below.
        const QString n = QString::number(stations.size());
        WriteAll(Path("memory" + n + ".dat"), memory);
        auto station = std::make_unique<test::StationProcess>();
        std::string error;
        ASSERT_TRUE(station->Start(DE4_BIN_DIR "/de4tool", S(Path("station" + n)),
                                   {"--memory", S(Path("memory" + n + ".dat"))},
                                   S(Path("station" + n + ".log")), error))
            << error;
        stations.push_back(std::move(station));
    }
    // All the tools are started before any is waited for, so that they overlap. Waiting inside
    // this loop would run them one after the other and the test would lose its point.
    for (std::size_t n = 0; n < stations.size(); ++n) {
        auto tool = std::make_unique<QProcess>();
        tool->start(DE4_BIN_DIR "/de4tool",
                    {"program", kSample, "--port", Path(QStringLiteral("station%1").arg(n)),
                     "--label", "7", "--no-verify"});
        tools.push_back(std::move(tool));
    }
    for (auto& tool : tools) {
        // The limit is 30 seconds for each tool. The exit code means something only once the
        // process has finished.
        ASSERT_TRUE(tool->waitForFinished(30000));
        EXPECT_EQ(tool->exitCode(), 0) << tool->readAllStandardError().toStdString();
    }
    const QStringList names = BackupNames();
    // Both runs carry label 7 and may fall within the same second, where the time and label alone
    // would give one name for two files.
    ASSERT_EQ(names.size(), 2) << S(names.join(' '));
    QList<QByteArray> contents;
    for (const QString& name : names) {
        contents << ReadAll(Path("journal/backups/" + name));
    }
    // Which of the tools took which name depends on timing, so either order is accepted.
    EXPECT_TRUE((contents == QList<QByteArray>{first, second}) ||
                (contents == QList<QByteArray>{second, first}))
        << "each backup holds its own station's memory";
    // Each tool writes a read line and a program line, with no verify asked for, so two tools make
    // four. A smaller count would mean that a line was lost between the two writers.
    EXPECT_EQ(JournalLines().size(), 4u);
}

TEST_F(ProgramSafety, AJournalThatCannotBeWrittenStopsNoProgramming) {
    // A plain file stands where the journal's folder should be, so no path below it can be opened,
    // whatever rights the user has.
    WriteAll(Path("a-file"), "x");
    qputenv("DE4_JOURNAL", QFile::encodeName(Path("a-file/journal.jsonl")));
    const QString link = StartStation(EarlierMemory(sample_));
    const ToolRun run = RunTool({"program", kSample, "--port", link, "--no-backup"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    // The exit code alone could hide a skipped write, so the station's memory is looked at as
    // well.
    EXPECT_EQ(ReadAll(Path("memory.dat")), sample_);
    EXPECT_EQ(run.err.count("cannot be written"), 1) << "one warning for two lines: " << S(run.err);
}

TEST_F(ProgramSafety, ReadJsonIsTheSheetAndTheImageAndIsJournalled) {
    const QString link = StartStation(sample_, {"--delivery", "usb"});
    const ToolRun run =
        RunTool({"read", "--port", link, "-o", Path("r.dat"), "--label", "9", "--json"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(run.err, "РПЗУ зчитано\n");
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(o.value("command").toString(), "read");
    EXPECT_EQ(o.value("image").toString(), kSampleHex);
    EXPECT_EQ(o.value("sheet").toObject().value("band").toString(), "vhf");
    // The sheet of `read` shows the password without being asked, and the image above is therefore
    // given whole.
    EXPECT_EQ(o.value("sheet").toObject().value("password").toString(), "250417");
    // --json adds its report to the file named by -o and does not take its place.
    EXPECT_EQ(ReadAll(Path("r.dat")), sample_);
    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("label").toString(), "9");
    EXPECT_EQ(lines[0].value("file").toString(), Path("r.dat"));
}

// ---- --json and the password. ----

// Beside a sheet whose password is hidden, nothing gives it away: not the image's bytes
// (the password in BCD), not ChecksumA (which sums them), not the SHA-256 of the image
// (a million passwords are soon tried). Where the sheet shows it, the image is whole.
struct PasswordCase {
    const char* name;
    // The capitals are placeholders, filled in when the test runs, because the port and the folder
    // are not known while the cases are being built.
    QStringList args;  // SAMPLE, PORT, OUT, ODD (the sample with a wrong ChecksumA)
    bool shown;
};

// GoogleTest finds this by the argument's type and prints the case by name; without it a failure
// would show the bytes of the struct.
void PrintTo(const PasswordCase& c, std::ostream* os) {
    *os << c.name;
}

// Every object anywhere in `value` that holds `key`.
void ObjectsWith(const QJsonValue& value, const QString& key, std::vector<QJsonObject>& found) {
    if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) {
            ObjectsWith(v, key, found);
        }
    } else if (value.isObject()) {
        const QJsonObject o = value.toObject();
        if (o.contains(key)) {
            found.push_back(o);
        }
        for (const QJsonValue& v : o) {
            ObjectsWith(v, key, found);
        }
    }
}

// Wraps the object as a value, so that the outermost object is itself examined and can be among
// those found.
std::vector<QJsonObject> ObjectsWith(const QJsonObject& o, const QString& key) {
    std::vector<QJsonObject> found;
    ObjectsWith(QJsonValue(o), key, found);
    return found;
}

class PasswordInJson : public ProgramSafety, public ::testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordInJson, IsHiddenOrShownAsTheSheetIs) {
    const PasswordCase& c = GetParam();
    QByteArray odd = sample_;
    // Flipping the lowest bit puts the sum off by one and leaves every field of the sheet alone.
    // The diff then has a ChecksumA byte to report, which is one of the values that must be
    // hidden.
    odd[23] = static_cast<char>(odd[23] ^ 0x01);
    WriteAll(Path("odd.dat"), odd);
    const QString link = StartStation(sample_);
    // The case is const and the replacing is done in place, so a copy is filled in.
    QStringList args = c.args;
    // The replacing works on parts of strings, which is how station:PORT gets its port, and it
    // minds case, which spares --port. Later steps also search what earlier ones put in, so a path
    // containing PORT, OUT or ODD would be spoiled.
    args.replaceInStrings("SAMPLE", kSample)
        .replaceInStrings("PORT", link)
        .replaceInStrings("OUT", Path("out.dat"))
        .replaceInStrings("ODD", Path("odd.dat"));
    const ToolRun run = RunTool(args);
    // Status 1 is let through because `diff` returns it when the two sides differ, as they do
    // here.
    ASSERT_LE(run.exitCode, 1) << S(run.err);
    const QJsonObject o = ParseJson(run);
    EXPECT_EQ(run.out.contains("250417"), c.shown) << "the digits";
    if (!c.shown) {
        // The image stores the pairs of digits from the last to the first: 250417 becomes the
        // bytes 17 04 25. A search for the plain digits would miss it in that form.
        EXPECT_FALSE(run.out.contains("170425")) << "the digits in BCD, as the image holds them";
        EXPECT_FALSE(run.out.contains(kSampleSha256)) << "the hash of the whole image";
    }
    const std::vector<QJsonObject> sheets = ObjectsWith(o, "password");
    // Without this the loop below could pass by finding nothing to check.
    ASSERT_FALSE(sheets.empty());
    for (const QJsonObject& sheet : sheets) {
        EXPECT_EQ(sheet.value("password").toString(), c.shown ? "250417" : "******");
    }
    for (const QJsonObject& image : ObjectsWith(o, "image")) {
        EXPECT_EQ(image.value("image").toString(), c.shown ? kSampleHex : kSampleMaskedHex);
        // The hash goes with the image: a masked image beside the hash of the whole one would
        // still let the password be found by trial.
        EXPECT_EQ(image.value("sha256").toString(), c.shown ? kSampleSha256 : kSampleMaskedSha256);
    }
    for (const QJsonObject& byte : ObjectsWith(o, "field")) {
        // Other bytes tell nothing of the password and may be shown in both modes, so they are
        // passed over.
        const QString name = byte.value("field").toString();
        if (name != "ChecksumA" && !name.startsWith("Password")) {
            continue;
        }
        // The sides are called a and b in a comparison, sent and read in a verify. A key that is
        // absent would give an undefined value, for which isNull is false, so its presence is
        // checked first.
        for (const QString side : {"a", "b", "sent", "read"}) {
            if (byte.contains(side)) {
                // A hidden byte keeps its key and has null for its value, so a reader still learns
                // that this byte differed.
                EXPECT_EQ(byte.value(side).isNull(), !c.shown) << S(name) << " " << S(side);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, PasswordInJson,
    ::testing::Values(
        PasswordCase{"ProgramHidesIt", {"program", "SAMPLE", "--port", "PORT", "--json"}, false},
        PasswordCase{"ProgramShowsItWhenAsked",
                     {"program", "SAMPLE", "--port", "PORT", "--json", "--show-password"},
                     true},
        PasswordCase{"DiffHidesIt", {"diff", "--json", "station:PORT", "ODD"}, false},
        PasswordCase{"DiffShowsItWhenAsked",
                     {"diff", "--json", "--show-password", "station:PORT", "ODD"},
                     true},
        // The sheets of `read` and `show` show the password, as the window does.
        PasswordCase{"ReadShowsIt", {"read", "--port", "PORT", "-o", "OUT", "--json"}, true},
        PasswordCase{"ShowShowsIt", {"show", "--json", "SAMPLE"}, true}),
    RowName());

// ---- An output that is also an input. ----

// A command line whose output would be written over one of its inputs is refused before
// anything is read from or written to the station, whatever name the file goes by.
struct SameFileCase {
    const char* name;
    QStringList args;     // FILE (a copy of the sample), LINK (a symbolic link to it), HARD (a
                          // hard link to it), JOURNAL, PORT
    bool journalIsFile;   // the journal is FILE itself
    // Matched as it stands, without the replacing done in args: FILE.dat in a refusal is the text
    // of the message, not the placeholder.
    const char* refusal;  // a part of the message
};

void PrintTo(const SameFileCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputOverInput : public ProgramSafety, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(OutputOverInput, IsRefusedBeforeTheStationIsTouched) {
    const SameFileCase& c = GetParam();
    const QString file = Path("sheet.dat");
    WriteAll(file, sample_);
    // A symbolic link and a hard link to the sheet give it three names. Comparing paths as text
    // would tell them apart although a write through any of them reaches the same file.
    ASSERT_TRUE(QFile::link(file, Path("link.dat")));
    ASSERT_EQ(::link(S(file).c_str(), S(Path("hard.dat")).c_str()), 0);
    ASSERT_TRUE(QDir().mkpath(Path("journal")));
    // The journal has to be there already for a clash with it to be between two real files, and it
    // starts empty so that a single added line would show at the end.
    WriteAll(Journal(), "");
    if (c.journalIsFile) {
        qputenv("DE4_JOURNAL", QFile::encodeName(file));
    }
    // The trace makes the station log its traffic, which the last check of this test depends on.
    const QString link = StartStation(EarlierMemory(sample_), {"--trace"});
    // The same station and files serve both rounds, which works because a refusal changes neither.
    // The arguments are copied afresh each time, with their placeholders.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "--json" : "text");
        QStringList args = c.args;
        args.replaceInStrings("FILE", file)
            .replaceInStrings("LINK", Path("link.dat"))
            .replaceInStrings("HARD", Path("hard.dat"))
            .replaceInStrings("JOURNAL", Journal())
            .replaceInStrings("PORT", link);
        if (json) {
            args << "--json";
        }
        const ToolRun run = RunTool(args);
        // Status 2 marks a wrong command line, and the JSON form names the same thing as usage.
        EXPECT_EQ(run.exitCode, 2) << S(run.out) << S(run.err);
        EXPECT_TRUE(run.err.contains(c.refusal)) << S(run.err);
        EXPECT_TRUE(run.err.contains("it would be written over")) << S(run.err);
        if (json) {
            const QJsonObject o = ParseJson(run);
            EXPECT_FALSE(o.value("ok").toBool());
            EXPECT_EQ(o.value("failure").toString(), "usage");
            EXPECT_TRUE(o.value("message").toString().contains(c.refusal));
        } else {
            EXPECT_EQ(run.out, "");
        }
    }
    EXPECT_EQ(ReadAll(file), sample_) << "the input is as it was";
    EXPECT_EQ(ReadAll(Journal()), "") << "no exchange was journalled";
    // The station is stopped before its log is searched, so nothing can be added after the look.
    // An entry with " in " would mean that the station had received something.
    station_.Stop();
    EXPECT_FALSE(QString::fromStdString(station_.Log()).contains(" in ")) << station_.Log();
}

// The clashes are made through --backup, through -o and through the journal. Even `diff`, which is
// given no output file, is refused when its journal is one of the files it compares.
INSTANTIATE_TEST_SUITE_P(
    All, OutputOverInput,
    ::testing::Values(SameFileCase{"ProgramBackupOverItsFile",
                                   {"program", "FILE", "--port", "PORT", "--backup", "FILE"},
                                   false,
                                   "--backup"},
                      SameFileCase{"ProgramBackupOverItsFileByALink",
                                   {"program", "FILE", "--port", "PORT", "--backup", "LINK"},
                                   false,
                                   "is the same file as FILE.dat"},
                      SameFileCase{"ProgramBackupOverItsFileByAHardLink",
                                   {"program", "HARD", "--port", "PORT", "--backup", "FILE"},
                                   false,
                                   "is the same file as FILE.dat"},
                      SameFileCase{"ProgramBackupOverTheJournal",
                                   {"program", "FILE", "--port", "PORT", "--backup", "JOURNAL"},
                                   false,
                                   "is the same file as the journal"},
                      SameFileCase{"ProgramJournallingIntoItsFile",
                                   {"program", "LINK", "--port", "PORT", "--no-backup"},
                                   true,
                                   "the journal ("},
                      SameFileCase{"ReadOverTheJournal",
                                   {"read", "--port", "PORT", "-o", "JOURNAL"},
                                   false,
                                   "-o ("},
                      SameFileCase{"DiffJournallingIntoAFileItCompares",
                                   {"diff", "HARD", "station:PORT"},
                                   true,
                                   "is the same file as A"}),
    RowName());

// ---- read: the file, then the journal's line that names it. ----

struct ReadSaveCase {
    const char* name;
    std::vector<std::string> station;  // the virtual station's options
    QString output;                    // below the test's folder
    // Permission bits in octal, and the same field decides whether a file is made beforehand at
    // all.
    int existingMode;                  // 0: no file there before
    int exitCode;
    // Whether the journal's line has a file key; the contents of the output are compared in the
    // same case.
    bool saved;
    // 0 means that the mode is not looked at, for the cases where no file is saved.
    int mode;  // the file's permission bits afterwards
};

void PrintTo(const ReadSaveCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadSave : public ProgramSafety, public ::testing::WithParamInterface<ReadSaveCase> {};

TEST_P(ReadSave, JournalsTheFileOnlyOnceItHoldsWhatWasRead) {
    const ReadSaveCase& c = GetParam();
    const QString output = Path(c.output);
    if (c.existingMode != 0) {
        WriteAll(output, "earlier");
        // Set outright after writing, because the mode of a new file depends on the umask of
        // whoever runs the tests.
        ASSERT_EQ(::chmod(S(output).c_str(), static_cast<mode_t>(c.existingMode)), 0);
    }
    const QString link = StartStation(sample_, c.station);
    const ToolRun run = RunTool({"read", "--port", link, "-o", output});
    EXPECT_EQ(run.exitCode, c.exitCode) << S(run.out) << S(run.err);
    const std::vector<QJsonObject> lines = JournalLines();
    // One reading makes one line even when the station is silent or the file cannot be saved.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("exchange").toString(), "read");
    // When nothing was saved the key is absent, not empty, so a line that names a file can be
    // relied on to point at what was read.
    EXPECT_EQ(lines[0].contains("file"), c.saved) << S(QJsonDocument(lines[0]).toJson());
    if (c.saved) {
        EXPECT_EQ(lines[0].value("file").toString(), output);
        EXPECT_EQ(ReadAll(output), sample_);
    }
    if (c.mode != 0) {
        struct stat st {};
        ASSERT_EQ(::stat(S(output).c_str(), &st), 0);
        // The wider mask also takes in the set-user, set-group and sticky bits, so none of these
        // may appear on the file either.
        EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(c.mode));
    }
}

// A new file gets 0600 and a replaced one keeps its 0644. The two folder cases have a good reading
// and fail at saving, with status 1; the silent station fails earlier, with its own status.
INSTANTIATE_TEST_SUITE_P(
    All, ReadSave,
    ::testing::Values(ReadSaveCase{"NewFileIsTheOwnersAlone", {}, "new.dat", 0, 0, true, 0600},
                      ReadSaveCase{"ReplacedFileKeepsItsMode", {}, "old.dat", 0644, 0, true, 0644},
                      ReadSaveCase{"FolderThatIsNotThere", {}, "missing/new.dat", 0, 1, false, 0},
                      ReadSaveCase{"AFolderInTheWay", {}, ".", 0, 1, false, 0},
                      ReadSaveCase{"StationThatDoesNotAnswer",
                                   {"--fault", "silent"},
                                   "new.dat",
                                   0,
                                   test::kExitNoEcho,
                                   false,
                                   0}),
    RowName());

// ---- The kind of each failure, as --json and the journal name it. ----

struct FailureKindCase {
    const char* name;
    std::vector<std::string> station;
    // One word serves twice: as failure in the JSON report and as outcome in the journal.
    const char* kind;
    int exitCode;
};

void PrintTo(const FailureKindCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureKind : public ProgramSafety, public ::testing::WithParamInterface<FailureKindCase> {};

TEST_P(FailureKind, TellsTheFailuresApartAsTheExitStatusDoes) {
    const FailureKindCase& c = GetParam();
    const QString link = StartStation(sample_, c.station);
    // A single `read` is enough to bring out each of these kinds, and it leaves one journal line
    // to compare.
    const ToolRun run = RunTool({"read", "--port", link, "-o", Path("out.dat"), "--json"});
    EXPECT_EQ(run.exitCode, c.exitCode) << S(run.err);
    EXPECT_EQ(ParseJson(run).value("failure").toString(), c.kind);
    const std::vector<QJsonObject> lines = JournalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].value("outcome").toString(), c.kind);
}

// The station's fault and the reported kind are separate names: wrong-echo at the station is
// reported as wrong-acknowledge, while the other three happen to be spelled alike.
INSTANTIATE_TEST_SUITE_P(
    All, FailureKind,
    ::testing::Values(
        FailureKindCase{"NoBlockA", {"--fault", "no-block-a"}, "no-block-a", test::kExitNoBlockA},
        FailureKindCase{"NoBlockB", {"--fault", "no-block-b"}, "no-block-b", test::kExitNoBlockB},
        FailureKindCase{
            "WrongEcho", {"--fault", "wrong-echo"}, "wrong-acknowledge", test::kExitWrongEcho},
        FailureKindCase{
            "BadChecksum", {"--fault", "bad-checksum"}, "bad-checksum", test::kExitBadChecksum}),
    RowName());

}  // namespace
}  // namespace de4
