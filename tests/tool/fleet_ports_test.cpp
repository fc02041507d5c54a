// `de4tool fleet` over several ports at once, against virtual stations on real ptys that
// come and go as a technician's hands move them: each with its own timing, one killed
// while it is written, one pulled out and put back, one presented again under another
// label. Every row ends done once or failed with its reason, the journal and the stations
// agree, and the summary counts what happened. Then Ctrl-C and SIGTERM, --dry-run and the
// printed report.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "image/ParamImage.h"
#include "sheet/SheetTesting.h"
#include "support/Poppler.h"
#include "support/TerminalRun.h"
#include "tool/FleetProcess.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr qsizetype kImageBytes = kImageSize;
constexpr std::size_t kPower = OffsetOf("PowerLevel");
constexpr std::size_t kSquelch = OffsetOf("SquelchLevel");

// One cable of the bench: the link a station is served on, the station there now (its
// memory file) and what the technician's hands do next, and when.
struct Cable {
    QString link;
    std::vector<std::string> timing;  // the simulate options of every station on it
    StationProcess station;
    QString memory;  // of the station on the cable, or last on it
    int started = 0;
    enum class Next : std::uint8_t { Nothing, Connect, Reconnect, Disconnect, Kill, Pull };
    Next next = Next::Nothing;
    Next after = Next::Nothing;  // what follows `next`
    SteadyClock::time_point at;
};

class FleetBench : public RecordsTest {
  public:
    // A plan of `rows` rows over the sample: row i its own squelch, password and power.
    QString WritePlan(int rows) {
        QByteArray text = "label,squelch,password,power\r\n";
        for (int i = 1; i <= rows; ++i) {
            text += QStringLiteral("st-%1,%2,4%3,%4\r\n")
                        .arg(i)
                        .arg(i % 8)
                        .arg(10000 + i, 5, 10, QChar('0'))
                        .arg((i + 3) % 8)
                        .toUtf8();
        }
        WriteAll(Path("plan.csv"), text);
        return Path("plan.csv");
    }
    // What a fresh station holds: the sample, with the power level telling it apart.
    QString FreshMemory(const QString& name, int n) {
        QByteArray bytes = sample_;
        bytes[kPower] = static_cast<char>(n % 8);
        bytes[kSquelch] = static_cast<char>(n % 7);
        WriteAll(Path(name), WithChecksums(bytes));
        initial_[Path(name)] = WithChecksums(bytes).left(kImageBytes);
        return Path(name);
    }
    void Start(Cable& c, const QString& memory) {
        c.memory = memory;
        std::vector<std::string> options = {"--memory", S(memory)};
        options.insert(options.end(), c.timing.begin(), c.timing.end());
        std::string error;
        ASSERT_TRUE(
            c.station.Start(DE4_BIN_DIR "/de4tool", S(c.link), options, S(memory + ".log"), error))
            << error;
    }

  protected:
    std::vector<QJsonObject> Lines(const QString& exchange) const {
        std::vector<QJsonObject> found;
        for (const QJsonObject& line : JournalLines()) {
            if (line.value("exchange").toString() == exchange) {
                found.push_back(line);
            }
        }
        return found;
    }
    // The image of each row's verify that matched, by label; and how many there were.
    std::map<QString, std::vector<QString>> MatchedVerifies() const {
        std::map<QString, std::vector<QString>> verified;
        for (const QJsonObject& line : Lines("verify")) {
            if (line.value("matches").toBool()) {
                verified[line.value("label").toString()].push_back(line.value("image").toString());
            }
        }
        return verified;
    }
    // Every station memory file there was, and what it held at first.
    std::map<QString, QByteArray> initial_;
};

// ---- The bench's hands. ----

// What the technician does on the bench, from what the tool prints: moves the cable on
// once a station is done or passed over, kills one station while it is written, pulls one
// out during its read-back and puts it back, and presents one station done again.
// The cables on which the hands kill a station, pull one out and put a done one back; -1
// for none.
struct Mishaps {
    int kill = -1;
    int pull = -1;
    int again = -1;
};

class Hands {
  public:
    Hands(FleetBench& bench, std::vector<Cable>& cables, unsigned seed, Mishaps mishaps = {})
        : bench_(bench), cables_(cables), random_(seed), mishaps_(mishaps) {}

