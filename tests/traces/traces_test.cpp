// Traces kept as tests. Every trace in this folder (NAME.jsonl, with NAME.provenance
// saying where it came from) is played back by `de4tool simulate --replay` to both front
// ends, each exchange as the front end does it alone, and each must end as the trace says
// (the same message, the same exit status, the same image read) while the replay hears
// every byte the trace has, in order. Traces recorded now from the virtual station in
// each delivery and timing must replay with the same results as the run that recorded
// them, and a trace edited by hand must give the failure its edit makes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "commands/Commands.h"
#include "image/Codec.h"
#include "platform/System.h"
#include "sheet/SheetTesting.h"
#include "support/TraceReplay.h"
#include "ui/FileDialogs.h"
#include "ui/MainForm.h"
#include "ui/UiTestSupport.h"
#include "ui/UserSettings.h"
#include "ui/WindowCommands.h"

namespace de4 {
namespace {

namespace fs = std::filesystem;

const std::string kTool = DE4_BIN_DIR "/de4tool";
const std::string kTraces = DE4_SOURCE_DIR "/tests/traces";
const std::string kSample = DE4_SOURCE_DIR "/examples/sample.dat";

std::string Lines(const std::vector<std::string>& problems) {
    std::string text;
    for (const std::string& p : problems) {
        text += "\n  " + p;
    }
    return text;
}

// ---- The window, as de4prog runs it, on the replay's link. ----

// "ЧИТАННЯ" answered with one file, the image to program.
class OneFile final : public FileDialogs {
  public:
    explicit OneFile(QString name) : name_(std::move(name)) {}
    std::optional<QString> AskSaveName() override { return std::nullopt; }
    std::optional<QString> AskOpenName() override { return name_; }

