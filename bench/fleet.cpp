// bench_fleet: `de4tool fleet --wait` over several ports at once, against virtual stations
// on their own links, as a bench with one cable per port. Three measures, each with its
// goal:
//   - waiting: the tool's processor time while every port waits for a station (a port
//     with a device there and no station on its cable: a silent station), against 2 % of
//     one processor per port;
//   - one round: a station connected on every port at once, one row each; the run's wall
//     time, from the stations' connecting to the last result, against 1.05 x one station's
//     floor plus the longest time a port took to notice its station (goal: 1 s at most);
//   - a long plan: ROWS rows over the ports, each station moved on once done (the hands
//     take MOVE ms to put the cable on the next station); the wall time against 1.1 x the
//     ideal, which for each port is the sum over its stations of the floor, the hands' move
//     and the time the tool took to notice the station, the busiest port's sum being the
//     run's.
//
// The floor is that of the line the benchmark runs on (commands/ExchangeFloors.h): over a
// pty the tool's own bytes pass at once, so it counts only the station's replies in its
// delivery and its pause before block A. The same exchanges on a serial line at 4800 baud
// take at least the serial line's floor, which the tool's own summary uses; the benchmark
// prints both.
//
//   bench_fleet [--ports N] [--rows N] [--delivery burst|bytes|usb] [--idle SECONDS]
//               [--move MS] [--tool PATH]
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "commands/ExchangeFloors.h"
#include "station/VirtualStation.h"
#include "support/StationProcess.h"

namespace de4::bench {
namespace {

static_assert(std::chrono::milliseconds(static_cast<int>(kNominalStationPauseMs)) ==
                  VirtualStation::kReadPause,
              "the floors count the virtual station's own pause");

constexpr double kRoundGoal = 1.05;
constexpr double kPlanGoal = 1.10;
constexpr double kNoticeGoalMs = 1000.0;
constexpr double kIdleCpuGoalPerPort = 0.02;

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

const char* Met(bool met) {
    return met ? "met" : "NOT MET";
}

struct Options {
    int ports = 8;
    int rows = 100;
    std::string delivery = "bytes";
    double idleSeconds = 5.0;
    double moveMs = 1000.0;
    std::string tool;
};

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--ports" && hasValue) {
            o.ports = std::clamp(std::atoi(argv[++i]), 1, 32);
        } else if (arg == "--rows" && hasValue) {
            o.rows = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--delivery" && hasValue) {
            o.delivery = argv[++i];
        } else if (arg == "--idle" && hasValue) {
            o.idleSeconds = std::max(1.0, std::atof(argv[++i]));
        } else if (arg == "--move" && hasValue) {
            o.moveMs = std::max(0.0, std::atof(argv[++i]));
        } else if (arg == "--tool" && hasValue) {
            o.tool = argv[++i];
        } else {
            std::fprintf(stderr,
                         "Usage: bench_fleet [--ports N] [--rows N] [--delivery burst|bytes|usb] "
                         "[--idle SECONDS] [--move MS] [--tool PATH]\n");
            return false;
        }
    }
    if (o.tool.empty()) {
        o.tool = QCoreApplication::applicationDirPath().toStdString() + "/de4tool";
    }
    return o.delivery == "burst" || o.delivery == "bytes" || o.delivery == "usb";
}

// The floor of one station over a pty in `delivery`.
double PtyFloorMs(const std::string& delivery) {
    LineTiming line;
    line.toolCharMs = 0.0;
    line.replies = delivery == "burst" ? LineTiming::Replies::AtOnce
                   : delivery == "usb" ? LineTiming::Replies::Packets
                                       : LineTiming::Replies::Paced;
    return SafeProgrammingFloorMs(line);
}

void WritePlan(const std::string& path, int rows) {
    std::ofstream plan(path, std::ios::binary);
    plan << "label,squelch,password,ch1_rx\r\n";
    for (int i = 1; i <= rows; ++i) {
        plan << "st-" << i << ',' << i % 8 << ',' << 100000 + i << ',' << 151725 + 25 * (i % 100)
             << "\r\n";
    }
}

