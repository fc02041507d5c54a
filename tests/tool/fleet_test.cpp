// `de4tool fleet` against virtual stations on real ptys, swapped on one link as a
// technician swaps the cable: each station ends up holding the base sheet with its row
// applied, what it held before is in the backups, and the journal names it by its label.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cctype>
#include <memory>
#include <thread>

#include "image/ParamImage.h"
#include "sheet/SheetTesting.h"
#include "support/TerminalRun.h"
#include "support/TraceReplay.h"
#include "tool/FleetProcess.h"
#include "tool/RecordsFixture.h"

namespace de4 {
namespace {

using namespace test;

// A record's image, less the band byte after it.
constexpr qsizetype kImageBytes = kImageSize;
// Where the image holds the fields the plans below change, from the layout.
constexpr std::size_t kChannel1Rx = OffsetOf("Channels[1].RxCode");
// Offsets come from the layout, so the expected bytes follow the fields if the layout moves. The
// values written at them further down are raw bytes, not the units a plan's cells use.
constexpr std::size_t kSquelch = OffsetOf("SquelchLevel");
constexpr std::size_t kPower = OffsetOf("PowerLevel");
constexpr std::size_t kOkNumber = OffsetOf("OkNumber");
// The password's digits, two to a byte: the last two, the middle two, the first two.
constexpr std::size_t kPasswordDigits56 = OffsetOf("Password[5..6]");
constexpr std::size_t kPasswordDigits34 = OffsetOf("Password[3..4]");
constexpr std::size_t kPasswordDigits12 = OffsetOf("Password[1..2]");

// Five stations: what each row changes in the sample, and what each held before.
struct Row {
    // The label goes into the plan as UTF-8. The prefixes the tests wait for and the backup
    // filters spell it out again as st-1 to st-5, so a label changed here has to be changed there
    // too.
    QString label;
    QString cells;  // squelch,password,ch1_rx,tx_tone_2100
    // Makes in a record's bytes, by hand, the change that the cells ask of the tool. The two are
    // written separately on purpose: a wrong conversion in the tool then shows as a difference. It
    // leaves the checksums to Expected().
    std::function<void(QByteArray&)> change;
};

// The code counts stations from 0 and the tool's output counts from 1: station 0 is the row st-1
// and keeps its memory in memory-0.dat. There is one station_ on one link, so a test disconnects a
// station before it connects the next.
class Fleet : public RecordsTest {
  protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // An empty cell keeps the base's value, which is why st-3, with four empty cells, has a
        // change that does nothing. A row with some cells empty checks that its other fields stay
        // as the sample has them.
        rows_ = {
            {"st-1", "1,111111,,",
             [](QByteArray& b) {
                 b[kSquelch] = 1;
                 // Each byte holds two digits of the password as its two hex digits, so 111111
                 // gives 0x11 three times.
                 b[kPasswordDigits56] = b[kPasswordDigits34] = b[kPasswordDigits12] = 0x11;
             }},
            {"st-2", "2,,151725,",
             [](QByteArray& b) {
                 b[kSquelch] = 2;
                 // A receive code counts up from the lowest frequency the plan accepts, 151725, so
                 // that frequency is code 0. It is also a value that could be mistaken for an
                 // empty cell.
                 b[kChannel1Rx] = 0;
             }},
            {"st-3", ",,,", [](QByteArray&) {}},
            {"st-4", ",000001,,",
             [](QByteArray& b) {
                 // 000001 splits into 00, 00 and 01, and the last pair goes into the byte for
                 // digits 5 and 6. The leading zeros must survive the plan: the cell is six
                 // digits, not the number 1.
                 b[kPasswordDigits56] = 0x01;
                 b[kPasswordDigits34] = b[kPasswordDigits12] = 0;
             }},
            {"st-5", "7,,,0",
             [](QByteArray& b) {
                 b[kSquelch] = 7;
                 // The whole mask byte is set, not one bit cleared, so 0x02 is right only for the
                 // mask this sample has. Another sample would need another value here.
                 b[kOffsetTxToneMask] = 0x02;
             }},
        };
    }

    // Writes the first count rows and returns the path. Count may be 0 to 5 and is not checked
    // against rows_. The file is plan.csv each time, so a second call in a test replaces the plan;
    // with the same count it writes the same bytes.
    QString WritePlan(int count) {
        QByteArray text =
            "# the second company's stations\r\nlabel,squelch,password,ch1_rx,tx_tone_2100\r\n";
        // The label, a comma and the cells make one line: st-2 becomes "st-2,2,,151725,". The
        // cells carry three commas for the four columns after the label.
        for (int i = 0; i < count; ++i) {
            text += rows_[static_cast<std::size_t>(i)].label.toUtf8() + ',' +
                    rows_[static_cast<std::size_t>(i)].cells.toUtf8() + "\r\n";
        }
        WriteAll(Path("plan.csv"), text);
        return Path("plan.csv");
    }

    // The sample with row i applied: what station i holds after the run.
    QByteArray Expected(int i) const {
        // The change comes before the checksums, as they cover the changed bytes. The result is
        // cut to the image, so whatever is compared with it has to be cut with left(kImageBytes)
        // as well: a memory file has the band byte after the image.
        QByteArray bytes = sample_;
        rows_[static_cast<std::size_t>(i)].change(bytes);
        return WithChecksums(bytes).left(kImageBytes);
    }
    // What station i held before: the sample with another power level.
    QByteArray Earlier(int i) const {
        // The power level is the station's index, so no two stations start with the same image and
        // a backup filed under the wrong label is noticed. Unlike Expected(), this keeps the band
        // byte, because it is written out as a station's whole memory.
        QByteArray bytes = sample_;
        bytes[kPower] = static_cast<char>(i);
        return WithChecksums(bytes);
    }
    // The file outlives the station's process, so a test can read it after Disconnect() and
    // Reconnect() can start from it.
    QString Memory(int i) const { return Path(QStringLiteral("memory-%1.dat").arg(i)); }