  private:
    QString name_;
};

// Where the window did not do with an exchange what the trace says: "" when it did.
std::string WindowExchange(TMainForm& window, ParamSheet& sheet, const test::TraceExchange& e,
                           const QString& file, QStringList& boxes) {
    boxes.clear();
    if (e.program) {
        if (!test::WriteRecord(file, e.Image())) {
            return "cannot write " + file.toStdString();
        }
        window.findChild<QAction*>("N3")->trigger();  // "ЧИТАННЯ" of the image's file
        if (CheckedImage(sheet).bytes != e.Image().bytes) {
            return "the window's sheet does not build the image the trace wrote";
        }
        window.findChild<QAction*>("N1")->trigger();
    } else {
        window.findChild<QAction*>("N2")->trigger();
    }
    if (boxes != QStringList{QString::fromStdString(e.shown)}) {
        return "the window showed \"" + boxes.join("\", \"").toStdString() + "\", the trace \"" +
               e.shown + "\"";
    }
    if (e.ReadDone()) {
        ParamSheet expected;
        expected.FormCreate();
        LoadImage(expected, e.Image());
        if (test::SheetTexts(sheet) != test::SheetTexts(expected)) {
            return "the window's sheet is not the image the trace says came";
        }
    }
    return {};
}

// Plays the trace back to the window, one menu command per exchange.
std::vector<std::string> ReplayToWindow(const QString& trace, const QString& dir) {
    std::string error;
    const std::optional<Trace> read = test::TraceAt(trace, error);
    if (!read) {
        return {error};
    }
    const std::vector<test::TraceExchange> exchanges = test::ExchangesOf(*read);
    test::TraceReplay replay(kTool, trace, dir);
    if (!replay.Start(error)) {
        return {error};
    }
    std::vector<std::string> problems;
    {
        // One menu command for each exchange of the trace: "ПРОГРАМУВАННЯ" with the backup
        // and the verify off is the write alone, "ЗЧИТУВАННЯ РПЗУ" the read before or after
        // it. (Programmed safely, the window runs the same three exchanges in a row:
        // tests/e2e/front_ends_test.cpp.)
        WriteProgrammingSettings({false, false, {}, {}});
        const QString file = dir + "/programmed.dat";
        ParamSheet sheet;
        TMainForm window(&sheet);
        std::unique_ptr<SerialCommPort> port = MakeSystemCommPort();
        port->SetDevice("com1", replay.Link().toStdString());
        WindowCommands commands(window, std::move(port), MakeSystemFileAccess(),
                                std::make_unique<OneFile>(file));
        window.SetCommands(&commands);
        QStringList boxes;
        window.onMessageBox = [&boxes](const MessageBoxShown& box) { boxes << box.text; };
        if (!test::ShowActive(window)) {
            return {"the window did not show"};
        }
        QTest::mouseClick(window.findChild<QRadioButton*>("com1"), Qt::LeftButton);
        for (std::size_t i = 0; i < exchanges.size(); ++i) {
            if (const std::string d = WindowExchange(window, sheet, exchanges[i], file, boxes);
                !d.empty()) {
                problems.push_back("exchange " + std::to_string(i + 1) + ": " + d);
            }
        }
        window.onMessageBox = nullptr;
        window.SetCommands(nullptr);
        commands.ClosePort();
    }
    if (const std::string end = replay.Finish(); !end.empty()) {
        problems.push_back(end);
    }
    return problems;
}

enum class FrontEnd { Tool, Window };

std::vector<std::string> ReplayTo(FrontEnd frontEnd, const QString& trace, const QString& dir) {
    return frontEnd == FrontEnd::Tool ? test::ReplayToTool(kTool, trace, dir)
                                      : ReplayToWindow(trace, dir);
}

// ---- Every trace of the folder, to both front ends. ----

std::vector<std::string> TracesFound() {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(kTraces)) {
        if (entry.path().extension() == ".jsonl") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What a provenance file must say: where the trace came from, so that nobody takes one
// the virtual station made for a real station's.
std::vector<std::string> ProvenanceGaps(const std::string& name) {
    std::ifstream in(kTraces + "/" + name + ".provenance");
    if (!in) {
        return {name + ".provenance is missing"};
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Whether a line begins with "KEY: " and something not blank.
    const auto says = [&text](const std::string& key) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            const std::string head = key + ": ";
            if (line.compare(0, head.size(), head) == 0 && line.size() > head.size() &&
                std::isspace(static_cast<unsigned char>(line[head.size()])) == 0) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> gaps;
    for (const char* key : {"station", "adapter", "recorded by", "when"}) {
        if (!says(key)) {
            gaps.push_back(name + ".provenance does not say \"" + key + ": ...\"");
        }
    }
    return gaps;
}

using FoundRow = std::tuple<std::string, FrontEnd>;

class FoundTrace : public testing::TestWithParam<FoundRow> {};

TEST_P(FoundTrace, ReplaysAsItWasRecorded) {
    const auto& [name, frontEnd] = GetParam();
    const std::vector<std::string> gaps = ProvenanceGaps(name);
    EXPECT_TRUE(gaps.empty()) << Lines(gaps);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<std::string> problems =
        ReplayTo(frontEnd, QString::fromStdString(kTraces + "/" + name + ".jsonl"), dir.path());
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

INSTANTIATE_TEST_SUITE_P(Folder, FoundTrace,
                         testing::Combine(testing::ValuesIn(TracesFound()),
                                          testing::Values(FrontEnd::Tool, FrontEnd::Window)),
                         [](const testing::TestParamInfo<FoundRow>& row) {
                             std::string name = std::get<0>(row.param);
                             std::replace(name.begin(), name.end(), '-', '_');
                             return (std::get<1>(row.param) == FrontEnd::Tool ? "Tool_"
                                                                              : "Window_") +
                                    name;
                         });

// ---- Recorded now from the virtual station, in each delivery and timing. ----

struct LiveRow {
    const char* name;
    QStringList station;  // options of `de4tool simulate`
    QStringList job;      // de4tool's command; "FILE" is the sample sheet, "OUT" a file
};

class LiveTrace : public testing::TestWithParam<LiveRow> {};

// The run that records the trace prints what the trace says it showed, and the trace then
// replays to both front ends as that run went.
TEST_P(LiveTrace, ReplaysToBothFrontEndsAsTheRecordingRunWent) {
    const LiveRow& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString memory = dir.filePath("memory.dat");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(kSample), memory));
    test::StationProcess station;
    std::string error;
    std::vector<std::string> options = {"--memory", memory.toStdString()};
    for (const QString& o : row.station) {
        options.push_back(o.toStdString());
    }
    const QString link = dir.filePath("station");
    ASSERT_TRUE(station.Start(kTool, link.toStdString(), options, {}, error)) << error;
    QStringList args;
    for (const QString& a : row.job) {
        args << (a == "FILE"  ? QString::fromStdString(kSample)
                 : a == "OUT" ? dir.filePath("o.dat")
                              : a);
    }
    const QString trace = dir.filePath("live.jsonl");
    const test::ProcessRun recorded = test::RunProcess(
        QString::fromStdString(kTool), args + QStringList{"--port", link, "--trace-file", trace},
        {{}, {{"DE4_JOURNAL", dir.filePath("journal.jsonl")}}});
    station.Stop();
    ASSERT_TRUE(recorded.problem.isEmpty()) << recorded.problem.toStdString();

    const std::optional<Trace> read = test::TraceAt(trace, error);
    ASSERT_TRUE(read) << error;
    QStringList shown;
    for (const test::TraceExchange& e : test::ExchangesOf(*read)) {
        shown << QString::fromStdString(e.shown);
    }
    const QStringList printed = recorded.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(printed.mid(0, shown.size()), shown) << recorded.out.toStdString();
    for (const FrontEnd frontEnd : {FrontEnd::Tool, FrontEnd::Window}) {
        QTemporaryDir again;
        ASSERT_TRUE(again.isValid());
        const std::vector<std::string> problems = ReplayTo(frontEnd, trace, again.path());
        EXPECT_TRUE(problems.empty())
            << (frontEnd == FrontEnd::Tool ? "de4tool:" : "the window:") << Lines(problems);
    }
}

const QStringList kRead = {"read", "-o", "OUT"};
const QStringList kBare = {"program", "FILE", "--no-backup", "--no-verify"};
const QStringList kSafe = {"program", "FILE"};

INSTANTIATE_TEST_SUITE_P(
    VirtualStation, LiveTrace,
    testing::Values(
        LiveRow{"ReadBurst", {}, kRead}, LiveRow{"ReadBytes", {"--delivery", "bytes"}, kRead},
        LiveRow{"ReadUsb", {"--delivery", "usb"}, kRead},
        LiveRow{"ReadBytesBlockAGlued", {"--delivery", "bytes", "--pause-a", "0"}, kRead},
        LiveRow{"ReadUsbBlockAGlued", {"--delivery", "usb", "--pause-a", "0"}, kRead},
        LiveRow{"ReadBytesBlockBLate", {"--delivery", "bytes", "--gap-b", "150"}, kRead},
        LiveRow{"ReadSecondBlockA", {"--fault", "second-block-a"}, kRead},
        LiveRow{"ReadLateBlockA", {"--fault", "late-block-a"}, kRead},
        LiveRow{"ReadWrongEcho", {"--fault", "wrong-echo"}, kRead},
        LiveRow{"ProgramBurst", {}, kBare}, LiveRow{"ProgramBytes", {"--delivery", "bytes"}, kBare},
        LiveRow{"ProgramUsb", {"--delivery", "usb"}, kBare},
        LiveRow{"ProgramSafeBytesBlockAGlued", {"--delivery", "bytes", "--pause-a", "0"}, kSafe},
        LiveRow{
            "ProgramSafeBadChecksum", {"--fault", "bad-checksum"}, kSafe + QStringList{"--force"}}),
    test::RowName());

// ---- Edited by hand. ----

using Records = std::vector<TraceRecord>;

// The first record of `kind` at or after the first command `command`.
TraceRecord& After(Records& records, std::uint8_t command, TraceRecord::Kind kind) {
    auto at = std::find_if(records.begin(), records.end(), [command](const TraceRecord& r) {
        return r.kind == TraceRecord::Kind::Command &&
               r.bytes == std::vector<std::uint8_t>{command};
    });
    at = std::find_if(at, records.end(), [kind](const TraceRecord& r) { return r.kind == kind; });
    EXPECT_NE(at, records.end());
    return at == records.end() ? records.front() : *at;
}

// The record after that one.
TraceRecord& Behind(Records& records, const TraceRecord& record) {
    const auto at = static_cast<std::size_t>(&record - records.data()) + 1;
    EXPECT_LT(at, records.size());
    return at < records.size() ? records[at] : records.front();
}

struct EditRow {
    const char* name;
    std::function<void(Records&)> edit;
    int status;                // de4tool read's
    std::string_view message;  // what it prints
    std::string replayEnd;     // what the replay says when it ends; "": played to its end
};

class EditedTrace : public testing::TestWithParam<EditRow> {};

TEST_P(EditedTrace, GivesTheFailureItsEditMakes) {
    const EditRow& row = GetParam();
    std::string error;
    std::optional<Trace> trace =
        test::TraceAt(QString::fromStdString(kTraces + "/read-burst.jsonl"), error);
    ASSERT_TRUE(trace) << error;
    row.edit(trace->records);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString edited = dir.filePath("edited.jsonl");
    {
        std::ofstream out(edited.toStdString());
        out << HeaderLine(trace->header) << '\n';
        for (const TraceRecord& r : trace->records) {
            out << RecordLine(r) << '\n';
        }
    }
    test::TraceReplay replay(kTool, edited, dir.path());
    ASSERT_TRUE(replay.Start(error)) << error;
    const test::ProcessRun run =
        test::RunProcess(QString::fromStdString(kTool),
                         {"read", "--port", replay.Link(), "-o", dir.filePath("read.dat")},
                         {{}, {{"DE4_JOURNAL", dir.filePath("journal.jsonl")}}});
    EXPECT_EQ(run.exitCode, row.status) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), std::string(row.message) + "\n");
    EXPECT_EQ(QFile::exists(dir.filePath("read.dat")), row.status == 0);
    const std::string end = replay.Finish();
    if (row.replayEnd.empty()) {
        EXPECT_EQ(end, "");
    } else {
        EXPECT_NE(end.find(row.replayEnd), std::string::npos) << end;
    }
}

using Kind = TraceRecord::Kind;
constexpr std::uint64_t kPastGiveUp = 3'200'000;  // the link gives up 3 s into a wait

INSTANTIATE_TEST_SUITE_P(
    ReadOut, EditedTrace,
    testing::Values(
        EditRow{"Untouched", [](Records&) {}, 0, test::kReadDone, ""},
        EditRow{"ChecksumAChanged",
                [](Records& r) {
                    std::uint8_t& checksum =
                        Behind(r, After(r, CmdReadBlockA, Kind::In)).bytes.back();
                    checksum = static_cast<std::uint8_t>(checksum + 1);
                },
                test::kExitBadChecksum, test::kBadChecksum, ""},
        EditRow{"EchoChanged", [](Records& r) { After(r, CmdAttention, Kind::In).bytes = {0x2B}; },
                test::kExitWrongEcho, test::kWrongAcknowledge,
                "stopped before its end, at line 6: 1 of 3 bytes heard"},
        EditRow{
            "ToolByteChanged",
            [](Records& r) { After(r, CmdReadBlockA, Kind::Command).bytes = {0x62}; },
            test::kExitNoEcho, test::kStationUnavailable,
            "the replay ends: byte 2 the station heard is 0x60 where the trace has 0x62 (line 6)"},
        EditRow{"EchoPastTheGiveUp",
                [](Records& r) { After(r, CmdAttention, Kind::In).t += kPastGiveUp; },
                test::kExitNoEcho, test::kStationUnavailable, "stopped before its end"},
        EditRow{"BlockAPastTheGiveUp",
                [](Records& r) { Behind(r, After(r, CmdReadBlockA, Kind::In)).t += kPastGiveUp; },
                test::kExitNoBlockA, test::kReadFailed, "stopped before its end"}),
    test::RowName());

}  // namespace
}  // namespace de4

// The window needs an application; the user's settings stay in a folder of the run's own.
int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    return RUN_ALL_TESTS();
}
