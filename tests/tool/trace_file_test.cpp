// --trace-file and --trace-secrets as the commands take them: a trace that cannot be
// written stops the command before the station is touched, a trace is never written over
// an input or an output, the password is kept only when asked for, and a file that keeps
// it is its owner's alone.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "image/Codec.h"
#include "sheet/SheetTesting.h"
#include "support/StationProcess.h"
#include "support/TraceReplay.h"
#include "support/UserWords.h"
#include "text/Hex.h"
#include "tool/ToolProcess.h"

namespace de4 {
namespace {

// Runs the tool as a command against a second de4tool process that plays the station on a link in
// a temporary folder. Each command is judged by its exit status and standard error, and, depending
// on the test, by the trace it wrote or by what the station logged. The fixture starts a fresh
// station for each test, and Path() and Link() name the files both processes use. The refusal
// table needs a station log with no incoming bytes, while the other two tests let the exchange run
// to its end.
const QString kSample = QStringLiteral(DE4_SOURCE_DIR "/examples/sample.dat");

class TraceFile : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        std::string error;
        // The station works on a copy, so programming it cannot change the sample in the source
        // tree, which later tests read again.
        ASSERT_TRUE(QFile::copy(kSample, Path("memory.dat")));
        // The station's own --trace is what Heard() searches, so without that option silence and
        // traffic would look the same.
        ASSERT_TRUE(station_.Start(
            DE4_BIN_DIR "/de4tool", Link().toStdString(),
            {"--memory", Path("memory.dat").toStdString(), "--trace", "--trace-secrets"},
            Path("station.log").toStdString(), error))
            << error;
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Link() const { return dir_.filePath("station"); }
    // What the station heard so far, from its own trace.
    std::string Heard() const {
        // Start-up lines in the log do not count as hearing: the log is returned whole once it
        // holds an incoming record, and as "" before that. The marker has to match the station's
        // trace layout, both trailing blanks included, or the refusal tests would pass even after
        // traffic.
        const std::string log = station_.Log();
        return log.find(" ms in  ") == std::string::npos ? "" : log;
    }