// The tool's standard output, each line stamped when it was read.
class LineReader {
  public:
    explicit LineReader(QProcess& process) : process_(process) {}

    // The next line, or nothing once `timeoutMs` passed or the tool ended; `stamp` is when
    // it was read.
    std::optional<std::string> Next(double& stamp, double timeoutMs = 60000) {
        const double until = NowMs() + timeoutMs;
        for (;;) {
            if (next_ < lines_.size()) {
                stamp = lines_[next_].first;
                return lines_[next_++].second;
            }
            if (NowMs() > until ||
                (process_.state() == QProcess::NotRunning && process_.bytesAvailable() == 0)) {
                return std::nullopt;
            }
            process_.waitForReadyRead(5);
            partial_ += process_.readAllStandardOutput().toStdString();
            for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
                lines_.emplace_back(NowMs(), partial_.substr(0, end));
                partial_.erase(0, end + 1);
            }
        }
    }

  private:
    QProcess& process_;
    std::vector<std::pair<double, std::string>> lines_;
    std::size_t next_ = 0;
    std::string partial_;
};

// The bench: a temporary folder with the journal, the links, the stations on them.
struct Bench {
    Options options;
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    std::vector<std::string> links;
    std::vector<std::unique_ptr<test::StationProcess>> stations;
    int started = 0;

    explicit Bench(const Options& o) : options(o) {
        qputenv("DE4_JOURNAL", QFile::encodeName(dir.filePath("journal.jsonl")));
        for (int p = 0; p < o.ports; ++p) {
            links.push_back(folder + "/link-" + std::to_string(p));
            stations.push_back(std::make_unique<test::StationProcess>());
        }
    }
    // A fresh station on port `p`'s cable; false (said) when it did not start.
    bool Connect(int p, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"--delivery", options.delivery, "--memory",
                                         folder + "/memory-" + std::to_string(++started) + ".dat"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::string error;
        if (!stations[static_cast<std::size_t>(p)]->Start(options.tool,
                                                          links[static_cast<std::size_t>(p)], args,
                                                          folder + "/station.log", error)) {
            std::fprintf(stderr, "bench_fleet: a station did not start: %s\n", error.c_str());
            return false;
        }
        return true;
    }
    void Disconnect(int p) { stations[static_cast<std::size_t>(p)]->Stop(); }

    // `de4tool fleet` over every port, for a plan of `rows` rows.
    bool StartFleet(QProcess& fleet, int rows) {
        const std::string plan = folder + "/plan-" + std::to_string(rows) + ".csv";
        WritePlan(plan, rows);
        QStringList args = {"fleet", QString::fromStdString(plan), "--wait"};
        for (const std::string& link : links) {
            args << "--port" << QString::fromStdString(link);
        }
        fleet.setProcessChannelMode(QProcess::SeparateChannels);
        fleet.setStandardErrorFile(dir.filePath("fleet.log"));
        fleet.start(QString::fromStdString(options.tool), args);
        if (!fleet.waitForStarted(10000)) {
            std::fprintf(stderr, "bench_fleet: %s did not start\n", options.tool.c_str());
            return false;
        }
        return true;
    }
    // The port a line of the tool names (" on LINK: "); -1 for none.
    int PortOf(const std::string& line) const {
        for (std::size_t p = 0; p < links.size(); ++p) {
            if (line.find(" on " + links[p] + ": ") != std::string::npos ||
                line.rfind(links[p] + ": ", 0) == 0) {
                return static_cast<int>(p);
            }
        }
        return -1;
    }
};

// What one port did in a run: when each of its stations was connected, noticed, done.
struct PortTimes {
    double connected = 0;
    std::vector<double> noticed;  // connect -> "answers"
    std::vector<double> took;     // "answers" -> the result
    double answered = 0;
    double ended = 0;  // the last result
};

