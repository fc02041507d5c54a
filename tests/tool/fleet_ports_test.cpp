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
class Hands {
  public:
    Hands(FleetBench& bench, std::vector<Cable>& cables, unsigned seed)
        : bench_(bench), cables_(cables), random_(seed) {}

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
        if (line.contains(": done;") || line.contains(": failed: ")) {
            // Cable 3's first station is put back by mistake once it is done.
            const bool mistake = i == 3 && again == 0;
            again += mistake ? 1 : 0;
            Plan(c, Cable::Next::Disconnect, Random(0, 700),
                 mistake ? Cable::Next::Reconnect : Cable::Next::Connect);
        } else if (line.contains(": this station is passed over: ")) {
            Plan(c, Cable::Next::Disconnect, Random(100, 500));
        } else if (i == 1 && kills == 0 && c.started == 2 && line.endsWith(": programming")) {
            ++kills;  // in the 500 ms between block A and block B
            Plan(c, Cable::Next::Kill, milliseconds(650), Cable::Next::Reconnect);
        } else if (i == 2 && pulls == 0 && line.endsWith(": reading back")) {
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
    Hands hands(*this, cables, seed);
    std::mt19937 first(seed + 1);
    for (Cable& c : cables) {  // the first stations come at any moment
        c.next = Cable::Next::Connect;
        c.at =
            SteadyClock::now() + milliseconds(std::uniform_int_distribution<int>(0, 1500)(first));
    }
    FleetProcess fleet(args);
    QElapsedTimer timer;
    timer.start();
    while (fleet.Running() && timer.elapsed() < 150000) {
        for (const QString& line : fleet.NewLines()) {
            hands.Line(line);
        }
        hands.Act();
    }
    for (const QString& line : fleet.NewLines()) {
        hands.Line(line);
    }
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

}  // namespace
}  // namespace de4
