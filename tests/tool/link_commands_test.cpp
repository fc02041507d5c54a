// `de4tool program` and `de4tool read` run as processes against `de4tool simulate` on a
// real pty: what they print, how they exit, and what went over the line.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "link/Link.h"
#include "link/SerialDevice.h"
#include "platform/DeviceHolders.h"
#include "platform/SerialSystem.h"
#include "support/Spawn.h"
#include "support/StationKiller.h"
#include "support/TerminalRun.h"
#include "support/UserWords.h"
#include "tool/Command.h"
#include "tool/ToolProcess.h"

namespace de4 {
namespace {

using test::RunTool;
using test::ToolRun;
using Bytes = std::vector<std::uint8_t>;

// Both paths come from macros set by the build, so the tests run the tool that was built and read
// the sample from the source tree, whatever folder they are started in.
const QString kTool = QStringLiteral(DE4_BIN_DIR "/de4tool");
const QString kSample = QStringLiteral(DE4_SOURCE_DIR "/examples/sample.dat");

std::string S(const QString& text) {
    return text.toStdString();
}

// A file that cannot be opened gives the same empty result as an empty file. A test that compares
// the result with expected bytes then fails at the comparison, with no error of its own about the
// file.
Bytes ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    return Bytes(data.begin(), data.end());
}

// ASSERT_TRUE can stand here only because the function returns void. A failure marks the test as
// failed but leaves only this helper: the calling test runs on.
void WriteBytes(const QString& path, const Bytes& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// Takes at most kRecordSize (31) bytes. Of two records in one file, 62 bytes, only the first 31
// count; a shorter input leaves the tail of the record as its type initialises it.
TParamFileRecord RecordOf(const Bytes& bytes) {
    TParamFileRecord record;
    std::copy_n(bytes.begin(), std::min(bytes.size(), kRecordSize), record.bytes.begin());
    return record;
}

// Joins the pieces in the order given, so an expected line log reads as commands, then image, then
// commands. Empty pieces add nothing.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

Bytes ImageBytes(const TParamImage& image) {
    return Bytes(image.bytes.begin(), image.bytes.end());
}

// What the window sends when it programs after loading the file: a fresh sheet with the
// file shown on it, checked and built.
TParamImage WindowImage(const Bytes& file) {
    // The order matters: FormCreate sets the sheet up, LoadRecordIntoSheet fills it and returns
    // the band, and only then is the image taken. CheckedImage is used here, where EmptySheetImage
    // calls BuildImage directly, because values from a file can be out of range and have to be
    // dropped before the bytes are built.
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.SetBand(LoadRecordIntoSheet(sheet, RecordOf(file)));
    return CheckedImage(sheet);
}

// The memory of a station that was never programmed: an empty sheet's image.
TParamImage EmptySheetImage() {
    ParamSheet sheet;
    sheet.FormCreate();
    return BuildImage(sheet);
}

// Both exchanges open with 0x2A. Programming goes on with 0xE8 and then the image bytes; reading
// asks for block A with 0x60 and for block B with 0x61. A read that gets no block A therefore
// leaves just 0x2A, 0x60 on the line.
const Bytes kProgramCommands = {0x2A, 0xE8};
const Bytes kReadCommands = {0x2A, 0x60, 0x61};

// The hex bytes of trace lines matching `pattern` (its one group), in order.
Bytes TraceBytes(const QString& trace, const QString& pattern) {
    Bytes bytes;
    // MultilineOption makes ^ and $ match at each line of the trace. Without it they would match
    // only at the ends of the whole text, and the patterns below would find next to nothing.
    const QRegularExpression re(pattern, QRegularExpression::MultilineOption);
    for (auto it = re.globalMatch(trace); it.hasNext();) {
        // One captured group may hold several bytes parted by spaces: "2A 60" gives 0x2A and 0x60.
        // SkipEmptyParts keeps a double or trailing space from adding a zero byte, since toUInt
        // returns 0 for an empty string.
        for (const QString& hex : it.next().captured(1).split(' ', Qt::SkipEmptyParts)) {
            bytes.push_back(static_cast<std::uint8_t>(hex.toUInt(nullptr, 16)));
        }
    }
    return bytes;
}

// The tool's --trace: every byte it sent, commands and image bytes alike.
Bytes ToolSent(const QString& trace) {
    // Only lines with the arrow "->" and the word cmd or data count, and the bytes must run to the
    // end of the line. A line with other text in place of its hex bytes is passed over, so a test
    // that compares the image runs the tool with --trace-secrets as well.
    return TraceBytes(trace, QStringLiteral("^ *\\d+ ms  -> (?:cmd|data) +([0-9A-F ]+)$"));
}

// `de4tool simulate` on a pty linked at <dir>/station, its memory in <dir>/memory.dat,
// tracing every byte it hears.
class Station {
  public:
    explicit Station(const QString& dir) : link_(dir + "/station"), memory_(dir + "/memory.dat") {}
    // Ends the simulator even when an ASSERT leaves the test early, so no process stays behind on
    // the pty.
    ~Station() { Stop(); }

    QString Link() const { return link_; }
    QString Memory() const { return memory_; }
    // The number is that of the running process; QProcess gives 0 when none runs, so ask for it
    // after Start.
    qint64 Pid() const { return process_.processId(); }

    // Before Start: the station's trace goes to `file` instead (Heard() is then empty).
    void LogTo(const QString& file) { process_.setStandardErrorFile(file); }

    // Starts the station; true once it serves (it prints its device first).
    bool Start(const QStringList& extra = {}) {
        // Can be called again after Stop or Heard: the new process takes the same link and the
        // same memory file. `extra` goes last on the command line, which is where tests put
        // --fault and --delivery.
        process_.start(kTool, QStringList{"simulate", "--link", link_, "--memory", memory_,
                                          "--trace", "--trace-secrets"} +
                                  extra);
        if (!process_.waitForStarted(10000)) {
            return false;
        }
        // Data may arrive in pieces, so the loop goes on until a whole line is there. The 10
        // seconds count for each wait, not for the whole loop; a station that exits or stays
        // silent ends it with false.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000)) {
                return false;
            }
        }
        // Waiting for this line is what keeps a test from opening the link before the pty exists.
        // A blank line does not count as a device name.
        return !process_.readLine().trimmed().isEmpty();
    }