// The waiting measure: every port with a device there and no station answering.
bool MeasureWaiting(Bench& bench, QProcess& fleet) {
    for (int p = 0; p < bench.options.ports; ++p) {
        if (!bench.Connect(p, {"--fault", "silent"})) {
            return false;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // every port probing
    const double cpuStart = CpuMs(fleet.processId());
    const double start = NowMs();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(static_cast<long>(bench.options.idleSeconds * 1000)));
    const double share = (CpuMs(fleet.processId()) - cpuStart) / (NowMs() - start);
    const double perPort = share / bench.options.ports;
    const bool met = perPort <= kIdleCpuGoalPerPort;
    std::printf(
        "  waiting: %.2f %% of a processor over %.1f s, %.3f %% a port (goal 2 %% a "
        "port)  %s\n",
        100.0 * share, bench.options.idleSeconds, 100.0 * perPort, Met(met));
    for (int p = 0; p < bench.options.ports; ++p) {
        bench.Disconnect(p);
    }
    return met;
}

// Reads the tool's lines until every row is done, connecting the next station on a port
// `moveMs` after its last result when `rows` exceed the ports. False when the run did not
// go through.
bool FollowRun(Bench& bench, QProcess& fleet, int rows, std::vector<PortTimes>& ports,
               int connected) {
    LineReader lines(fleet);
    int done = 0;
    int active = connected;           // stations on a cable or about to be, not yet done
    std::map<int, double> connectAt;  // port -> when its next station is connected
    double stamp = 0;
    while (done < rows) {
        for (auto it = connectAt.begin(); it != connectAt.end();) {
            if (NowMs() >= it->second) {
                if (!bench.Connect(it->first)) {
                    return false;
                }
                ports[static_cast<std::size_t>(it->first)].connected = NowMs();
                it = connectAt.erase(it);
            } else {
                ++it;
            }
        }
        const std::optional<std::string> line = lines.Next(stamp, connectAt.empty() ? 60000 : 5);
        if (!line) {
            if (connectAt.empty()) {
                std::fprintf(stderr, "bench_fleet: the run ended with %d of %d rows done\n", done,
                             rows);
                return false;
            }
            continue;
        }
        const int p = bench.PortOf(*line);
        if (p < 0) {
            continue;
        }
        PortTimes& t = ports[static_cast<std::size_t>(p)];
        if (line->find(": the station answers") != std::string::npos) {
            t.answered = stamp;
            t.noticed.push_back(stamp - t.connected);
        } else if (line->find(": done;") != std::string::npos ||
                   line->find(": failed: ") != std::string::npos) {
            if (line->find(": done;") == std::string::npos) {
                std::fprintf(stderr, "bench_fleet: %s\n", line->c_str());
                return false;
            }
            ++done;
            t.took.push_back(stamp - t.answered);
            t.ended = stamp;
            bench.Disconnect(p);  // the cable moves on
            if (done + --active < rows) {
                connectAt[p] = stamp + bench.options.moveMs;
                ++active;
            }
        }
    }
    return true;
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// One round: a station on every port at once.
bool MeasureRound(Bench& bench, QProcess& fleet, double floorMs) {
    std::vector<PortTimes> ports(static_cast<std::size_t>(bench.options.ports));
    const double start = NowMs();
    for (int p = 0; p < bench.options.ports; ++p) {
        if (!bench.Connect(p)) {
            return false;
        }
        ports[static_cast<std::size_t>(p)].connected = NowMs();
    }
    if (!FollowRun(bench, fleet, bench.options.ports, ports, bench.options.ports)) {
        return false;
    }
    double wall = 0;
    std::vector<double> noticed;
    std::vector<double> took;
    for (const PortTimes& t : ports) {
        wall = std::max(wall, t.ended - start);
        noticed.insert(noticed.end(), t.noticed.begin(), t.noticed.end());
        took.insert(took.end(), t.took.begin(), t.took.end());
    }
    const double goal = kRoundGoal * floorMs + Max(noticed);
    const bool noticeMet = Max(noticed) <= kNoticeGoalMs;
    std::printf(
        "  one round, %d stations at once: %.0f ms (goal %.0f ms = 1.05 x floor + the "
        "longest noticing, %.0f ms)  %s\n",
        bench.options.ports, wall, goal, Max(noticed), Met(wall <= goal));
    std::printf(
        "    at a station %.0f to %.0f ms (%.3f to %.3f x floor); noticed within "
        "%.0f ms (goal 1000 ms)  %s\n",
        *std::min_element(took.begin(), took.end()), Max(took),
        *std::min_element(took.begin(), took.end()) / floorMs, Max(took) / floorMs, Max(noticed),
        Met(noticeMet));
    return wall <= goal && noticeMet;
}

// The long plan: each station moved on once done.
bool MeasurePlan(Bench& bench, QProcess& fleet, double floorMs) {
    const Options& o = bench.options;
    std::vector<PortTimes> ports(static_cast<std::size_t>(o.ports));
    const double start = NowMs();
    for (int p = 0; p < std::min(o.ports, o.rows); ++p) {
        if (!bench.Connect(p)) {
            return false;
        }
        ports[static_cast<std::size_t>(p)].connected = NowMs();
    }
    if (!FollowRun(bench, fleet, o.rows, ports, std::min(o.ports, o.rows))) {
        return false;
    }
    double wall = 0;
    double ideal = 0;
    std::size_t stations = 0;
    for (const PortTimes& t : ports) {
        wall = std::max(wall, t.ended - start);
        double sum = 0;
        for (std::size_t i = 0; i < t.noticed.size(); ++i) {
            sum += floorMs + t.noticed[i] + (i > 0 ? o.moveMs : 0.0);
        }
        ideal = std::max(ideal, sum);
        stations = std::max(stations, t.noticed.size());
    }
    const bool met = wall <= kPlanGoal * ideal;
    std::printf(
        "  %d rows over %d ports, the hands moving each cable in %.0f ms: %.1f s, %.3f x "
        "the ideal of %.1f s (the busiest port: %zu stations; goal 1.1)  %s\n",
        o.rows, o.ports, o.moveMs, wall / 1000.0, wall / ideal, ideal / 1000.0, stations, Met(met));
    std::printf("    %.0f stations an hour\n", 3'600'000.0 * o.rows / wall);
    return met;
}

int Run(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return 2;
    }
    const double floorMs = PtyFloorMs(options.delivery);
    std::printf("de4tool fleet --wait over %d ports, virtual stations on ptys, delivery %s\n",
                options.ports, options.delivery.c_str());
    std::printf(
        "floor per station: %.1f ms over a pty (read, programmed, read back; the tool's "
        "bytes pass at once, the station's come in its delivery after its 60 ms pause); "
        "on a serial line at 4800 baud it is %.1f ms, the floor the tool's summary "
        "uses\n\n",
        floorMs, SafeProgrammingFloorMs(SerialLine()));
    bool met = true;
    {
        Bench bench(options);
        QProcess fleet;
        if (!bench.StartFleet(fleet, options.ports)) {
            return 1;
        }
        met = MeasureWaiting(bench, fleet) && met;
        if (!MeasureRound(bench, fleet, floorMs)) {
            met = false;
        }
        fleet.waitForFinished(30000);
        met = met && fleet.exitStatus() == QProcess::NormalExit && fleet.exitCode() == 0;
    }
    {
        Bench bench(options);
        QProcess fleet;
        if (!bench.StartFleet(fleet, options.rows)) {
            return 1;
        }
        met = MeasurePlan(bench, fleet, floorMs) && met;
        fleet.waitForFinished(30000);
        met = met && fleet.exitStatus() == QProcess::NormalExit && fleet.exitCode() == 0;
        for (int p = 0; p < options.ports; ++p) {
            bench.Disconnect(p);
        }
    }
    return met ? 0 : 1;
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return de4::bench::Run(argc, argv);
}