    // Follows the tool's output until it ends (or `ms` have passed).
    void Follow(FleetProcess& fleet, int ms) {
        QElapsedTimer timer;
        timer.start();
        while (fleet.Running() && timer.elapsed() < ms) {
            for (const QString& line : fleet.NewLines()) {
                Line(line);
            }
            Act();
        }
        for (const QString& line : fleet.NewLines()) {
            Line(line);
        }
    }

    void Line(const QString& line) {
        for (std::size_t i = 0; i < cables_.size(); ++i) {
            if (line.contains(QStringLiteral(" on ") + cables_[i].link + QStringLiteral(": "))) {
                OnLine(i, line);
            }
        }
    }
    void Act() {
        const auto now = SteadyClock::now();
        for (std::size_t i = 0; i < cables_.size(); ++i) {
            Cable& c = cables_[i];
            if (c.next != Cable::Next::Nothing && now >= c.at) {
                Do(i);
            }
        }
    }
    void Stop() {
        for (Cable& c : cables_) {
            c.station.Stop();
        }
    }
    int kills = 0;
    int pulls = 0;
    int again = 0;

  private:
    milliseconds Random(int from, int to) {
        return milliseconds(std::uniform_int_distribution<int>(from, to)(random_));
    }
    void Plan(Cable& c, Cable::Next next, milliseconds in,
              Cable::Next after = Cable::Next::Connect) {
        c.next = next;
        c.after = after;
        c.at = SteadyClock::now() + in;
    }
    void OnLine(std::size_t i, const QString& line) {
        Cable& c = cables_[i];
        const int cable = static_cast<int>(i);
        if (line.contains(": done;") || line.contains(": failed: ")) {
            // The first station done on this cable is put back by mistake.
            const bool mistake = cable == mishaps_.again && again == 0;
            again += mistake ? 1 : 0;
            Plan(c, Cable::Next::Disconnect, Random(0, 700),
                 mistake ? Cable::Next::Reconnect : Cable::Next::Connect);
        } else if (line.contains(": this station is passed over: ")) {
            Plan(c, Cable::Next::Disconnect, Random(100, 500));
        } else if (cable == mishaps_.kill && kills == 0 && c.started == 2 &&
                   line.endsWith(": programming")) {
            ++kills;  // in the 500 ms between block A and block B
            Plan(c, Cable::Next::Kill, milliseconds(650), Cable::Next::Reconnect);
        } else if (cable == mishaps_.pull && pulls == 0 && line.endsWith(": reading back")) {
            ++pulls;
            Plan(c, Cable::Next::Pull, milliseconds(120), Cable::Next::Reconnect);
        }
    }
    void Do(std::size_t i) {
        Cable& c = cables_[i];
        const Cable::Next next = c.next;
        c.next = Cable::Next::Nothing;
        switch (next) {
            case Cable::Next::Connect:
                ++c.started;
                bench_.Start(
                    c, bench_.FreshMemory(QStringLiteral("cable-%1-%2.dat").arg(i).arg(c.started),
                                          static_cast<int>(i * 10) + c.started));
                break;
            case Cable::Next::Reconnect:
                bench_.Start(c, c.memory);  // the same station, holding what it holds
                break;
            case Cable::Next::Disconnect:
            case Cable::Next::Pull:  // the link goes as a pulled adapter's device does
                c.station.Stop();
                // Off for longer than the tool's probe takes to come round, so that it sees
                // the swap; an adapter pulled out comes back sooner than the link gives up.
                Plan(c, c.after,
                     next == Cable::Next::Pull ? milliseconds(400) : Random(1000, 1600));
                break;
            case Cable::Next::Kill:
                c.station.Kill();
                std::filesystem::remove(S(c.link));
                Plan(c, c.after, milliseconds(500));
                break;
            case Cable::Next::Nothing:
                break;
        }
    }

    FleetBench& bench_;
    std::vector<Cable>& cables_;
    std::mt19937 random_;
    Mishaps mishaps_;
};