    // Station i on the one link, as if its cable had just been plugged in.
    void Connect(int i, std::vector<std::string> extra = {}) {
        // Overwrites whatever the station was left with. To present a station that has been
        // programmed already, use Reconnect(), or the tool will find the earlier image in it.
        WriteAll(Memory(i), Earlier(i));
        Reconnect(i, std::move(extra));
    }
    // Station i again, holding what it was left with.
    void Reconnect(int i, std::vector<std::string> extra = {}) {
        // The link's path is the same for every station, as one cable would be; the memory and the
        // log are the station's own. Extra options come after --memory and set the delivery, the
        // timing or a fault.
        std::vector<std::string> options = {"--memory", S(Memory(i))};
        options.insert(options.end(), extra.begin(), extra.end());
        std::string error;
        // A failed ASSERT in a helper returns from the helper only. The test goes on without a
        // station and then fails at its next wait, so look for the first failure in the output.
        ASSERT_TRUE(station_.Start(DE4_BIN_DIR "/de4tool", S(Path("station")), options,
                                   S(Path(QStringLiteral("station-%1.log").arg(i))), error))
            << error;
    }
    void Disconnect() { station_.Stop(); }

    // Keeps the journal's order, so entry i belongs to the i-th exchange of that kind. A line
    // without the "exchange" field reads as an empty string and is not taken for a named kind.
    std::vector<QJsonObject> Lines(const QString& exchange) const {
        std::vector<QJsonObject> found;
        for (const QJsonObject& line : JournalLines()) {
            if (line.value("exchange").toString() == exchange) {
                found.push_back(line);
            }
        }
        return found;
    }

    // A folder that does not exist gives an empty list, so a run that made no backup fails on the
    // count.
    QStringList Backups() const {
        return QDir(Path("journal/backups")).entryList(QDir::Files, QDir::Name);
    }

    // Filled anew for each test by SetUp(). The index is the station's number in Connect(),
    // Expected() and Earlier().
    std::vector<Row> rows_;
};

TEST_F(Fleet, FiveStationsWithWaitEachHoldTheBaseWithItsRow) {
    // The five stations cover three ways for bytes to arrive, and the way changes from each
    // station to the next, so nothing the tool adapts to on one station may be carried over to the
    // next.
    const std::vector<std::string> deliveries[] = {{"--delivery", "burst"},
                                                   {"--delivery", "bytes"},
                                                   {"--delivery", "usb"},
                                                   {"--delivery", "bytes"},
                                                   {"--delivery", "burst"}};
    // With --wait nothing is typed in this test: the tool has to notice by itself that a station
    // has come and that it has gone.
    FleetProcess fleet({WritePlan(5), "--port", Path("station"), "--base", kSample, "--wait"});
    for (int i = 0; i < 5; ++i) {
        // arg() replaces both places marked %1, so i = 1 gives "[2/5] st-2: ".
        const QString prefix = QStringLiteral("[%1/5] st-%1: ").arg(i + 1);
        ASSERT_TRUE(fleet.WaitFor(prefix + "connect the station")) << S(fleet.Out());
        // The delay grows from 0 ms for the first station to 1200 ms for the fifth, so the
        // stations do not all arrive at the same point of the tool's polling.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 * i));  // any time later
        Connect(i, deliveries[i]);
        ASSERT_TRUE(fleet.WaitFor(prefix + "done")) << S(fleet.Out());
        if (i == 0) {
            // The cable stays on the first station: the next row waits for it to go.
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            EXPECT_FALSE(fleet.Out().contains("[2/5] st-2: the station answers")) << S(fleet.Out());
            EXPECT_EQ(ReadAll(Memory(0)).left(kImageBytes).toHex(), Expected(0).toHex());
        }
        Disconnect();
        // Read again after the station has stopped: nothing may have been written between "done"
        // and the unplugging.
        EXPECT_EQ(ReadAll(Memory(i)).left(kImageBytes).toHex(), Expected(i).toHex())
            << "station " << i + 1;
    }
    EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out()) << S(fleet.Err());
    const std::vector<QStringList> summary = Results(fleet.Out());
    // Six entries for five stations: the first is the table's heading, so station i is found at i
    // + 1. The other tests count their summaries the same way.
    ASSERT_EQ(summary.size(), 6u) << S(fleet.Out());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(summary[static_cast<std::size_t>(i) + 1],
                  QStringList({rows_[static_cast<std::size_t>(i)].label, "done"}));
    }
    EXPECT_TRUE(fleet.Out().contains("5 stations: 5 done, 0 failed, 0 skipped, 0 not done."));
    EXPECT_FALSE(fleet.Out().contains('\r') || fleet.Out().contains('\x1b'))
        << "plain lines when standard output is no terminal: " << S(fleet.Out());

    const std::vector<QJsonObject> programmed = Lines("program");
    ASSERT_EQ(programmed.size(), 5u);
    const std::vector<QJsonObject> verified = Lines("verify");
    ASSERT_EQ(verified.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(programmed[at].value("label").toString(), rows_[at].label);
        // The journal keeps the image as upper-case hex without the band byte, hence toUpper()
        // here and nowhere else.
        EXPECT_EQ(programmed[at].value("image").toString(),
                  QString::fromLatin1(Expected(i).toHex().toUpper()));
        EXPECT_EQ(verified[at].value("label").toString(), rows_[at].label);
        EXPECT_TRUE(verified[at].value("matches").toBool());
    }
    const QStringList backups = Backups();
    ASSERT_EQ(backups.size(), 5u) << S(backups.join(' '));
    for (int i = 0; i < 5; ++i) {
        // The names are searched by their ending, since what stands before the label is not fixed
        // here. value(0) gives an empty string when nothing matches, where an index would be out
        // of range.
        const QString name = backups.filter(QStringLiteral("-st-%1.dat").arg(i + 1)).value(0);
        ASSERT_FALSE(name.isEmpty()) << i;
        EXPECT_EQ(ReadAll(Path("journal/backups/" + name)).left(kImageBytes).toHex(),
                  Earlier(i).left(kImageBytes).toHex())
            << "what station " << i + 1 << " held before";
    }
}