    // Declared before station_ and so destroyed after it: the folder with the link, the memory and
    // the log outlives the station object.
    QTemporaryDir dir_;
    test::StationProcess station_;
};

struct RefusedRow {
    const char* name;
    QStringList args;  // "LINK", "DIR" stand for the station's link and the test's folder
    int status;
    std::string said;  // a piece of standard error
};

class TraceFileRefused : public TraceFile, public testing::WithParamInterface<RefusedRow> {};

TEST_P(TraceFileRefused, BeforeTheStationIsTouched) {
    const RefusedRow& row = GetParam();
    QStringList args;
    for (QString a : row.args) {
        args << a.replace("LINK", Link()).replace("DIR", dir_.path());
    }
    ASSERT_TRUE(test::WriteRecord(Path("r.dat"), test::SheetImage(1))) << "an -o already there";
    const test::ToolRun run = test::RunTool(args);
    EXPECT_EQ(run.exitCode, row.status) << run.err.toStdString();
    const std::string said =
        QString::fromStdString(row.said).replace("DIR", dir_.path()).toStdString();
    // A piece is enough, so a row does not depend on the usage text around its message.
    EXPECT_NE(run.err.toStdString().find(said), std::string::npos) << run.err.toStdString();
    EXPECT_EQ(Heard(), "") << "the station heard something";
}

// A missing folder comes to light when the trace file is opened and ends in kExitFailure; the
// other rows are wrong as command lines and end in kExitUsage. "--trace-file=" gives the option an
// empty value, which is not the same as leaving the value out.
INSTANTIATE_TEST_SUITE_P(
    Commands, TraceFileRefused,
    testing::Values(
        RefusedRow{"FolderMissing",
                   {"read", "--port", "LINK", "-o", "DIR/r.dat", "--trace-file", "DIR/no/t.jsonl"},
                   test::kExitFailure,
                   "de4tool read: DIR/no/t.jsonl: Invalid filename."},
        RefusedRow{"SecretsWithoutATrace",
                   {"read", "--port", "LINK", "-o", "DIR/r.dat", "--trace-secrets"},
                   test::kExitUsage,
                   "--trace-secrets goes with --trace or --trace-file"},
        RefusedRow{"OverTheOutput",
                   {"read", "--port", "LINK", "-o", "DIR/r.dat", "--trace-file", "DIR/r.dat"},
                   test::kExitUsage,
                   "is the same file as --trace-file"},
        RefusedRow{"OverTheFileProgrammed",
                   {"program", kSample, "--port", "LINK", "--trace-file", kSample},
                   test::kExitUsage,
                   "--trace-file (" + kSample.toStdString() +
                       ") is the same "
                       "file as FILE.dat"},
        RefusedRow{"EmptyName",
                   {"read", "--port", "LINK", "-o", "DIR/r.dat", "--trace-file="},
                   test::kExitUsage,
                   "--trace-file"},
        RefusedRow{"DoctorWithNothingToTrace",
                   {"doctor", "--port", "LINK", "--trace-file", "DIR/t.jsonl"},
                   test::kExitUsage,
                   "give one of them"}),
    test::RowName());

// The sample's password, 250417: its block A bytes are 17 04 25, its ChecksumA 87.
TEST_F(TraceFile, KeepsThePasswordOnlyWhenAskedAndThenOnlyForItsOwner) {
    // Both passes use the same station, so the second one programs a memory that already went
    // through the first. The file names differ, which keeps the permissions checked below from
    // being those of an earlier trace.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "kept" : "masked");
        const QString trace = Path(keep ? "kept.jsonl" : "masked.jsonl");
        QStringList args = {"program", kSample, "--port", Link(), "--trace-file", trace};
        if (keep) {
            args << "--trace-secrets";
        }
        const test::ToolRun run = test::RunTool(args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        std::string error;
        const std::optional<Trace> read = test::TraceAt(trace, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->header.passwordKept, keep);
        EXPECT_EQ(read->header.command, "program");
        const std::vector<test::TraceExchange> exchanges = test::ExchangesOf(*read);
        ASSERT_EQ(exchanges.size(), 3u) << "read, program, read back";
        TParamImage sample;
        QFile file(kSample);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The image is the first 30 bytes of the file. std::copy checks no bounds, so sample.bytes
        // must have room for them.
        const QByteArray bytes = file.read(30);
        std::copy(bytes.begin(), bytes.end(), sample.bytes.begin());
        const TParamImage shown = keep ? sample : WithPasswordMasked(sample);
        // One expected image serves all three exchanges: the station's memory began as a copy of
        // the sample, and the sample is what gets programmed, so the read-outs before and after
        // carry the same bytes.
        for (const test::TraceExchange& e : exchanges) {
            EXPECT_EQ(HexBytes(e.Image().bytes), HexBytes(shown.bytes));
        }
        struct stat st {};
        ASSERT_EQ(::stat(trace.toLocal8Bit().constData(), &st), 0);
        if (keep) {
            // 0077 covers the group's and others' bits: mode 0600 leaves 0, while 0644 would leave
            // 044 and fail.
            EXPECT_EQ(st.st_mode & 0077, 0u) << "others may read the password";
        }
    }
}

// A trace that could not be written whole is said; the exchange's own status stands.
TEST_F(TraceFile, ATraceCutShortIsSaidAndTheReadOutStands) {
    // On Linux /dev/full opens normally and fails on writing with "no space left". The trace
    // therefore passes the check made before the exchange, unlike the missing folder above, and
    // breaks later.
    const test::ToolRun run =
        test::RunTool({"read", "--port", Link(), "-o", Path("r.dat"), "--trace-file", "/dev/full"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QString::fromUtf8(test::kReadDone.data()) + "\n");
    // Compared whole, so the failure has to be said once and not again for further records.
    EXPECT_EQ(run.err.toStdString(),
              "de4tool read: /dev/full: Disk full: the trace was not written whole.\n");
}

}  // namespace
}  // namespace de4