TEST_F(FleetBench, TwelveRowsOverFourComingAndGoingStationsEndDoneOnceOrFailedWithTheReason) {
    std::vector<Cable> cables(4);
    const std::vector<std::vector<std::string>> timings = {
        {"--delivery", "burst"},
        {"--delivery", "bytes", "--pause-a", "0"},
        {"--delivery", "usb", "--gap-b", "60"},
        {"--delivery", "bytes", "--pause-a", "150"}};
    QStringList args = {WritePlan(12), "--base", kSample, "--wait"};
    for (std::size_t i = 0; i < cables.size(); ++i) {
        cables[i].link = Path(QStringLiteral("link-%1").arg(i));
        cables[i].timing = timings[i];
        args << "--port" << cables[i].link;
    }
    const unsigned seed = 20261223;
    Hands hands(*this, cables, seed, {1, 2, 3});
    std::mt19937 first(seed + 1);
    for (Cable& c : cables) {  // the first stations come at any moment
        c.next = Cable::Next::Connect;
        c.at =
            SteadyClock::now() + milliseconds(std::uniform_int_distribution<int>(0, 1500)(first));
    }
    FleetProcess fleet(args);
    hands.Follow(fleet, 150000);
    hands.Stop();
    const int status = fleet.Finish();
    const QString out = fleet.Out();
    ASSERT_EQ(hands.kills, 1) << S(out);
    ASSERT_EQ(hands.pulls, 1) << S(out);
    ASSERT_EQ(hands.again, 1) << S(out);
    EXPECT_TRUE(out.contains("this station is passed over: it holds exactly what st-")) << S(out);
    EXPECT_TRUE(out.contains("goes back to the queue")) << "the killed and the pulled: " << S(out);

    // Every row done once, or failed with its reason; the counts say so.
    const std::vector<QStringList> summary = Results(out);
    ASSERT_EQ(summary.size(), 13u) << S(out);
    const std::map<QString, std::vector<QString>> verified = MatchedVerifies();
    int done = 0;
    int failed = 0;
    for (int i = 1; i <= 12; ++i) {
        const QStringList& row = summary[static_cast<std::size_t>(i)];
        const QString label = QStringLiteral("st-%1").arg(i);
        ASSERT_EQ(row.value(0), label);
        if (row.value(1) == "done") {
            ++done;
            ASSERT_EQ(verified.count(label), 1u) << S(label);
            EXPECT_EQ(verified.at(label).size(), 1u) << S(label) << " verified once";
        } else {
            ++failed;
            EXPECT_TRUE(row.value(1).startsWith("failed: ") && row.value(1).size() > 10)
                << S(row.join('|'));
            EXPECT_EQ(verified.count(label), 0u) << S(label);
        }
    }
    EXPECT_TRUE(out.contains(QStringLiteral("12 stations: %1 done, %2 failed, 0 skipped, 0 not "
                                            "done.")
                                 .arg(done)
                                 .arg(failed)))
        << S(out);
    EXPECT_EQ(status, failed == 0 ? 0 : 1);
    EXPECT_GE(done, 10) << S(out);

    // The journal and the stations agree: each row done is held by exactly one station, and
    // a station that holds anything but what it held at first holds a row verified there.
    std::map<QString, int> holders;
    std::set<QString> verifiedImages;
    for (const auto& [label, images] : verified) {
        verifiedImages.insert(images.front());
    }
    for (const auto& [memory, initial] : initial_) {
        const QByteArray held = ReadAll(memory).left(kImageBytes);
        const QString hex = QString::fromLatin1(held.toHex().toUpper());
        if (held != initial) {
            EXPECT_EQ(verifiedImages.count(hex), 1u) << S(memory) << " holds what no verify saw";
        }
        ++holders[hex];
    }
    for (const QString& image : verifiedImages) {
        EXPECT_EQ(holders[image], 1) << S(image);
    }
    // Each line names the port it went over.
    QStringList links;
    for (const Cable& c : cables) {
        links << c.link;
    }
    for (const QJsonObject& line : JournalLines()) {
        EXPECT_TRUE(links.contains(line.value("device").toString()))
            << S(line.value("device").toString());
    }
}

TEST_F(FleetBench, OnATerminalSeveralPortsShareOneStepLineThatNeverWraps) {
    std::vector<Cable> cables(3);
    std::vector<std::string> argv = {DE4_BIN_DIR "/de4tool", "fleet", S(WritePlan(3)), "--wait"};
    for (std::size_t i = 0; i < cables.size(); ++i) {
        cables[i].link = Path(QStringLiteral("a-rather-long-name-for-link-%1").arg(i));
        Start(cables[i],
              FreshMemory(QStringLiteral("terminal-%1.dat").arg(i), static_cast<int>(i)));
        argv.insert(argv.end(), {"--port", S(cables[i].link)});
    }
    const auto [output, status] = RunOnTerminal(argv);
    EXPECT_EQ(status, 0) << output;
    const QString text = QString::fromStdString(output);
    int redrawn = 0;
    // What follows each wipe is the redrawn line, unless a line of its own ends there.
    for (const QString& piece : text.split(QStringLiteral("\r\x1b[K"))) {
        if (!piece.isEmpty() && !piece.contains('\n')) {
            ++redrawn;
            EXPECT_LE(piece.size(), 79) << S(piece);
        }
    }
    EXPECT_GT(redrawn, 3) << output;
    EXPECT_TRUE(text.contains(" | ")) << "one part for each port: " << output;
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("[%1/3] st-%1 on ").arg(i))) << output;
    }
    for (Cable& c : cables) {
        c.station.Stop();
    }
}