// --trace-file records the port's whole wire, every station on it; the trace played back
// stands for those stations: the same plan run against it ends the same.
TEST_F(Fleet, AWireTraceOfTheRunPlaysBackAsItsStations) {
    const QString trace = Path("fleet.jsonl");
    // Runs the two-row plan on the given port and returns its output. With first at 0 or more it
    // plugs in virtual stations from that number on; with -1 it plugs in none, as the replay
    // answers on the link by itself. The checks are EXPECT, not ASSERT, because a fatal check
    // cannot be used in a function that returns a value.
    const auto runPlan = [this](const QString& port, const QStringList& extra, int first) {
        FleetProcess fleet(QStringList{WritePlan(2), "--port", port, "--base", kSample} + extra);
        for (int i = 0; i < 2; ++i) {
            const QString prefix = QStringLiteral("[%1/2] st-%1: ").arg(i + 1);
            EXPECT_TRUE(fleet.WaitFor(prefix + "connect")) << S(fleet.Out());
            if (first >= 0) {
                Connect(first + i);
            }
            // An empty line is a bare Enter. Without --wait the tool looks at the port only then,
            // so the station has to be connected first.
            fleet.Type("");
            EXPECT_TRUE(fleet.WaitFor(prefix + "done")) << S(fleet.Out());
            if (first >= 0) {
                Disconnect();
            }
        }
        EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out()) << S(fleet.Err());
        return fleet.Out();
    };
    // The image is compared byte for byte below, and st-1's row sets the password, so the trace
    // must keep the digits: --trace-secrets asks for that, and passwordKept confirms it.
    runPlan(Path("station"), {"--trace-file", trace, "--trace-secrets"}, 0);
    std::string error;
    const std::optional<Trace> read = TraceAt(trace, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->header.command, "fleet");
    EXPECT_TRUE(read->header.passwordKept);
    const std::vector<TraceExchange> exchanges = ExchangesOf(*read);
    // Three exchanges for each of two stations. Index 0 is the first station's read-out, index 1
    // its programming and index 2 its read-back.
    ASSERT_EQ(exchanges.size(), 6u) << "each station read, programmed and read back";
    EXPECT_TRUE(exchanges[1].program);
    const TParamImage written = exchanges[1].Image();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(written.bytes.data()), kImageBytes).toHex(),
              Expected(0).toHex());

    TraceReplay replay(DE4_BIN_DIR "/de4tool", trace, dir_.path());
    ASSERT_TRUE(replay.Start(error)) << error;
    // The plan has to be the same one: the replay can answer only what was recorded, so another
    // image would not match the trace.
    const QString out = runPlan(replay.Link(), {}, -1);
    EXPECT_EQ(replay.Finish(), "");
    EXPECT_TRUE(out.contains("2 stations: 2 done, 0 failed, 0 skipped, 0 not done.")) << S(out);
}

TEST_F(Fleet, APlanWithABadRowTouchesNoStation) {
    WriteAll(Path("plan.csv"),
             "label;squelch;colour;ch2_tx\r\n"
             "st-1;3;;151825\r\n"
             "st-2;9;;151830\r\n"
             "\r\n"
             "st-1;;;\r\n"
             ";1;;\r\n");
    // A station is on the link, ready to answer, so that an untouched memory and an empty journal
    // prove the tool held back and not that there was nothing to reach.
    Connect(0);
    const ToolRun run =
        RunTool({"fleet", Path("plan.csv"), "--port", Path("station"), "--base", kSample});
    EXPECT_EQ(run.exitCode, 1);
    for (const char* error :
         {"line 1, column 3 (colour): unknown column",
          "line 3, column 2 (squelch): '9' is outside 0..7",
          "line 3, column 4 (ch2_tx): '151830' is outside 151725..155975",
          "line 5, column 1 (label): 'st-1' is the label of line 2 already",
          "line 6, column 1 (label): the station has no label", "no station was touched"}) {
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(error))) << error << "\n" << S(run.err);
    }
    EXPECT_FALSE(run.out.contains("connect the station")) << S(run.out);
    EXPECT_EQ(ReadAll(Memory(0)), Earlier(0));
    EXPECT_TRUE(JournalLines().empty()) << "not even a read-out";

    WriteAll(Path("nolabel.csv"), "squelch\r\n3\r\n");
    const ToolRun noLabel = RunTool({"fleet", Path("nolabel.csv"), "--port", Path("station")});
    EXPECT_EQ(noLabel.exitCode, 1);
    EXPECT_TRUE(noLabel.err.contains("line 1: the plan has no column \"label\"")) << S(noLabel.err);
}