    // Stops the station (SIGTERM) and returns its trace.
    QString Stop() {
        // A second call finds no running process and returns the trace kept from the first, so the
        // destructor and repeated calls of Heard do no harm. After a restart the next Stop
        // replaces the kept trace, so it covers the latest run alone.
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            // SIGTERM lets the station finish its work; SIGKILL follows only after 10 seconds, so
            // a hung station cannot hang the test run. The trace is read once the process has
            // ended and nothing more can be added to it.
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished();
            }
            trace_ = QString::fromUtf8(process_.readAllStandardError());
        }
        return trace_;
    }

    // Every byte the station heard, in order.
    Bytes Heard() { return TraceBytes(Stop(), QStringLiteral(" ms in +([0-9A-F]{2})$")); }

  private:
    QString link_;
    QString memory_;
    QProcess process_;
    QString trace_;
};

// Every test gets a folder and a station object of its own, but the station does not run until the
// test calls Start. This leaves room to write the memory file or redirect the log first.
class LinkCommands : public ::testing::Test {
  protected:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Must stay declared before station_: members are built in this order, and station_ takes its
    // paths from dir_. They are destroyed in reverse, so the station is stopped before the folder
    // that holds its link and memory is removed.
    QTemporaryDir dir_;
    Station station_{dir_.path()};
};

// ---- The happy path in every delivery. ----

class Delivery : public LinkCommands, public ::testing::WithParamInterface<const char*> {};

// Runs for each way the simulator can deliver its bytes. The expected values do not depend on the
// delivery: the tool has to send the same bytes and print the same text in all of them.
TEST_P(Delivery, ProgramVerifyAndReadSendWhatTheWindowSendsAndSaveWhatCameBack) {
    ASSERT_TRUE(station_.Start({"--delivery", GetParam()}));
    const Bytes file = ReadBytes(kSample);
    // Stops the test here when the sample is missing, since ReadBytes would then return nothing
    // and the image would be built from an empty record.
    ASSERT_EQ(file.size(), kRecordSize);
    const Bytes image = ImageBytes(WindowImage(file));

    // --no-backup drops the read that would come first, while the verifying read stays on by
    // default. The line thus carries the program commands, the image and one set of read commands.
    const ToolRun program = RunTool({"program", kSample, "--port", station_.Link(), "--no-backup",
                                     "--trace", "--trace-secrets"});
    EXPECT_EQ(program.exitCode, 0) << S(program.err);
    EXPECT_EQ(S(program.out),
              "Програмування завершено\nРПЗУ зчитано\nVerified: the station holds the image "
              "sent.\n");
    EXPECT_EQ(ToolSent(program.err), Concat({kProgramCommands, image, kReadCommands}))
        << S(program.err);

    const ToolRun read = RunTool({"read", "--port", station_.Link(), "-o", Path("read.dat")});
    EXPECT_EQ(read.exitCode, 0) << S(read.err);
    EXPECT_EQ(S(read.out), "РПЗУ зчитано\n");
    EXPECT_EQ(S(read.err), "") << "no progress line when standard error is not a terminal";
    // The image is 30 bytes and has no band in it, so the tool adds byte 31 itself: VHF, as no
    // --band was given.
    EXPECT_EQ(ReadBytes(Path("read.dat")), Concat({image, {kBandByteVHF}}));

    // Checks the same traffic from the station's side. The read commands stand there twice, once
    // for the verification and once for the separate read. Heard also stops the station, so the
    // memory file is looked at only after the process has ended.
    EXPECT_EQ(station_.Heard(), Concat({kProgramCommands, image, kReadCommands, kReadCommands}));
    EXPECT_EQ(ReadBytes(station_.Memory()), Concat({image, {kBandByteVHF}}));
}

INSTANTIATE_TEST_SUITE_P(All, Delivery, ::testing::Values("burst", "bytes", "usb"),
                         [](const auto& row) { return std::string(row.param); });

// ---- What goes out is the window's image of the file, not the file's bytes. ----