// ---- Ctrl-C and SIGTERM. ----

struct StopSignal {
    const char* name;
    int signal;
};

class FleetStop : public FleetBench, public ::testing::WithParamInterface<StopSignal> {
  protected:
    // Two cables with a station on each; the plan's four rows.
    QStringList TwoCables(std::vector<Cable>& cables, const QString& round) {
        QStringList args = {Path("plan.csv"), "--base", kSample, "--wait"};
        for (std::size_t i = 0; i < cables.size(); ++i) {
            cables[i].link = Path(QStringLiteral("link-%1").arg(i));
            cables[i].timing = {"--delivery", i == 0 ? "bytes" : "usb"};
            Start(cables[i], FreshMemory(QStringLiteral("%1-%2.dat").arg(round).arg(i),
                                         static_cast<int>(i) + 1));
            args << "--port" << cables[i].link;
        }
        return args;
    }
};

TEST_P(FleetStop, EndsWithTheStationsUnderWayDoneOrUntouchedAndResumeDoesTheRest) {
    WritePlan(4);
    {
        std::vector<Cable> cables(2);
        FleetProcess fleet(TwoCables(cables, "first"));
        ASSERT_TRUE(fleet.WaitFor(": programming")) << S(fleet.Out());
        ::kill(static_cast<pid_t>(fleet.Pid()), GetParam().signal);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(fleet.Finish(10000), 1) << S(fleet.Out()) << S(fleet.Err());
        EXPECT_LT(timer.elapsed(), 5000) << "the exchanges under way end, and nothing more";
        const QString out = fleet.Out();
        EXPECT_TRUE(
            out.contains("Stopping: no new station is taken; the stations under way are "
                         "finished."))
            << S(out);
        const std::vector<QStringList> summary = Results(out);
        ASSERT_EQ(summary.size(), 5u) << S(out);
        int done = 0;
        for (std::size_t i = 1; i < summary.size(); ++i) {
            if (summary[i].value(1) == "done") {
                ++done;
            } else {
                EXPECT_EQ(summary[i].value(1), "not done (the run was stopped)") << S(out);
            }
        }
        EXPECT_GE(done, 1) << "the station being written was finished";
        EXPECT_LE(done, 2);
        // Each station holds what its row's verify saw, or what it held before.
        const auto verified = MatchedVerifies();
        EXPECT_EQ(static_cast<int>(verified.size()), done);
        EXPECT_EQ(Lines("program").size(), verified.size()) << "every programming was verified";
        for (Cable& c : cables) {
            c.station.Stop();
            const QByteArray held = ReadAll(c.memory).left(kImageBytes);
            bool known = held == initial_[c.memory];
            for (const auto& [label, images] : verified) {
                known = known || QString::fromLatin1(held.toHex().toUpper()) == images.front();
            }
            EXPECT_TRUE(known) << S(c.memory);
        }
    }
    std::vector<Cable> cables(2);
    FleetProcess resumed(TwoCables(cables, "second") << "--resume");
    Hands hands(*this, cables, 7);
    hands.Follow(resumed, 60000);
    hands.Stop();
    EXPECT_EQ(resumed.Finish(), 0) << S(resumed.Out());
    EXPECT_TRUE(resumed.Out().contains(": done before, as the journal shows")) << S(resumed.Out());
    const auto verified = MatchedVerifies();
    EXPECT_EQ(verified.size(), 4u);
    for (const auto& [label, images] : verified) {
        EXPECT_EQ(images.size(), 1u) << S(label) << " programmed once over both runs";
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, FleetStop,
                         ::testing::Values(StopSignal{"Sigterm", SIGTERM},
                                           StopSignal{"Sigint", SIGINT}),
                         test::RowName());

TEST_F(FleetBench, CtrlCAtAPromptEndsTheRunAtOnceWithItsSummary) {
    FleetProcess fleet({WritePlan(2), "--port", Path("none"), "--port", Path("nothing")});
    ASSERT_TRUE(fleet.WaitFor("connect the station and press Enter")) << S(fleet.Out());
    ::kill(static_cast<pid_t>(fleet.Pid()), SIGINT);
    QElapsedTimer timer;
    timer.start();
    // Standard input stays open: its end would answer the prompt as q does.
    EXPECT_TRUE(fleet.WaitFor("\nSummary:\n", 5000)) << S(fleet.Out());
    EXPECT_EQ(fleet.Finish(5000), 1) << S(fleet.Out());
    EXPECT_LT(timer.elapsed(), 2000);
    const std::vector<QStringList> summary = Results(fleet.Out());
    ASSERT_EQ(summary.size(), 3u) << S(fleet.Out());
    EXPECT_EQ(summary[1].value(1), "not done (the run was stopped)");
    EXPECT_EQ(summary[2].value(1), "not done (the run was stopped)");
    EXPECT_TRUE(JournalLines().empty());
}

// ---- A dry run. ----

TEST_F(FleetBench, ADryRunPlaysThePlanOnStationsOfItsOwnAndTouchesNoPort) {
    // A station on the port given: it must hear nothing.
    const QString link = StartStation(sample_, {"--trace"});
    const ToolRun run = RunTool({"fleet", WritePlan(5), "--base", kSample, "--port", link, "--port",
                                 Path("elsewhere"), "--dry-run", "--unique", "password"});
    EXPECT_EQ(run.exitCode, 0) << S(run.out) << S(run.err);
    EXPECT_TRUE(run.out.contains("Each row against the base sheet:\n")) << S(run.out);
    // st-1: squelch 1, password 410001, power 4, over the sample's 3, 250417 and 5.
    EXPECT_TRUE(
        run.out.contains("  [1/5] st-1 (line 2): squelch 3→1, power 5→4, password "
                         "changed\n"))
        << S(run.out);
    EXPECT_TRUE(run.out.contains("  [2/5] st-2 (line 3): squelch 3→2, password changed\n"))
        << "the sample's power 5 is no change: " << S(run.out);
    EXPECT_TRUE(run.out.contains("done (a dry run: nothing was written to a port or journalled)"));
    EXPECT_TRUE(run.out.contains("5 stations: 5 done, 0 failed, 0 skipped, 0 not done."));
    EXPECT_TRUE(
        run.out.contains("Expected time: 5 stations over 2 ports, 3 a port: 5.37 s at the "
                         "stations (3 x the floor of 1.79 s)"))
        << S(run.out);
    EXPECT_FALSE(QFile::exists(Journal())) << "nothing journalled";
    station_.Stop();
    EXPECT_EQ(ReadAll(Path("memory.dat")), sample_);
    EXPECT_FALSE(QString::fromUtf8(ReadAll(Path("station.log"))).contains(" ms in "))
        << "the station heard nothing";
}

// A dry run's stations hold the base; that the journal saw the base verified under
// another label says nothing of them, and the run ends with every row done.
TEST_F(FleetBench, ADryRunEndsWhenTheJournalVerifiedTheBaseUnderAnotherLabel) {
    const QString link = StartStation(sample_, {});
    const ToolRun programmed = RunTool({"program", kSample, "--port", link, "--label", "other"});
    ASSERT_EQ(programmed.exitCode, 0) << S(programmed.err);
    station_.Stop();
    QProcess dry;
    dry.start(QStringLiteral(DE4_BIN_DIR "/de4tool"),
              {"fleet", WritePlan(2), "--base", kSample, "--dry-run"});
    ASSERT_TRUE(dry.waitForFinished(20000)) << "the dry run did not end";
    const QString out = QString::fromUtf8(dry.readAllStandardOutput());
    EXPECT_EQ(dry.exitCode(), 0) << S(out);
    EXPECT_TRUE(out.contains("2 stations: 2 done, 0 failed, 0 skipped, 0 not done.")) << S(out);
}

TEST_F(FleetBench, ADryRunFailsAPlanThatRepeatsAPasswordWithItsLineAndColumn) {
    WriteAll(Path("plan.csv"), "label,password\r\na,111111\r\nb,222222\r\nc,111111\r\n");
    const ToolRun run = RunTool(
        {"fleet", Path("plan.csv"), "--dry-run", "--unique", "password", "--base", kSample});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        run.err.contains("plan.csv: line 4, column 2 (password): the password is that of "
                         "line 2 already, and --unique password forbids it"))
        << S(run.err);
    EXPECT_TRUE(run.err.contains("no station was touched"));
    EXPECT_FALSE(run.out.contains("Each row")) << S(run.out);
    const ToolRun key = RunTool({"fleet", Path("plan.csv"), "--dry-run", "--unique", "colour"});
    EXPECT_EQ(key.exitCode, 2);
    EXPECT_TRUE(key.err.contains("--unique: 'colour' is no field key")) << S(key.err);
}