TEST_F(Fleet, TheSamplePlanProgramsItsStations) {
    // This runs the plan in the examples folder, not one written by the test. The labels and the
    // last row's values are repeated here, so a change to that file needs a change here.
    FleetProcess fleet(
        {DE4_SOURCE_DIR "/examples/plan.csv", "--port", Path("station"), "--base", kSample});
    const char* const labels[] = {"post-1", "post-2", "post-3", "relay"};
    for (int i = 0; i < 4; ++i) {
        const QString prefix = QStringLiteral("[%1/4] %2: ").arg(i + 1).arg(labels[i]);
        ASSERT_TRUE(fleet.WaitFor(prefix + "connect")) << S(fleet.Out());
        Connect(i);
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor(prefix + "done")) << S(fleet.Out());
        Disconnect();
    }
    EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out()) << S(fleet.Err());
    EXPECT_TRUE(fleet.Out().contains("4 stations: 4 done, 0 failed, 0 skipped, 0 not done."));
    // The last row: the password 310199 and no "OK" number.
    QByteArray relay = sample_;
    // The pairs of 310199 are 31, 01 and 99, written as hex digits: 0x31, 0x01, 0x99. The last is
    // above 127, which a signed char cannot hold, hence its cast.
    relay[kPasswordDigits12] = 0x31;
    relay[kPasswordDigits34] = 0x01;
    relay[kPasswordDigits56] = static_cast<char>(0x99);
    relay[kOkNumber] = 0;
    EXPECT_EQ(ReadAll(Memory(3)).left(kImageBytes).toHex(),
              WithChecksums(relay).left(kImageBytes).toHex());
}

TEST_F(Fleet, AStationThatFailsLeavesTheOthersDoneAndTheRunFailed) {
    // The fault is given to the middle station, so the test shows both that an earlier success
    // stands and that the run goes on to the row after the failure.
    FleetProcess fleet({WritePlan(3), "--port", Path("station"), "--base", kSample});
    for (int i = 0; i < 3; ++i) {
        const QString prefix = QStringLiteral("[%1/3] st-%1: ").arg(i + 1);
        ASSERT_TRUE(fleet.WaitFor(prefix + "connect the station and press Enter"))
            << S(fleet.Out());
        // The second station takes the image but answers 0xE8 with another byte.
        Connect(i, i == 1 ? std::vector<std::string>{"--fault", "wrong-echo", "--fault-on", "E8"}
                          : std::vector<std::string>{});
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor(prefix + (i == 1 ? "failed" : "done"))) << S(fleet.Out());
        Disconnect();
    }
    // One failed station is enough for exit code 1, although the other two are done.
    EXPECT_EQ(fleet.Finish(), 1);
    const std::vector<QStringList> summary = Results(fleet.Out());
    ASSERT_EQ(summary.size(), 4u) << S(fleet.Out());
    EXPECT_EQ(summary[1], QStringList({"st-1", "done"}));
    EXPECT_EQ(summary[2], QStringList({"st-2", "failed: Невірна квитанція!"}));
    EXPECT_EQ(summary[3], QStringList({"st-3", "done"}));
    EXPECT_TRUE(fleet.Out().contains("3 stations: 2 done, 1 failed, 0 skipped, 0 not done."));
    // Only the stations reported done are compared. The failed one promises nothing about what it
    // holds, so its memory is left out.
    EXPECT_EQ(ReadAll(Memory(0)).left(kImageBytes).toHex(), Expected(0).toHex());
    EXPECT_EQ(ReadAll(Memory(2)).left(kImageBytes).toHex(), Expected(2).toHex());
    const std::vector<QJsonObject> programmed = Lines("program");
    // A failed programming is in the journal as well, with its outcome and its label. That is why
    // there are three lines and the failed one is at index 1.
    ASSERT_EQ(programmed.size(), 3u);
    EXPECT_EQ(programmed[1].value("outcome").toString(), "wrong-acknowledge");
    EXPECT_EQ(programmed[1].value("label").toString(), "st-2");
}

