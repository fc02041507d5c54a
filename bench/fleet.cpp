// bench_fleet: `de4tool fleet --wait` against virtual stations swapped on one link, as a
// technician swaps the cable. For each station it measures
//   - how long the tool takes to notice the station once it is connected (goal: 1 s at
//     most; the tool probes about once a second);
//   - the tool's time for the station, from its line saying the station answers to the
//     station's result line, against 1.05 x the floor of the read-out before, the
//     programming and the read-back (goal);
// and, while the tool waits for the next station, the processor time it takes (goal: 2 %
// of the wall time at most).
//
// The floor is the pty's (Floors.h), in the station's delivery: the link's pauses, the
// station's pause before block A, and the time the station takes to hand over each reply
// the link waits for (bytes: one character every 2.29 ms). The tool's own bytes take no
// time on a pty and are not counted; nor is a settling wait after a reply, since the link
// takes a reply as soon as its bytes are there.
//
//   bench_fleet [--stations N] [--delivery burst|bytes|usb] [--idle SECONDS] [--tool PATH]
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/Floors.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "station/VirtualStation.h"
#include "support/StationProcess.h"

namespace de4::bench {
namespace {

constexpr double kTimeGoal = 1.05;
constexpr double kNoticeGoalMs = 1000.0;
constexpr double kIdleCpuGoal = 0.02;

double NowMs() {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count()) /
           1000.0;
}

// The processor time the process has used, user and system, in milliseconds.
double CpuMs(qint64 pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {  // utime, stime
            ticks += std::atof(field.c_str());
        }
    }
    return 1000.0 * ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The tool's standard output, each line stamped when it was read.
class LineReader {
  public:
    explicit LineReader(QProcess& process) : process_(process) {}

    // Waits for a line holding `text` (or `other`, when given); returns when it was read, or
    // a negative value after `timeoutMs`.
    double WaitFor(const std::string& text, const std::string& other = {},
                   double timeoutMs = 30000) {
        const double until = NowMs() + timeoutMs;
        for (;;) {
            while (next_ < lines_.size()) {
                const auto& [stamp, line] = lines_[next_++];
                if (line.find(text) != std::string::npos ||
                    (!other.empty() && line.find(other) != std::string::npos)) {
                    matched_ = line;
                    return stamp;
                }
            }
            if (NowMs() > until || process_.state() == QProcess::NotRunning) {
                return -1.0;
            }
            process_.waitForReadyRead(5);
            Take();
        }
    }
    const std::string& Last() const { return last_; }
    const std::string& Matched() const { return matched_; }

  private:
    void Take() {
        partial_ += process_.readAllStandardOutput().toStdString();
        std::size_t end;
        while ((end = partial_.find('\n')) != std::string::npos) {
            last_ = partial_.substr(0, end);
            lines_.emplace_back(NowMs(), last_);
            partial_.erase(0, end + 1);
        }
    }

    QProcess& process_;
    std::vector<std::pair<double, std::string>> lines_;
    std::size_t next_ = 0;
    std::string partial_;
    std::string last_;
    std::string matched_;
};

const char* Met(bool met) {
    return met ? "met" : "NOT MET";
}

struct FleetOptions {
    int stations = 5;
    std::string delivery = "bytes";
    StationDelivery kind = StationDelivery::Bytes;
    double idleSeconds = 5.0;
    std::string tool;

    // Per station: the read-out before, the programming and the read-back, on the pty.
    double FloorMs() const { return DefaultProgramFloorMs(kind); }
};

std::optional<StationDelivery> DeliveryNamed(const std::string& name) {
    if (name == "burst") {
        return StationDelivery::Burst;
    }
    if (name == "bytes") {
        return StationDelivery::Bytes;
    }
    if (name == "usb") {
        return StationDelivery::Usb;
    }
    return std::nullopt;
}

// The command line into `o`; false, with the usage printed, when it is wrong.
bool ParseOptions(int argc, char** argv, FleetOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--stations" && hasValue) {
            o.stations = std::max(2, std::atoi(argv[++i]));
        } else if (arg == "--delivery" && hasValue && DeliveryNamed(argv[i + 1])) {
            o.delivery = argv[++i];
            o.kind = *DeliveryNamed(o.delivery);
        } else if (arg == "--idle" && hasValue) {
            o.idleSeconds = std::max(1.0, std::atof(argv[++i]));
        } else if (arg == "--tool" && hasValue) {
            o.tool = argv[++i];
        } else {
            std::fprintf(stderr,
                         "Usage: bench_fleet [--stations N] [--delivery burst|bytes|usb] "
                         "[--idle SECONDS] [--tool PATH]\n");
            return false;
        }
    }
    if (o.tool.empty()) {
        o.tool = QCoreApplication::applicationDirPath().toStdString() + "/de4tool";
    }
    return true;
}

void WritePlan(const std::string& path, int stations) {
    std::ofstream plan(path, std::ios::binary);
    plan << "label,squelch,password,ch1_rx\r\n";
    for (int i = 1; i <= stations; ++i) {
        plan << "st-" << i << ',' << i % 8 << ",1000" << (10 + i) << ',' << 151725 + 25 * i
             << "\r\n";
    }
}

// The fleet run under measure, with the station the cable moves on to.
struct FleetRun {
    const FleetOptions& options;
    QProcess& fleet;
    LineReader& lines;
    std::string link;
    std::string folder;
    test::StationProcess station;
};