// ---- The printed report. ----

TEST_F(FleetBench, TheReportHasARowForEachStationAndACardForEachDone) {
    std::vector<Cable> cables(3);
    QStringList args = {WritePlan(3), "--base", kSample, "--wait", "--report", Path("run.pdf")};
    for (std::size_t i = 0; i < cables.size(); ++i) {
        cables[i].link = Path(QStringLiteral("link-%1").arg(i));
        if (i == 1) {  // takes the image, answers 0xE8 with another byte
            cables[i].timing = {"--fault", "wrong-echo", "--fault-on", "E8"};
        }
        Start(cables[i], FreshMemory(QStringLiteral("report-%1.dat").arg(i), static_cast<int>(i)));
        args << "--port" << cables[i].link;
    }
    FleetProcess fleet(args);
    EXPECT_EQ(fleet.Finish(30000), 1) << S(fleet.Out()) << S(fleet.Err());
    EXPECT_TRUE(fleet.Out().contains("Report written to " + Path("run.pdf") + " (3 pages)."))
        << S(fleet.Out());
    const QString text = Flattened(PdfText(Path("run.pdf")));
    EXPECT_TRUE(text.contains("ЗВІТ ПРО ПРОГРАМУВАННЯ СТАНЦІЙ")) << S(text);
    for (const char* label : {"st-1", "st-2", "st-3"}) {
        EXPECT_TRUE(text.contains(label)) << label;
    }
    EXPECT_TRUE(text.contains("Невірна квитанція!")) << S(text);
    EXPECT_EQ(text.count("КАРТКА РАДІОСТАНЦІЇ"), 2) << "a card for each station done";
    for (std::size_t i = 0; i < cables.size(); ++i) {
        cables[i].station.Stop();
        if (i == 1) {
            continue;
        }
        const QJsonObject shown = ParseJson(RunTool({"show", "--json", cables[i].memory}));
        const QString prefix = shown.value("masked_sha256").toString().left(8);
        EXPECT_GE(text.count(prefix), 2)
            << "on the summary and on the card of " << S(cables[i].memory);
    }
}