TEST_F(Fleet, ResumePassesOverWhatTheJournalShowsDone) {
    const QString plan = WritePlan(3);
    Connect(0);
    {
        // The block ends this process before the resumed one starts, so the two never share the
        // port or the journal.
        FleetProcess fleet({plan, "--port", Path("station"), "--base", kSample});
        ASSERT_TRUE(fleet.WaitFor("[1/3] st-1: connect"));
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor("[2/3] st-2: connect")) << S(fleet.Out());
        // Ending the run at the second row's prompt leaves that row and the one after it not done,
        // which makes the exit code 1 even though nothing failed.
        fleet.Type("q");
        EXPECT_EQ(fleet.Finish(), 1);
        const std::vector<QStringList> summary = Results(fleet.Out());
        ASSERT_EQ(summary.size(), 4u) << S(fleet.Out());
        EXPECT_EQ(summary[1], QStringList({"st-1", "done"}));
        EXPECT_EQ(summary[2], QStringList({"st-2", "not done (the run was ended)"}));
        EXPECT_EQ(summary[3], QStringList({"st-3", "not done (the run was ended)"}));
    }
    Disconnect();
    // Kept from before the resumed run, to be edited and written back for the third run.
    QByteArray text = ReadAll(plan);
    FleetProcess again({plan, "--port", Path("station"), "--base", kSample, "--resume"});
    ASSERT_TRUE(again.WaitFor("[1/3] st-1: done before, as the journal shows"));
    ASSERT_TRUE(again.WaitFor("[2/3] st-2: connect")) << S(again.Out());
    again.Type("s");
    ASSERT_TRUE(again.WaitFor("[3/3] st-3: connect")) << S(again.Out());
    Connect(2);
    again.Type("");
    ASSERT_TRUE(again.WaitFor("[3/3] st-3: done")) << S(again.Out());
    // A skipped station counts against the run just as one not done does: the code is 0 only when
    // each row is done, now or before.
    EXPECT_EQ(again.Finish(), 1);
    const std::vector<QStringList> summary = Results(again.Out());
    ASSERT_EQ(summary.size(), 4u) << S(again.Out());
    EXPECT_EQ(summary[1], QStringList({"st-1", "done (before, by the journal)"}));
    EXPECT_EQ(summary[2], QStringList({"st-2", "skipped"}));
    EXPECT_EQ(summary[3], QStringList({"st-3", "done"}));
    QStringList labels;
    for (const QJsonObject& line : Lines("program")) {
        labels << line.value("label").toString();
    }
    EXPECT_EQ(labels, QStringList({"st-1", "st-3"})) << "st-1 is not programmed again";

    // With the third row's image changed, the journal no longer shows it done.
    text.replace("st-3,,,,", "st-3,4,,,");
    // The line for st-3 is its label and four commas. The 4 put after the first comma falls in the
    // squelch column, so the row's image differs from the one the journal has as verified.
    WriteAll(plan, text);
    FleetProcess changed({plan, "--port", Path("station"), "--base", kSample, "--resume"});
    ASSERT_TRUE(changed.WaitFor("[2/3] st-2: connect")) << S(changed.Out());
    changed.Type("q");
    EXPECT_EQ(changed.Finish(), 1);
    EXPECT_TRUE(changed.Out().contains("[1/3] st-1: done before")) << S(changed.Out());
    EXPECT_FALSE(changed.Out().contains("[3/3] st-3: done before")) << S(changed.Out());
}

TEST_F(Fleet, OnATerminalTheStepIsOneRedrawnLine) {
    Connect(0);
    WriteAll(Path("one.csv"), "label,squelch\r\nst-1,1\r\n");
    const auto [output, status] =
        RunOnTerminal({DE4_BIN_DIR "/de4tool", "fleet", S(Path("one.csv")), "--port",
                       S(Path("station")), "--wait"});
    EXPECT_EQ(status, 0) << output;
    // A carriage return goes back to the start of the line, and ESC [ K erases from there to its
    // end. Without the erasing, a short step would leave the tail of a longer one on the screen.
    const std::string wipe = "\r\x1b[K";
    const std::string redraw = wipe + "[1/1] st-1: ";
    for (const char* step :
         {"connect the station; waiting for it to answer", "reading and backing up",
          "programming (writing block A)", "reading back (waiting for block A)"}) {
        EXPECT_NE(output.find(redraw + step), std::string::npos) << step << "\n" << output;
    }
    // The steps never end a line: only the lines of results and the summary do.
    const std::size_t done = output.find("[1/1] st-1: done; what it held is kept in ");
    ASSERT_NE(done, std::string::npos) << output;
    // The position is unsigned: without this check the subtraction below could wrap round to a
    // huge offset when the text stands too near the start.
    ASSERT_GE(done, wipe.size());
    EXPECT_EQ(output.substr(done - wipe.size(), wipe.size()), wipe) << "the step is wiped first";
    std::size_t lines = 0;
    // Only '\n' is counted. The terminal sends a carriage return before it, and redrawn steps
    // carry carriage returns too, so counting those would give a wrong number.
    for (std::size_t at = output.find('\n'); at != std::string::npos;
         at = output.find('\n', at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 10u) << "answers, done, a blank, Summary:, two rows, the count, three "
                             "lines of figures: "
                          << output;
}

// ---- --resume: only each label's latest programming and its verify count. ----

// What happens to st-1 after a fleet run has programmed and verified it, before the
// run is resumed: a command of its own with --label st-1.
struct LaterLine {
    const char* name;
    // True goes through Connect(), which puts the earlier memory back; false goes through
    // Reconnect(), which leaves st-1's verified image in the station.
    bool fresh;                        // the station holds its earlier memory again
    std::vector<std::string> station;  // its options
    const char* command;               // "program" with st-1's own sheet, "other", "read"
    // Whether --resume may still pass over st-1 after this command. It also decides the exit code
    // expected of the resumed run.
    bool stillDone;
};

class FleetResume : public Fleet, public ::testing::WithParamInterface<LaterLine> {};

TEST_P(FleetResume, PassesOverALabelOnlyWhileItsLatestProgrammingStandsVerified) {
    const LaterLine& later = GetParam();
    const QString plan = WritePlan(1);
    Connect(0);
    {
        FleetProcess fleet({plan, "--port", Path("station"), "--base", kSample});
        ASSERT_TRUE(fleet.WaitFor("[1/1] st-1: connect"));
        fleet.Type("");
        EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());
    }
    Disconnect();
    if (later.fresh) {
        Connect(0, later.station);
    } else {
        Reconnect(0, later.station);
    }
    // A sheet file needs the band byte that Expected() cuts off, so it is added again from the end
    // of the sample.
    WriteAll(Path("same.dat"), Expected(0) + sample_.right(1));
    const QString other = Variant("other.dat", [](QByteArray& b) { b[kSquelch] = 6; });
    const QString command = QString::fromLatin1(later.command);
    const QStringList args =
        command == "read" ? QStringList{"read", "--port", Path("station"), "-o", Path("read.dat")}
                          : QStringList{"program", command == "other" ? other : Path("same.dat"),
                                        "--port", Path("station")};
    // The result is not checked, as in some cases the command is meant to fail. What counts is the
    // line it leaves in the journal under st-1's label.
    RunTool(args + QStringList{"--label", "st-1"});
    Disconnect();

    FleetProcess resumed({plan, "--port", Path("station"), "--base", kSample, "--resume"});
    const QString done = "[1/1] st-1: done before, as the journal shows";
    const QString connect = "[1/1] st-1: connect the station";
    ASSERT_TRUE(resumed.WaitFor(later.stillDone ? done : connect)) << S(resumed.Out());
    resumed.Type("q");
    // When st-1 is passed over, the plan's only row is done, the run ends by itself with 0 and the
    // "q" has no prompt to answer. Otherwise "q" ends the run with st-1 not done, which gives 1.
    EXPECT_EQ(resumed.Finish(), later.stillDone ? 0 : 1);
    EXPECT_FALSE(resumed.Out().contains(later.stillDone ? connect : done)) << S(resumed.Out());
}