// A file with a checksum that does not match is no record as saving writes one: programmed
// with --force, it goes out as the window would send it after loading it.
TEST_F(LinkCommands, ProgramSendsTheRangeCheckedRebuiltImageNotTheFileBytes) {
    Bytes file = ReadBytes(kSample);
    file[15] = 9;      // SquelchLevel above 7: the range checks wipe it, so 0 goes out
    file[23] ^= 0xFF;  // ChecksumA wrong: BuildImage sums the block afresh
    file[30] = 0;      // HF: the band plays no part in the image
    WriteBytes(Path("odd.dat"), file);
    const Bytes image = ImageBytes(WindowImage(file));
    // Checks the premise: if the altered file's first 30 bytes equalled the image, the test could
    // not tell which of the two was sent. The two checks below likewise make sure that the level
    // was wiped and that the sums were made anew.
    ASSERT_NE(image, Bytes(file.begin(), file.begin() + kImageSize));
    ASSERT_EQ(image[15], 0);
    ASSERT_TRUE(ChecksumsMatch(WindowImage(file)));

    ASSERT_TRUE(station_.Start());
    // With neither backup nor verification there is no read at all, so the bytes heard are exactly
    // the program commands and the image.
    const ToolRun run = RunTool({"program", Path("odd.dat"), "--port", station_.Link(),
                                 "--no-backup", "--no-verify", "--force"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    EXPECT_EQ(S(run.out), "Програмування завершено\n");
    // --force lifts the refusal but does not silence the report: the wrong checksum is still named
    // on standard error while the exit status is 0.
    EXPECT_TRUE(run.err.contains("ChecksumA is ")) << S(run.err);
    EXPECT_EQ(station_.Heard(), Concat({kProgramCommands, image}));
}

// ---- A file that saving never writes. ----

// A .dat file as "ЗАПИС" never saves one: `program` refuses it unless --force, and `show`
// and `diff` say what is wrong with it beside what they print.
struct BadFileCase {
    const char* name;
    Bytes content;
    QStringList faults;  // the kinds --json names, in order
    QStringList words;   // what standard error says of each, in the same order
};

// GoogleTest finds this by the type's namespace and uses it to print a failing parameter; without
// it the raw bytes of the struct would be dumped instead.
void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Works on its own copy, so the shared sample stays as it is. `at` must lie inside the bytes, as
// the index is not checked.
Bytes Changed(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Filled while the program starts, before main. Objects of one source file are initialised from
// top to bottom, so this has to stay below kSample, which it reads.
const Bytes kSampleFile = ReadBytes(kSample);

class BadFile : public LinkCommands, public ::testing::WithParamInterface<BadFileCase> {
  protected:
    // Standard error names the file, then each fault, then what the command did with it.
    void ExpectFaultsSaid(const ToolRun& run, const char* command, const QString& file,
                          const QString& tail) {
        const QString said = QStringLiteral(
                                 "de4tool %1: %2: not a parameter file as de4prog "
                                 "saves one: %3%4\n")
                                 .arg(command, file, GetParam().words.join("; "), tail);
        EXPECT_TRUE(GetParam().faults.isEmpty() ? !run.err.contains("not a parameter file")
                                                : run.err.contains(said))
            << "expected: " << S(said) << "\nin: " << S(run.err);
    }
    // Keeps the order of the array. An entry without "kind" becomes an empty string and so breaks
    // the comparison, while a key that is not there at all gives an empty list, the same as no
    // faults.
    static QStringList Kinds(const QJsonArray& faults) {
        QStringList kinds;
        for (const QJsonValue& f : faults) {
            kinds << f.toObject().value("kind").toString();
        }
        return kinds;
    }
};

TEST_P(BadFile, IsRefusedByProgramUnlessForcedAndNamedByShowAndDiff) {
    const BadFileCase& c = GetParam();
    const QString file = Path("odd.dat");
    WriteBytes(file, c.content);
    const bool sound = c.faults.isEmpty();
    ASSERT_TRUE(station_.Start());

    // Run without --no-backup or --no-verify, so for a sound file this is a whole exchange of
    // read, program and read-back. A bad file has to be turned down before any of it.
    const ToolRun refused = RunTool({"program", file, "--port", station_.Link()});
    EXPECT_EQ(refused.exitCode, sound ? 0 : 1) << S(refused.err);
    ExpectFaultsSaid(refused, "program", file,
                     ". Nothing was programmed; --force programs it all the same.");
    const ToolRun json = RunTool({"program", file, "--port", station_.Link(), "--json"});
    if (!sound) {
        EXPECT_EQ(S(refused.out), "");
        EXPECT_EQ(json.exitCode, 1);
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
        EXPECT_EQ(o.value("failure").toString(), "not-a-parameter-file") << S(json.out);
        EXPECT_EQ(Kinds(o.value("record_faults").toArray()), c.faults);
        EXPECT_EQ(Kinds(o.value("record_faults").toArray()).size(), c.words.size());
        // An empty log shows that the refusal came before the exchange, in the plain and the
        // --json run alike. Heard has stopped the station, hence the new Start for the forced run
        // below.
        EXPECT_EQ(station_.Heard(), Bytes{}) << "nothing reached the station";
        ASSERT_TRUE(station_.Start());
    }
    const ToolRun forced = RunTool(
        {"program", file, "--port", station_.Link(), "--force", "--no-backup", "--no-verify"});
    EXPECT_EQ(forced.exitCode, 0) << S(forced.err);
    ExpectFaultsSaid(forced, "program", file, "; --force: programming it all the same.");
    // For a sound file the station was not restarted, so its log still holds the exchanges of the
    // two runs above. Only the last 32 bytes, two commands and 30 of image, belong to the forced
    // run, and only these are compared.
    const Bytes heard = station_.Heard();
    const Bytes forcedOut = Concat({kProgramCommands, ImageBytes(WindowImage(c.content))});
    // The subtraction below would step in front of the first element if fewer bytes had been
    // heard, so the test has to stop here in that case.
    ASSERT_GE(heard.size(), forcedOut.size());
    EXPECT_EQ(Bytes(heard.end() - static_cast<std::ptrdiff_t>(forcedOut.size()), heard.end()),
              forcedOut)
        << "the window's image of the file";

    // show does not refuse a bad file: it prints the parameters, exits with 0 and puts the faults
    // on standard error, so the output itself stays clean of them.
    const ToolRun show = RunTool({"show", file});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_TRUE(show.out.startsWith("ПАРАМЕТРИ\n"));
    ExpectFaultsSaid(show, "show", file, "; shown as de4prog loads it.");
    const ToolRun showJson = RunTool({"show", "--json", file});
    const QJsonObject shown = QJsonDocument::fromJson(showJson.out.toUtf8()).object();
    EXPECT_EQ(Kinds(shown.value("record_faults").toArray()), c.faults) << S(showJson.out);

    const ToolRun diff = RunTool({"diff", kSample, file});
    // diff compares records, so what follows byte 31 does not count. "TwoRecords" and
    // "OneByteMore" start with the sample and give 0 in spite of their fault; "BandByteSeven"
    // differs inside the record and gives 1. Each content in the table must have at least 31 bytes
    // for this range to be valid.
    const bool sameRecord =
        Bytes(c.content.begin(), c.content.begin() + kRecordSize) == kSampleFile;
    EXPECT_EQ(diff.exitCode, sameRecord ? 0 : 1) << S(diff.err);
    ExpectFaultsSaid(diff, "diff", file, "; compared as de4prog loads it.");
    if (c.faults.contains("wrong-checksum-a")) {
        // ChecksumA sums the password's bytes: hidden with the password.
        EXPECT_TRUE(
            diff.out.contains(QRegularExpression("\n  ChecksumA \\(byte 23\\) +\\*\\* +\\*\\*\n")))
            << S(diff.out);
    }
    // The faults belong to the side they were found on: the sample is "a" and has none, the file
    // under test is "b".
    const ToolRun diffJson = RunTool({"diff", "--json", kSample, file});
    const QJsonObject compared = QJsonDocument::fromJson(diffJson.out.toUtf8()).object();
    EXPECT_EQ(Kinds(compared.value("b").toObject().value("record_faults").toArray()), c.faults);
    EXPECT_EQ(compared.value("a").toObject().value("record_faults").toArray(), QJsonArray());
}

// The commands that take a file's sheet rather than programming it: refused the same way.
TEST_P(BadFile, IsRefusedAsASheetByExportAndFleetUnlessForced) {
    const BadFileCase& c = GetParam();
    const QString file = Path("odd.dat");
    WriteBytes(file, c.content);
    const bool sound = c.faults.isEmpty();

    const ToolRun exported = RunTool({"export", file, "-o", Path("t.csv")});
    EXPECT_EQ(exported.exitCode, sound ? 0 : 1) << S(exported.err);
    ExpectFaultsSaid(exported, "export", file, "; --force takes it all the same.");
    // The table may exist only when the file was sound. A refused export must not even leave an
    // empty file, so the check covers creation as well as content.
    EXPECT_EQ(QFile::exists(Path("t.csv")), sound) << "nothing written for a refused file";
    const ToolRun forced = RunTool({"export", file, "-o", Path("f.csv"), "--force"});
    EXPECT_EQ(forced.exitCode, 0) << S(forced.err);
    ExpectFaultsSaid(forced, "export", file, "; --force: taken all the same.");
    EXPECT_EQ(QFile(Path("f.csv")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0)
        << "the table holds the password";

    // The smallest plan, a header "label" and one row "p-1". The plan itself gives no reason to
    // refuse, so a refusal comes from the base file.
    WriteBytes(Path("plan.csv"), Bytes{'l', 'a', 'b', 'e', 'l', '\n', 'p', '-', '1', '\n'});
    ASSERT_TRUE(station_.Start());
    const ToolRun fleet =
        RunTool({"fleet", Path("plan.csv"), "--base", file, "--port", station_.Link()});
    // Only the refusal is checked here. With a sound base the fleet run is started, but its result
    // is not looked at.
    if (!sound) {
        EXPECT_EQ(fleet.exitCode, 1) << S(fleet.err);
        ExpectFaultsSaid(fleet, "fleet", file, "; --force takes it all the same.");
        EXPECT_EQ(station_.Heard(), Bytes{}) << "nothing reached the station";
    }
}

// Each row after the plan changes one thing, so one fault is expected. Band 7 brings no checksum
// fault, since that byte is in neither block. "ChecksumAOffByOne" stores 0x88 where the block sums
// to 0x87. The plan shows that a file of the wrong length is still judged by its first 31 bytes:
// length, band, ChecksumA and ChecksumB are all reported, in that order.
INSTANTIATE_TEST_SUITE_P(
    All, BadFile,
    ::testing::Values(BadFileCase{"SavedRecord", kSampleFile, {}, {}},
                      BadFileCase{"FleetPlan",
                                  ReadBytes(DE4_SOURCE_DIR "/examples/plan.csv"),
                                  {"longer-than-record", "unknown-band", "wrong-checksum-a",
                                   "wrong-checksum-b"},
                                  {"it is longer than 31 bytes",
                                   "its band byte is 0x20, neither 0x01 (VHF) nor 0x00 (HF)",
                                   "ChecksumA is 0x63 where block A sums to 0xEB",
                                   "ChecksumB is 0x79 where block B sums to 0x1B"}},
                      BadFileCase{"TwoRecords",
                                  Concat({kSampleFile, kSampleFile}),
                                  {"longer-than-record"},
                                  {"it is longer than 31 bytes"}},
                      BadFileCase{"OneByteMore",
                                  Concat({kSampleFile, {0x0A}}),
                                  {"longer-than-record"},
                                  {"it is longer than 31 bytes"}},
                      BadFileCase{"BandByteSeven",
                                  Changed(kSampleFile, kOffsetBand, 7),
                                  {"unknown-band"},
                                  {"its band byte is 0x07, neither 0x01 (VHF) nor 0x00 (HF)"}},
                      BadFileCase{"ChecksumAOffByOne",
                                  Changed(kSampleFile, kOffsetChecksumA, 0x88),
                                  {"wrong-checksum-a"},
                                  {"ChecksumA is 0x88 where block A sums to 0x87"}},
                      BadFileCase{"ChecksumBZero",
                                  Changed(kSampleFile, kOffsetChecksumB, 0x00),
                                  {"wrong-checksum-b"},
                                  {"ChecksumB is 0x00 where block B sums to 0x9B"}}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- --backup. ----

TEST_F(LinkCommands, BackupSavesWhatTheStationHeldWithTheGivenBandThenPrograms) {
    // The memory is written before Start, so that the station holds known content that differs
    // from the sample. It ends with the VHF byte on purpose: the backup is expected to end with
    // HF, which can then only come from --band.
    const Bytes before = Concat({ImageBytes(EmptySheetImage()), {kBandByteVHF}});
    WriteBytes(station_.Memory(), before);
    ASSERT_TRUE(station_.Start());

    // --no-verify leaves out the read-back, so the read commands appear once on the line, and
    // before the program commands. That order is the point: the old content has to be fetched
    // before it is overwritten.
    const ToolRun run = RunTool({"program", kSample, "--port", station_.Link(), "--backup",
                                 Path("backup.dat"), "--band", "hf", "--no-verify"});
    EXPECT_EQ(run.exitCode, 0) << S(run.err);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << S(run.out);
    EXPECT_EQ(S(lines[0]), "РПЗУ зчитано");
    EXPECT_EQ(S(lines[1]), "Програмування завершено");
    const QString kept = QStringLiteral("What the station held is kept in ");
    ASSERT_TRUE(lines[2].startsWith(kept)) << S(run.out);
    const Bytes held = Concat({ImageBytes(EmptySheetImage()), {kBandByteHF}});
    EXPECT_EQ(ReadBytes(Path("backup.dat")), held);
    // The third line ends with the path of a second copy, so the test cuts off the fixed words and
    // opens what is left. It must equal the file given with --backup, band byte included.
    EXPECT_EQ(ReadBytes(lines[2].mid(kept.size())), held) << "the backups folder keeps it too";
    EXPECT_EQ(station_.Heard(), Concat({kReadCommands, kProgramCommands,
                                        ImageBytes(WindowImage(ReadBytes(kSample)))}));
}

// ---- Faults: the station's message, the exit status, and what was (not) done. ----

struct FaultCase {
    const char* name;
    QStringList station;  // options for `simulate`
    QStringList tool;     // the command; PORT and OUT are replaced
    const char* out;      // what the tool prints on standard output
    int exitCode;
    Bytes heard;        // every byte the station heard
    bool outputExists;  // OUT exists beforehand (and must stay as it was)
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kUnavailable = "Радіостанція недоступна!\n";
const char* const kWrongEcho = "Невірна квитанція!\n";

class Fault : public LinkCommands, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(Fault, PrintsTheStationsMessageExitsWithItsStatusAndGoesNoFurther) {
    const FaultCase& c = GetParam();
    const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
    const QString out = Path("out.dat");
    // Two outcomes are covered with one flag: an existing file must keep its old bytes, and a file
    // that was not there must not appear. The tool may therefore not open the output for writing
    // until the read has succeeded.
    if (c.outputExists) {
        WriteBytes(out, earlier);
    }
    ASSERT_TRUE(station_.Start(c.station));
    // Works on a copy because the parameter is const. The placeholders are in capitals and the
    // replacement minds the case, so "PORT" is filled in while the option "--port" is left alone.
    QStringList args = c.tool;
    args.replaceInStrings(QStringLiteral("SAMPLE"), kSample);
    args.replaceInStrings(QStringLiteral("PORT"), station_.Link());
    args.replaceInStrings(QStringLiteral("OUT"), out);

    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << S(run.err);
    EXPECT_EQ(S(run.out), c.out);
    EXPECT_EQ(station_.Heard(), c.heard);
    if (c.outputExists) {
        EXPECT_EQ(ReadBytes(out), earlier) << "a failed job leaves an existing file alone";
    } else {
        EXPECT_FALSE(QFile::exists(out)) << "a failed job creates no file";
    }
}

// Stands above the table that uses it as the expected image. It is made by the same WindowImage as
// in the tests above, so a change in how the image is built carries over to the rows.
const Bytes kSampleImage = ImageBytes(WindowImage(ReadBytes(kSample)));

// A plain program reads the station first, so "ProgramSilentStation" stops at the 0x2A of that
// read, and a bad checksum there stops the job before 0xE8 is sent. --no-backup moves the same
// fault to the read-back, after the image. In the --force row --fault-times 1 spends the fault on
// the first read, so programming and verification then succeed and the status is 0.
INSTANTIATE_TEST_SUITE_P(
    All, Fault,
    ::testing::Values(FaultCase{"ProgramSilentStation",
                                {"--fault", "silent"},
                                {"program", "SAMPLE", "--port", "PORT"},
                                kUnavailable,
                                test::kExitNoEcho,
                                {0x2A},
                                false},
                      FaultCase{"ProgramWrongEcho",
                                {"--fault", "wrong-echo"},
                                {"program", "SAMPLE", "--port", "PORT"},
                                kWrongEcho,
                                test::kExitWrongEcho,
                                {0x2A},
                                false},
                      FaultCase{"ReadSilentStation",
                                {"--fault", "silent"},
                                {"read", "--port", "PORT", "-o", "OUT"},
                                kUnavailable,
                                test::kExitNoEcho,
                                {0x2A},
                                true},
                      FaultCase{"ReadWrongEcho",
                                {"--fault", "wrong-echo"},
                                {"read", "--port", "PORT", "-o", "OUT"},
                                kWrongEcho,
                                test::kExitWrongEcho,
                                {0x2A},
                                false},
                      FaultCase{"ReadBadChecksum",
                                {"--fault", "bad-checksum"},
                                {"read", "--port", "PORT", "-o", "OUT"},
                                "Невірна контрольна сума РПЗУ\n",
                                test::kExitBadChecksum,
                                kReadCommands,
                                true},
                      FaultCase{"ReadWithoutBlockA",
                                {"--fault", "no-block-a"},
                                {"read", "--port", "PORT", "-o", "OUT"},
                                "Зчитування РПЗУ області пульта не відбулося\n",
                                test::kExitNoBlockA,
                                {0x2A, 0x60},
                                false},
                      FaultCase{"ReadWithoutBlockB",
                                {"--fault", "no-block-b"},
                                {"read", "--port", "PORT", "-o", "OUT"},
                                "Зчитування РПЗУ області пульта не відбулося\n",
                                test::kExitNoBlockB,
                                kReadCommands,
                                false},
                      FaultCase{"VerifyReadsBadChecksum",
                                {"--fault", "bad-checksum"},
                                {"program", "SAMPLE", "--port", "PORT", "--no-backup"},
                                "Програмування завершено\nНевірна контрольна сума РПЗУ\n",
                                test::kExitBadChecksum,
                                Concat({kProgramCommands, kSampleImage, kReadCommands}),
                                false},
                      FaultCase{"BadChecksumsFirstSoNothingIsProgrammed",
                                {"--fault", "bad-checksum"},
                                {"program", "SAMPLE", "--port", "PORT"},
                                "Невірна контрольна сума РПЗУ\n",
                                test::kExitBadChecksum,
                                kReadCommands,
                                false},
                      FaultCase{
                          "ForceProgramsAStationThatCouldNotBeReadFirst",
                          {"--fault", "no-block-a", "--fault-times", "1"},
                          {"program", "SAMPLE", "--port", "PORT", "--force"},
                          "Зчитування РПЗУ області пульта не відбулося\n"
                          "Програмування завершено\nРПЗУ зчитано\n"
                          "Verified: the station holds the image sent.\n",
                          0,
                          Concat({{0x2A, 0x60}, kProgramCommands, kSampleImage, kReadCommands}),
                          false},
                      FaultCase{"BackupReadFailsSoNothingIsProgrammed",
                                {"--fault", "no-block-a"},
                                {"program", "SAMPLE", "--port", "PORT", "--backup", "OUT"},
                                "Зчитування РПЗУ області пульта не відбулося\n",
                                test::kExitNoBlockA,
                                {0x2A, 0x60},
                                false}),
    [](const auto& row) { return std::string(row.param.name); });

// Each failure of the link exits with a number of its own, apart from success, usage,
// file failures and a verify mismatch: the numbers scripts test for.
TEST(LinkExitStatus, IsTheNumberOfEachFailure) {
    // Calls the function directly, without a process. The numbers are repeated in the help texts
    // checked by the next test and in the scripts of users, so an existing one cannot be changed
    // in this table alone.
    const struct {
        LinkFailure failure;
        int status;
    } rows[] = {{LinkFailure::OpenFailed, 4},
                {LinkFailure::NoEcho, 5},
                {LinkFailure::WrongEcho, 6},
                {LinkFailure::NoBlockA, 7},
                {LinkFailure::NoBlockB, 8},
                {LinkFailure::BadChecksum, 9},
                {LinkFailure::BytesRefused, 10},
                {LinkFailure::Cancelled, 11},
                // A refused (busy) exchange is the plain failure.
                {LinkFailure::Busy, 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(tool::ExitStatusOf(LinkResult::Fail(row.failure)), row.status)
            << LinkFailureName(row.failure);
    }
    EXPECT_EQ(tool::ExitStatusOf(LinkResult::Ok()), 0);
}

// The helps end with the list of exit statuses, word for word.
TEST(LinkExitStatus, EveryOneIsListedInTheHelp) {
    // The end shared by the commands that talk to a station. Each text is compared to the letter,
    // spaces included: one-digit numbers are set two spaces in and two-digit ones a single space,
    // so that they line up.
    const QString linkStatuses =
        "  4  the port did not open\n"
        "  5  the station did not answer a command\n"
        "  6  the station answered a command with another byte\n"
        "  7  block A of the memory did not come\n"
        "  8  block B of the memory did not come\n"
        "  9  the memory read has a wrong checksum\n"
        " 10  the image did not all reach the line (bytes refused, the device gone)\n"
        " 11  the exchange was cancelled\n"
        " 74  what it printed could not be written (standard output)\n";
    // Statuses 0 to 2 in their usual wording. Status 3 is left out here because its meaning
    // changes with the command; each row puts its own text between this and the link statuses, and
    // read has none, as it compares nothing.
    const QString head =
        "Exit status:\n"
        "  0  the job succeeded\n"
        "  1  a file could not be read or written (the message says why)\n"
        "  2  the command line was wrong\n";
    // restore and simulate spell out their own text from the top, because status 1 means something
    // else for them. journal and simulate do not take the link statuses and close with 74 alone.
    const struct {
        QStringList args;
        QString statuses;
    } rows[] = {
        {{"--help"},
         head +
             "  3  program, restore: the read-back found other values than were sent;\n"
             "     diff: a file or the station could not be read;\n"
             "     journal --verify: a line does not name the one before it;\n"
             "     card: written, but its journal line's image fails its SHA-256\n" +
             linkStatuses},
        {{"program", "--help"},
         head + "  3  the read-back found other values than were sent\n" + linkStatuses},
        {{"read", "--help"}, head + linkStatuses},
        {{"journal", "--help"},
         head +
             "  3  --verify: a line does not name the one before it, in the file or on the server "
             "(the message names it)\n"
             " 74  what it printed could not be written (standard output)\n"},
        {{"restore", "--help"},
         "Exit status:\n"
         "  0  the job succeeded\n"
         "  1  nothing was programmed: the journal could not be read or knows no image of the "
         "label then, the backup behind it is missing or differs, or what the station held "
         "could not be kept (the message says why)\n"
         "  2  the command line was wrong\n"
         "  3  the read-back found other values than were sent\n" +
             linkStatuses},
        {{"simulate", "--help"},
         "Exit status:\n"
         "  0  the job succeeded\n"
         "  1  the line could not be served, the memory file or the trace not read,\n"
         "     or a replay went off its trace or stopped before its end (the message says "
         "why)\n"
         "  2  the command line was wrong\n"
         " 74  what it printed could not be written (standard output)\n"},
    };
    for (const auto& row : rows) {
        const ToolRun run = RunTool(row.args);
        ASSERT_EQ(run.exitCode, 0);
        // Only the end of the help is fixed, so options can be added or reworded above the list
        // without touching this test.
        EXPECT_TRUE(run.out.endsWith(row.statuses)) << S(row.args.join(' ')) << ":\n" << S(run.out);
    }
}

// ---- --verify against a station that does not keep what it is sent. ----

TEST_F(LinkCommands, VerifyListsEveryFieldThatDiffersAndExitsWithThree) {
    // The no-store station goes on holding this image after it was sent another, so the read-back
    // returns it. Knowing both sides lets the test work out which fields must be listed, with no
    // list written by hand.
    const TParamImage held = EmptySheetImage();
    WriteBytes(station_.Memory(), Concat({ImageBytes(held), {kBandByteVHF}}));
    ASSERT_TRUE(station_.Start({"--fault", "no-store"}));
    const TParamImage sent = WindowImage(ReadBytes(kSample));

    const ToolRun run =
        RunTool({"program", kSample, "--port", station_.Link(), "--verify", "--no-backup"});
    EXPECT_EQ(run.exitCode, 3) << S(run.err);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3) << S(run.out);
    EXPECT_EQ(S(lines[0]), "Програмування завершено");
    EXPECT_EQ(S(lines[1]), "РПЗУ зчитано");
    for (const ImageField& field : kImageLayout) {
        const QString name = QString::fromUtf8(field.name.data(), qsizetype(field.name.size()));
        // The space after the name keeps a field from matching another whose name merely starts
        // the same way. The line is trimmed first because the fields are printed indented.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) {
            return l.trimmed().startsWith(name + ' ');
        });
        // The check runs both ways: an equal field must be absent and a differing one present. A
        // tool that simply listed all fields would fail here.
        if (sent[field.offset] == held[field.offset]) {
            EXPECT_EQ(line, lines.end()) << "an equal field is not listed: " << S(name);
            continue;
        }
        // Has to be an ASSERT, since the line is dereferenced right after it and lines.end() must
        // not be.
        ASSERT_NE(line, lines.end()) << "a differing field is listed: " << S(name);
        // The password's bytes, and ChecksumA that sums them, are not shown.
        const bool hidden = name.startsWith("Password") || name == "ChecksumA";
        // Splitting on spaces makes the column widths irrelevant and leaves three words: the name,
        // the value sent and the value held. A sent 7 against a held 0 would read 0x07 and 0x00.
        EXPECT_EQ(
            line->split(' ', Qt::SkipEmptyParts),
            (QStringList{name, hidden ? "**" : QString::asprintf("0x%02X", sent[field.offset]),
                         hidden ? "**" : QString::asprintf("0x%02X", held[field.offset])}));
    }
}

// ---- The command line and the files. ----

struct UsageCase {
    const char* name;
    QStringList args;
    int exitCode;
    const char* err;  // a part of what is printed on standard error
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public ::testing::TestWithParam<UsageCase> {};

// Standard output has to stay empty, and that is what tells a refusal from a failed open: read
// prints an open failure on standard output. Ports such as "x" thus never come into it, and for
// the missing file the message is about the file, with status 1, not about the port.
TEST_P(CommandLine, IsRefusedBeforeAnyPortIsOpened) {
    const UsageCase& c = GetParam();
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(S(run.out), "");
    EXPECT_NE(S(run.err).find(c.err), std::string::npos) << S(run.err);
}

INSTANTIATE_TEST_SUITE_P(
    All, CommandLine,
    ::testing::Values(
        UsageCase{"ProgramWithoutPort", {"program", kSample}, 2, "--port DEVICE is needed"},
        UsageCase{"ProgramWithoutFile", {"program", "--port", "/dev/null"}, 2, "no file given"},
        UsageCase{"BandWithoutBackup",
                  {"program", kSample, "--port", "x", "--no-backup", "--band", "hf"},
                  2,
                  "--no-backup goes with neither --backup nor --band"},
        UsageCase{"NoBackupWithBackup",
                  {"program", kSample, "--port", "x", "--no-backup", "--backup", "b.dat"},
                  2,
                  "--no-backup goes with neither --backup nor --band"},
        UsageCase{"VerifyAndNoVerify",
                  {"program", kSample, "--port", "x", "--verify", "--no-verify"},
                  2,
                  "--verify or --no-verify, not both"},
        UsageCase{"ReadWithoutOutput", {"read", "--port", "/dev/null"}, 2, "-o FILE.dat is needed"},
        UsageCase{"ReadWithUnknownBand",
                  {"read", "--port", "x", "-o", "y", "--band", "uhf"},
                  2,
                  "--band is vhf or hf, not 'uhf'"},
        UsageCase{"UnknownOption",
                  {"read", "--port", "x", "-o", "y", "--fast"},
                  2,
                  "Unknown option 'fast'"},
        UsageCase{"ProgramMissingFile",
                  {"program", "/nonexistent-folder-de4/none.dat", "--port", "x"},
                  1,
                  "none.dat: Invalid filename."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LinkCommands, AnOpenFailureNamesThePortThatWasAskedFor) {
    // Pairs the port as typed with the way the message shows it. A path is repeated as it is; a
    // COM name is put in small letters and followed by its device, so "COM2" shows as "com2
    // (/dev/ttyS1)".
    struct Row {
        QString port;
        QString named;  // how the message names it
    };
    std::vector<Row> rows = {{Path("no-such-tty"), Path("no-such-tty")}};
    // The COM rows need a machine without this device, since otherwise the port might open and
    // there would be no failure to look at. The row with the path inside the temporary folder runs
    // everywhere.
    if (!QFile::exists("/dev/ttyS1")) {
        rows.push_back({"com2", "com2 (/dev/ttyS1)"});
        rows.push_back({"COM2", "com2 (/dev/ttyS1)"});
    }
    for (const Row& row : rows) {
        const ToolRun run = RunTool({"read", "--port", row.port, "-o", Path("out.dat")});
        EXPECT_EQ(run.exitCode, test::kExitOpenFailed) << S(row.port);
        EXPECT_TRUE(run.out.startsWith("Не вдалося відкрити порт " + row.named + ": "))
            << S(run.out);
        EXPECT_FALSE(QFile::exists(Path("out.dat")));
        // diff reads a station as read does, and says so on standard error.
        const ToolRun diff = RunTool({"diff", kSample, "station:" + row.port});
        // For diff, 1 already means that the two sides differ, so a side that cannot be read has
        // the status 3, and the reason goes to standard error.
        EXPECT_EQ(diff.exitCode, 3) << S(row.port);
        EXPECT_TRUE(diff.err.startsWith("Не вдалося відкрити порт " + row.named + ": "))
            << S(diff.err);
    }
}

// ---- One device, one opener. ----

// Starts `de4tool read` on `port` and returns once it holds the device `realPath`.
bool StartHolding(QProcess& tool, const QString& port, const QString& out,
                  const std::string& realPath) {
    tool.start(kTool, {"read", "--port", port, "-o", out});
    if (!tool.waitForStarted(10000)) {
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::optional<ProcessWithDevice> holder = FindLockHolder(realPath);
        // Comparing the PID makes sure the holder is the tool started here and not some other
        // process. The 10 second deadline uses the steady clock, which a change of the system time
        // does not move.
        if (holder && holder->pid == tool.processId()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(LinkCommands, ASecondProgramOnTheSameDeviceByAnotherNameIsToldWhoHoldsIt) {
    ASSERT_TRUE(station_.Start({"--fault", "silent"}));  // the first read waits 3 s
    const std::string device = RealDevicePath(S(station_.Link()));
    const QString otherName = Path("by-id-station");
    // A second link that points at the station's link. Together with the resolved device this
    // gives two more names for one device, and both must run into the same lock.
    ASSERT_TRUE(QFile::link(station_.Link(), otherName));

    QProcess first;
    ASSERT_TRUE(StartHolding(first, station_.Link(), Path("first.dat"), device));
    const std::string busy = std::string(test::kPortBusy) + " (de4tool, PID " +
                             std::to_string(first.processId()) + ")\n";
    for (const QString& name : {otherName, QString::fromStdString(device)}) {
        const ToolRun second = RunTool({"program", kSample, "--port", name});
        EXPECT_EQ(second.exitCode, test::kExitOpenFailed);
        // The message repeats the name that was typed, not the resolved one, and adds the program
        // and PID of the holder, so the user can see which process to end.
        EXPECT_EQ(S(second.out), std::string(test::kOpenFailed) + S(name) + ": " + busy);
    }
    // Lets the first read give up by itself before the station is stopped. The single 0x2A in the
    // log is its own; a second one would mean that a later program got through to the line.
    first.waitForFinished(10000);
    EXPECT_EQ(station_.Heard(), Bytes{0x2A}) << "only the first program reached the station";
}

TEST_F(LinkCommands, ALockLeftByAKilledProgramDoesNotBlockTheNext) {
    ASSERT_TRUE(station_.Start({"--fault", "silent"}));
    const std::string device = RealDevicePath(S(station_.Link()));
    QProcess first;
    ASSERT_TRUE(StartHolding(first, station_.Link(), Path("first.dat"), device));
    // On Unix this is SIGKILL, which leaves the tool no chance to remove its lock file. The ASSERT
    // on the file two lines below confirms that there is a stale lock to overcome; without one the
    // test would prove nothing.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(10000));
    ASSERT_TRUE(std::filesystem::exists(QtLockFilePath(device))) << "the lock file stays behind";

    // The station answers nothing: the next program opens the port at once and then waits
    // for an echo (a port it could not open would say so).
    const ToolRun next = RunTool({"read", "--port", station_.Link(), "-o", Path("next.dat")});
    EXPECT_EQ(S(next.out), std::string(test::kStationUnavailable) + "\n");
    const Bytes heard = station_.Heard();  // the first may have died before its 0x2A
    // back() on an empty vector is undefined, so the emptiness check has to be fatal.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 0x2A);
}

// ---- --trace while the device has gone. ----

// de4tool run with standard output and standard error into files: how it exited, and
// the processor time it used, which a loaded machine does not stretch as it does the
// time on the clock.
struct MeasuredRun {
    int exitCode = -1;
    std::chrono::milliseconds wall{};
    std::chrono::milliseconds cpu{};
};

MeasuredRun RunMeasured(const QStringList& args, const QString& out, const QString& err) {
    // The first entry is the program itself and becomes its argv[0]; the arguments follow in
    // order.
    std::vector<std::string> strings = {S(kTool)};
    for (const QString& a : args) {
        strings.push_back(S(a));
    }
    MeasuredRun run;
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    const pid_t pid =
        test::Spawn(strings, {{}, test::Stream::File(S(out)), test::Stream::File(S(err))}, error);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start de4tool: " << error;
        return run;
    }
    // wait4 is used because it returns the resource usage of just this child. getrusage for all
    // children would also count other processes the test has already waited for.
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.wall = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // Cuts off parts of a millisecond: 1 s and 250900 us become 1250 ms. User and system time are
    // converted one by one and then added, so the sum can be short by up to 2 ms.
    const auto ms = [](const timeval& t) {
        return std::chrono::milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000);
    };
    run.cpu = ms(usage.ru_utime) + ms(usage.ru_stime);
    // WEXITSTATUS has a meaning only after a normal exit, so a run ended by a signal is reported
    // as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST_F(LinkCommands, TraceOfAWaitOnAGoneDeviceStaysSmallAndGivesUpInTime) {
    // The station dies while the tool waits for block A; the wait reopens the port at
    // every round (each 40 ms at most) until it gives up, each attempt failing alike.
    station_.LogTo(Path("station.log"));
    ASSERT_TRUE(station_.Start({"--fault", "no-block-a"}));
    // Must exist before RunMeasured, which blocks until the tool has ended. It is given the log
    // file's path, which is why the trace was sent to a file before Start.
    const test::StationKiller killer(
        static_cast<pid_t>(station_.Pid()), S(Path("station.log")),
        {"waiting_for_block_A", 0, std::chrono::milliseconds(100), " ms out 60"},
        S(station_.Link()));
    const MeasuredRun run =
        RunMeasured({"read", "--port", station_.Link(), "-o", Path("out.dat"), "--trace"},
                    Path("out.txt"), Path("trace.txt"));
    // Without the kill the no-block-a fault alone would give the same exit status and message, and
    // the checks below would not be about a device that has gone.
    ASSERT_TRUE(killer.Killed());

    EXPECT_EQ(run.exitCode, test::kExitNoBlockA);
    QFile out(Path("out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().toStdString(), std::string(test::kReadFailed) + "\n");
    QFile trace(Path("trace.txt"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    // Read together with the count below: the trace has to stay under 4096 bytes although the
    // reopening failed more than ten times, so repeats must be folded into one line with a number.
    EXPECT_LT(trace.size(), 4096) << "a line for each failed reopen";
    const QString text = QString::fromUtf8(trace.readAll());
    // Each failing line shows once, then how often it came again.
    const QRegularExpression again(
        "-- again  -- open   com1 \\(.*\\): failed \\(-10\\)  \\((\\d+) more times\\)");
    const QRegularExpressionMatch m = again.match(text);
    // Stops with the whole trace in the message if no folded line is found, since the count in
    // group 1 would then be empty.
    ASSERT_TRUE(m.hasMatch()) << S(text);
    EXPECT_GT(m.captured(1).toLongLong(), 10);
    // The wait sleeps between its rounds, and tracing them must not add to that: the
    // trace of every poll of a spinning wait once took 25 s. On the clock a machine
    // crowded by other work may take longer.
    EXPECT_LT(run.cpu, std::chrono::milliseconds(5000)) << S(text);
    EXPECT_LT(run.wall, std::chrono::milliseconds(15000)) << S(text);
}

TEST_F(LinkCommands, ABareNameOfTheCurrentFolderIsThatFileNotOneUnderDev) {
    ASSERT_TRUE(station_.Start());
    QProcess tool;
    // Uses QProcess directly because the run needs a working folder of its own. Both "station" and
    // "read.dat" are then relative to it, and the file must turn up in the test's folder.
    tool.setWorkingDirectory(dir_.path());
    tool.start(kTool, {"read", "--port", "station", "-o", "read.dat"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().toStdString();
    EXPECT_EQ(ReadBytes(Path("read.dat")).size(), kRecordSize);
}

// The exchange itself succeeds, so its message is still printed on standard output. The status is
// then 1 for the file, not one of the link's numbers.
TEST_F(LinkCommands, ReadIntoAnUnwritablePathReportsTheFileFailureAfterTheReadOut) {
    ASSERT_TRUE(station_.Start());
    const ToolRun run =
        RunTool({"read", "--port", station_.Link(), "-o", Path("missing-folder/out.dat")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(S(run.out), "РПЗУ зчитано\n");
    EXPECT_NE(S(run.err).find("missing-folder/out.dat: Invalid filename."), std::string::npos)
        << S(run.err);
}

// ---- Progress on a terminal. ----

TEST_F(LinkCommands, OnATerminalTheStepUnderWayIsOneRewrittenLineWipedBeforeMessages) {
    ASSERT_TRUE(station_.Start());
    // Run on a terminal because the progress line is left out when standard error is not one. The
    // output is a single text in the order a user would see it.
    const auto [output, status] = test::RunOnTerminal(
        {S(kTool), "read", "--port", S(station_.Link()), "-o", S(Path("read.dat"))});
    EXPECT_EQ(status, 0) << output;
    // A carriage return goes back to the first column and ESC [ K clears from there to the end of
    // the line, so a shorter text leaves nothing of a longer one behind.
    const std::string wipe = "\r\x1b[K";
    EXPECT_NE(output.find(wipe + "de4tool: waiting for block A..."), std::string::npos) << output;
    // The status line is wiped before the message, and nothing of it is left after.
    EXPECT_TRUE(output.ends_with(wipe + "РПЗУ зчитано\r\n")) << output;
    // The one line feed has to be the last character. The \r before it comes from the terminal,
    // which turns each "\n" written to it into "\r\n"; a step printed on a line of its own would
    // put a line feed earlier.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "the steps share one line: " << output;
}

}  // namespace
}  // namespace de4