TEST_F(FleetBench, AReportOverAnInputIsRefusedBeforeAnyStationIsTouched) {
    const QString plan = WritePlan(1);
    const ToolRun run = RunTool({"fleet", plan, "--port", Path("none"), "--report", plan});
    EXPECT_EQ(run.exitCode, 2) << S(run.err);
    EXPECT_TRUE(run.err.contains("--report")) << S(run.err);
    EXPECT_TRUE(JournalLines().empty());
    const ToolRun dry = RunTool({"fleet", plan, "--dry-run", "--report", Path("r.pdf")});
    EXPECT_EQ(dry.exitCode, 2);
    EXPECT_FALSE(QFile::exists(Path("r.pdf")));
}

// Each port has a trace of its own, numbered before the extension; none may be written over
// an input, and a dry run, on no real port, has none.
TEST_F(FleetBench, EachPortsTraceIsNumberedAndNeverWrittenOverAnInput) {
    const QString plan = WritePlan(2);
    ASSERT_TRUE(QFile::copy(kSample, Path("t-2.dat")));
    const ToolRun run = RunTool({"fleet", plan, "--port", Path("none"), "--port", Path("nothing"),
                                 "--base", Path("t-2.dat"), "--trace-file", Path("t.dat")});
    EXPECT_EQ(run.exitCode, 2) << S(run.err);
    EXPECT_TRUE(
        run.err.contains("--trace-file (" + Path("t-2.dat") + ") is the same file as --base"))
        << S(run.err);
    EXPECT_FALSE(QFile::exists(Path("t-1.dat")));
    EXPECT_TRUE(JournalLines().empty());
    const ToolRun dry = RunTool({"fleet", plan, "--dry-run", "--trace-file", Path("t.jsonl")});
    EXPECT_EQ(dry.exitCode, 2);
    EXPECT_TRUE(dry.err.contains("not --dry-run")) << S(dry.err);
    EXPECT_FALSE(QFile::exists(Path("t.jsonl")));
}

}  // namespace
}  // namespace de4