// The journal's latest programming decides: a different image, a failure or a read-back that
// differs each cancels the earlier success, while a plain read cancels nothing. The case with
// no-store needs the fresh memory: a station that already held st-1's image would read back as
// matching even if it stored nothing.
INSTANTIATE_TEST_SUITE_P(
    Later, FleetResume,
    ::testing::Values(
        LaterLine{"ProgrammedAgainWithAnotherSheet", false, {}, "other", false},
        LaterLine{"ProgrammingFailed",
                  false,
                  {"--fault", "wrong-echo", "--fault-on", "E8"},
                  "program",
                  false},
        LaterLine{"VerifyDiffered",
                  true,
                  {"--fault", "no-store", "--delivery", "bytes"},
                  "program",
                  false},
        LaterLine{"ProgrammedAgainAndVerified", true, {"--pause-a", "0"}, "program", true},
        LaterLine{"ReadBackTheSameImage", false, {"--delivery", "usb"}, "read", true}),
    test::RowName());

// ---- The same station presented again under another label. ----

class FleetWaitAgain : public Fleet,
                       public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(FleetWaitAgain, TheStationJustProgrammedIsPassedOverAndItsRowWaitsForAnother) {
    FleetProcess fleet({WritePlan(3), "--port", Path("station"), "--base", kSample, "--wait"});
    ASSERT_TRUE(fleet.WaitFor("[1/3] st-1: connect the station")) << S(fleet.Out());
    Connect(0, GetParam());
    ASSERT_TRUE(fleet.WaitFor("[1/3] st-1: done")) << S(fleet.Out());
    Disconnect();
    ASSERT_TRUE(fleet.WaitFor("[2/3] st-2: connect the station")) << S(fleet.Out());
    // Reconnect() and not Connect(): the station must still hold st-1's image, because that is how
    // the tool knows it again.
    Reconnect(0, GetParam());  // the first station again, by mistake
    ASSERT_TRUE(
        fleet.WaitFor("[2/3] st-2: this station is passed over: it holds exactly what "
                      "st-1 was verified with at "))
        << S(fleet.Out());
    ASSERT_TRUE(
        fleet.WaitFor(": is it st-1 again? (--force programs it); st-2 waits for another "
                      "station"))
        << S(fleet.Out());
    // The prompt for st-2 has been printed once already, so a search from the start would find the
    // old one at once. The mark is taken before the unplugging, so that the new prompt cannot slip
    // in ahead of it.
    qsizetype mark = fleet.Mark();
    Disconnect();
    for (int i = 1; i <= 2; ++i) {
        // The next station only once the tool has seen this one go: one swapped faster than
        // its probe comes round would be taken for the same station.
        const QString prefix = QStringLiteral("[%1/3] st-%1: ").arg(i + 1);
        ASSERT_TRUE(fleet.WaitFor(prefix + "connect the station", 20000, mark)) << S(fleet.Out());
        Connect(i, GetParam());
        ASSERT_TRUE(fleet.WaitFor(prefix + "done")) << S(fleet.Out());
        mark = fleet.Mark();
        Disconnect();
    }
    EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());

    EXPECT_EQ(ReadAll(Memory(0)).left(kImageBytes).toHex(), Expected(0).toHex())
        << "the first station keeps its own row";
    EXPECT_EQ(ReadAll(Memory(1)).left(kImageBytes).toHex(), Expected(1).toHex());
    EXPECT_EQ(ReadAll(Memory(2)).left(kImageBytes).toHex(), Expected(2).toHex());
    const std::vector<QStringList> summary = Results(fleet.Out());
    ASSERT_EQ(summary.size(), 4u) << S(fleet.Out());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(summary[static_cast<std::size_t>(i) + 1],
                  QStringList({QStringLiteral("st-%1").arg(i + 1), "done"}));
    }
    QStringList labels;
    for (const QJsonObject& line : Lines("program")) {
        labels << line.value("label").toString();
    }
    EXPECT_EQ(labels, QStringList({"st-1", "st-2", "st-3"})) << "nothing written into st-1 again";
    // The four reads are st-1 as itself, st-1 again as st-2, then the real st-2 and st-3. The
    // second is what it takes to recognise the station.
    EXPECT_EQ(Lines("read").size(), 4u) << "st-1 read again as st-2, then the other two";
}