// Station `i` of the run, connected once the tool has waited a while for it, and its row
// of the table. Whether it met its goals; nothing when the run cannot go on.
std::optional<bool> MeasureStation(FleetRun& run, int i) {
    const FleetOptions& o = run.options;
    const std::string prefix = "[" + std::to_string(i) + "/" + std::to_string(o.stations) +
                               "] st-" + std::to_string(i) + ": ";
    if (run.lines.WaitFor(prefix + "connect the station") < 0) {
        std::fprintf(stderr, "bench_fleet: the tool did not wait for station %d: %s\n", i,
                     run.lines.Last().c_str());
        return std::nullopt;
    }
    // The tool now probes for a station that is not there: its processor time while it
    // waits, over a few seconds, the moment of connecting varied against its probes.
    const double idleMs = 1000.0 * o.idleSeconds + 137.0 * i;
    const double cpuStart = CpuMs(run.fleet.processId());
    const double idleStart = NowMs();
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(idleMs * 1000)));
    const double idleShare = (CpuMs(run.fleet.processId()) - cpuStart) / (NowMs() - idleStart);

    const double connected = NowMs();
    std::string error;
    if (!run.station.Start(o.tool, run.link, {"--delivery", o.delivery},
                           run.folder + "/station.log", error)) {
        std::fprintf(stderr, "bench_fleet: the station did not start: %s\n", error.c_str());
        return std::nullopt;
    }
    const double answered = run.lines.WaitFor(prefix + "the station answers");
    const double result = run.lines.WaitFor(prefix + "done", prefix + "failed");
    if (answered < 0 || result < 0 ||
        run.lines.Matched().find(prefix + "done") == std::string::npos) {
        std::fprintf(stderr, "bench_fleet: station %d: %s\n", i, run.lines.Matched().c_str());
        return std::nullopt;
    }
    run.station.Stop();  // the cable moves on

    const double noticed = answered - connected;
    const double took = result - answered;
    const bool noticeMet = noticed <= kNoticeGoalMs;
    const bool timeMet = took <= kTimeGoal * o.FloorMs();
    const bool idleMet = idleShare <= kIdleCpuGoal;
    char noticeText[64];
    char timeText[64];
    char idleText[64];
    std::snprintf(noticeText, sizeof noticeText, "%6.0f ms  %s", noticed, Met(noticeMet));
    std::snprintf(timeText, sizeof timeText, "%6.0f ms = %.3f x floor  %s", took,
                  took / o.FloorMs(), Met(timeMet));
    std::snprintf(idleText, sizeof idleText, "%.2f %% of %.1f s  %s", 100.0 * idleShare,
                  idleMs / 1000.0, Met(idleMet));
    std::printf("  %-6s %-22s %-34s %s\n", ("st-" + std::to_string(i)).c_str(), noticeText,
                timeText, idleText);
    std::fflush(stdout);
    return noticeMet && timeMet && idleMet;
}

int Run(int argc, char** argv) {
    FleetOptions options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    qputenv("DE4_JOURNAL", QFile::encodeName(dir.filePath("journal.jsonl")));
    WritePlan(folder + "/plan.csv", options.stations);

    QProcess fleet;
    fleet.setProcessChannelMode(QProcess::SeparateChannels);
    fleet.setStandardErrorFile(dir.filePath("fleet.log"));
    const std::string link = folder + "/station";
    fleet.start(QString::fromStdString(options.tool), {"fleet", dir.filePath("plan.csv"), "--port",
                                                       QString::fromStdString(link), "--wait"});
    if (!fleet.waitForStarted(10000)) {
        std::fprintf(stderr, "bench_fleet: %s did not start\n", options.tool.c_str());
        return 1;
    }
    LineReader lines(fleet);
    struct KillOnReturn {
        QProcess& process;
        ~KillOnReturn() {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished();
            }
        }
    } killOnReturn{fleet};

    std::printf("de4tool fleet --wait, %d stations swapped on one link, delivery %s\n",
                options.stations, options.delivery.c_str());
    std::printf(
        "floor per station, on the pty (Floors.h): read-out %.1f ms + programming %.1f ms +\n"
        "read-back %.1f ms = %.1f ms: the link's pauses, the station's pause before block A\n"
        "and the time the station takes to hand over each awaited reply in this delivery\n\n",
        ReadOutFloorMs(options.kind), ProgrammingFloorMs(options.kind),
        ReadOutFloorMs(options.kind), options.FloorMs());
    std::printf("  %-6s %-22s %-34s %s\n", "label", "noticed (goal 1000 ms)",
                "time (goal 1.05 x floor)", "idle CPU before it (goal 2 %)");

    FleetRun run{options, fleet, lines, link, folder, {}};
    bool allMet = true;
    for (int i = 1; i <= options.stations; ++i) {
        const std::optional<bool> met = MeasureStation(run, i);
        if (!met) {
            return 1;
        }
        allMet = allMet && *met;
    }
    fleet.waitForFinished(30000);
    const bool exitMet = fleet.exitStatus() == QProcess::NormalExit && fleet.exitCode() == 0;
    std::printf("\n  the run: exit status %d  %s\n", fleet.exitCode(), Met(exitMet));
    return allMet && exitMet ? 0 : 1;
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return de4::bench::Run(argc, argv);
}