INSTANTIATE_TEST_SUITE_P(
    Timings, FleetWaitAgain,
    ::testing::Values(std::vector<std::string>{"--delivery", "burst"},
                      std::vector<std::string>{"--delivery", "bytes", "--pause-a", "0"},
                      std::vector<std::string>{"--delivery", "usb", "--gap-b", "60"}),
    [](const ::testing::TestParamInfo<std::vector<std::string>>& row) {
        // Builds the test's name from the option values, which stand at the odd places:
        // "--delivery bytes --pause-a 0" gives "bytes0". Other characters are dropped, as a test
        // name may hold only letters, digits and underscores, and two rows must not end up with
        // the same name.
        std::string name;
        for (std::size_t i = 1; i < row.param.size(); i += 2) {
            for (const char ch : row.param[i]) {
                if (std::isalnum(static_cast<unsigned char>(ch))) {
                    name += ch;
                }
            }
        }
        return name;
    });

TEST_F(Fleet, AtThePromptTheSameStationAgainIsAskedAbout) {
    FleetProcess fleet({WritePlan(2), "--port", Path("station"), "--base", kSample});
    ASSERT_TRUE(fleet.WaitFor("[1/2] st-1: connect the station and press Enter"));
    Connect(0);
    fleet.Type("");
    ASSERT_TRUE(fleet.WaitFor("[2/2] st-2: connect the station and press Enter")) << S(fleet.Out());
    // Here nobody watches the cable: Enter is taken as the word that the next station is on, so
    // the tool has to find out from the contents that it is not.
    fleet.Type("");  // the cable is still on the first station
    ASSERT_TRUE(fleet.WaitFor("[2/2] st-2: it holds exactly what st-1 was verified with"))
        << S(fleet.Out());
    ASSERT_TRUE(
        fleet.WaitFor("Connect st-2 and press Enter (p programs this one as st-2, s "
                      "skips it, q ends the run)"))
        << S(fleet.Out());
    Disconnect();
    // A new station and a bare Enter answer the question: the tool reads again and goes on with
    // st-2, with no "p" needed.
    Connect(1);
    fleet.Type("");
    ASSERT_TRUE(fleet.WaitFor("[2/2] st-2: done")) << S(fleet.Out());
    EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());
    EXPECT_EQ(ReadAll(Memory(0)).left(kImageBytes).toHex(), Expected(0).toHex());
    EXPECT_EQ(ReadAll(Memory(1)).left(kImageBytes).toHex(), Expected(1).toHex());
    EXPECT_EQ(Lines("program").size(), 2u);
    // Reading comes before the question and programming after it, so the station that was refused
    // adds a read but no programming.
    EXPECT_EQ(Lines("read").size(), 3u) << "the first station read as st-2, then the second";
}

TEST_F(Fleet, WhatAnEarlierRunVerifiedKnowsTheStationUnlessForced) {
    WriteAll(Path("first.csv"), "label,squelch\r\nst-1,1\r\n");
    WriteAll(Path("second.csv"), "label,squelch\r\nst-2,2\r\n");
    // The same station stays on the link through all three runs. What st-1 was verified with
    // reaches the later runs only through the journal they share.
    Connect(0);
    {
        FleetProcess fleet({Path("first.csv"), "--port", Path("station")});
        ASSERT_TRUE(fleet.WaitFor("[1/1] st-1: connect"));
        fleet.Type("");
        EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());
    }
    const QByteArray first = ReadAll(Memory(0));
    {
        FleetProcess fleet({Path("second.csv"), "--port", Path("station")});
        ASSERT_TRUE(fleet.WaitFor("[1/1] st-2: connect"));
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor("[1/1] st-2: it holds exactly what st-1 was verified with"))
            << S(fleet.Out());
        fleet.Type("s");
        EXPECT_EQ(fleet.Finish(), 1);
        EXPECT_EQ(ReadAll(Memory(0)), first) << "nothing written";
    }
    {
        // --force leaves out the question altogether: one Enter is enough, and the station that
        // was st-1 gets st-2's squelch.
        FleetProcess fleet({Path("second.csv"), "--port", Path("station"), "--force"});
        ASSERT_TRUE(fleet.WaitFor("[1/1] st-2: connect"));
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor("[1/1] st-2: done")) << S(fleet.Out());
        EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());
        EXPECT_FALSE(fleet.Out().contains("verified with")) << S(fleet.Out());
    }
    EXPECT_EQ(static_cast<int>(ReadAll(Memory(0)).at(kSquelch)), 2);
}

// ---- --wait on a port that does not open. ----

struct UnopenablePort {
    const char* name;
    // Puts something at the port's path that exists but is no serial device, which is the
    // difference from a path with nothing there.
    std::function<void(const QString& path)> make;
    // The system's own text for the error, as the message quotes it; it depends on the platform
    // and its language.
    const char* reason;
};

class FleetWaitPort : public Fleet, public ::testing::WithParamInterface<UnopenablePort> {};

TEST_P(FleetWaitPort, APortThatIsThereButDoesNotOpenLeavesTheRunAtOnce) {
    const QString port = Path(QStringLiteral("port"));
    GetParam().make(port);
    QElapsedTimer timer;
    timer.start();
    const ToolRun run = RunTool({"fleet", WritePlan(2), "--port", port, "--wait"});
    // Waiting would not help with a path that exists and cannot be opened, so the run must end by
    // itself soon. The limit covers the start of the process as well.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(run.exitCode, 1);
    const QString message =
        QStringLiteral("[1/2] st-1: Не вдалося відкрити порт %1: %2; the port leaves the run")
            .arg(port, QString::fromUtf8(GetParam().reason));
    EXPECT_TRUE(run.out.contains(message)) << S(run.out);
    const std::vector<QStringList> summary = Results(run.out);
    ASSERT_EQ(summary.size(), 3u) << S(run.out);
    // The only port has left the run, so the second row, which was never tried, ends in the same
    // way as the first.
    EXPECT_EQ(summary[1], QStringList({"st-1", "not done (no port was left to take it)"}));
    EXPECT_EQ(summary[2], QStringList({"st-2", "not done (no port was left to take it)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ports, FleetWaitPort,
    ::testing::Values(UnopenablePort{"NotATerminal",
                                     [](const QString& path) { WriteAll(path, "x"); },
                                     "Inappropriate ioctl for device"},
                      UnopenablePort{"AFolder", [](const QString& path) { QDir().mkpath(path); },
                                     "Is a directory"}),
    test::RowName());

TEST_F(Fleet, WaitingForADeviceThatIsNotThereSaysSoAndGoesOnWhenItComes) {
    FleetProcess fleet({WritePlan(1), "--port", Path("station"), "--base", kSample, "--wait"});
    // The notice must come within 2 seconds, before any station exists. The second wait is given 8
    // seconds, as its message is due only after 5.
    EXPECT_TRUE(fleet.WaitFor("[1/1] st-1: " + Path("station") +
                                  " is not there; waiting for the adapter to be plugged in",
                              2000))
        << S(fleet.Out());
    EXPECT_TRUE(fleet.WaitFor(
        "[1/1] st-1: " + Path("station") + " is still not there after 5 s; waiting", 8000))
        << S(fleet.Out());
    // Starting the station creates the link, which stands for plugging in the adapter. The run
    // must pick it up with no key pressed.
    Connect(0, {"--delivery", "usb"});
    ASSERT_TRUE(fleet.WaitFor("[1/1] st-1: done")) << S(fleet.Out());
    EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());
    EXPECT_EQ(ReadAll(Memory(0)).left(kImageBytes).toHex(), Expected(0).toHex());
}

TEST_F(Fleet, APortGivenByPathIsNamedAsGiven) {
    FleetProcess fleet({WritePlan(1), "--port", Path("none")});
    ASSERT_TRUE(fleet.WaitFor("[1/1] st-1: connect"));
    // Without --wait the port is first opened after Enter, so a path that is not there shows up
    // only now. With no other port to take the row, the run ends with 1.
    fleet.Type("");
    EXPECT_EQ(fleet.Finish(), 1);
    EXPECT_TRUE(fleet.Out().contains("[1/1] st-1: Не вдалося відкрити порт " + Path("none") + ": "))
        << S(fleet.Out());
    EXPECT_TRUE(fleet.Out().contains("; st-1 goes back to the queue")) << S(fleet.Out());
    // The name shown has to be the path as typed, not a short port name.
    EXPECT_FALSE(fleet.Out().contains("com1")) << S(fleet.Out());
}

// ---- Plans from a spreadsheet on Windows. ----

TEST_F(Fleet, AWindows1251PlanKeepsItsCyrillicLabelsApart) {
    // "пост-1" and "піст-1", one byte apart in Windows-1251.
    WriteAll(Path("cp1251.csv"),
             "label;squelch\r\n\xEF\xEE\xF1\xF2-1;1\r\n\xEF\xB3\xF1\xF2-1;2\r\n");
    // The bytes cannot be UTF-8: 0xEF starts a sequence of three, and no continuation byte follows
    // where it should. The labels differ only in 0xEE against 0xB3, so a decoder that replaced
    // unknown bytes with one mark would make them equal, and the plan would have a repeated label.
    FleetProcess fleet({Path("cp1251.csv"), "--port", Path("station"), "--base", kSample});
    for (int i = 0; i < 2; ++i) {
        const QString prefix =
            QStringLiteral("[%1/2] %2: ").arg(i + 1).arg(i == 0 ? "пост-1" : "піст-1");
        ASSERT_TRUE(fleet.WaitFor(prefix + "connect")) << S(fleet.Out());
        Connect(i);
        fleet.Type("");
        ASSERT_TRUE(fleet.WaitFor(prefix + "done")) << S(fleet.Out());
        Disconnect();
    }
    EXPECT_EQ(fleet.Finish(), 0) << S(fleet.Out());
    EXPECT_TRUE(
        fleet.Err().contains(Path("cp1251.csv") + ": not UTF-8; read as Windows-1251 (Cyrillic)."))
        << S(fleet.Err());
    QStringList labels;
    for (const QJsonObject& line : Lines("verify")) {
        labels << line.value("label").toString();
    }
    EXPECT_EQ(labels, QStringList({"пост-1", "піст-1"}));
    // The label must keep its Cyrillic letters in the backup's file name too; if they were
    // replaced, both stations' backups would end alike.
    EXPECT_EQ(Backups().filter("-пост-1.dat").size(), 1) << S(Backups().join(' '));
    EXPECT_EQ(Backups().filter("-піст-1.dat").size(), 1) << S(Backups().join(' '));
    EXPECT_EQ(static_cast<int>(ReadAll(Memory(1)).at(kSquelch)), 2);

    // The label on the command line is not in the file's encoding, so it matches only if the plan
    // was decoded first. Squelch 2 shows that the second row was taken and not the first, which
    // has 1.
    const ToolRun imported =
        RunTool({"import", Path("cp1251.csv"), "--label", "піст-1", "-o", Path("pist.dat")});
    EXPECT_EQ(imported.exitCode, 0) << S(imported.err);
    EXPECT_EQ(static_cast<int>(ReadAll(Path("pist.dat")).at(kSquelch)), 2);
}

}  // namespace
}  // namespace de4
