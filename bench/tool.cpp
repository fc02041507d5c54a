// bench_tool: whole de4tool runs against their floors. `de4tool read` and `de4tool
// program` with its defaults (the read-out kept as the backup, the programming, the
// read-out that verifies it) are each timed as a process, from before it is started to
// after it has been reaped: the program's loading, its set-up, the port's opening, the
// saved file and the journal's line are all inside. The station is `de4tool simulate` on
// a pty, in its default burst delivery; the journal and the files lie in a folder of the
// benchmark's own.
//
// The rows run side by side: a read, a programming, a `de4tool --version` and the bare
// program in turn, as
// many times as asked, first on the machine as it is and then again beside busy processes
// (neighbours that keep a processor each busy). Each row gives the median wall time over
// its floor and the process's CPU share (its user and system time, as the kernel counts
// them for the reaped child, over its wall time). `de4tool --version` and a bare Qt Core
// program (bench_bare_core, which makes its application object and ends) have no floor:
// they are what a process costs to start and end, de4tool's and the least a Qt program's,
// shown beside the others.
//
// Goals: read <= 1.02 x floor idle, <= 1.05 x floor loaded, CPU <= 2 % in both; program
// <= 1.01 x floor idle, <= 1.03 x floor loaded. The exit status is 0 when every goal is
// met, 3 when every run ended right but a goal was missed, 1 when a run failed.
//
//   bench_tool [--repeat N] [--load N] [--tool PATH]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/Floors.h"
#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "files/ParamFile.h"
#include "platform/System.h"
#include "sheet/ParamSheet.h"
#include "support/StationProcess.h"

namespace de4::bench {
namespace {

namespace fs = std::filesystem;

struct Options {
    int repeat = 9;
    int load = 2;
    std::string tool;
    std::string bare;  // bench_bare_core, next to this program
};

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
};

// One row of the table: a command at one load, its floor and its goals.
struct Row {
    std::string name;
    int load = 0;
    double floorMs = 0;             // 0: no floor (no ratio, no goal)
    double ratioGoal = 0;           // wall / floor at most this
    std::optional<double> cpuGoal;  // CPU time / wall time at most this
    std::vector<Sample> samples;
    std::string failure;

    double WallMs() const {
        std::vector<double> v;
        for (const Sample& s : samples) {
            v.push_back(s.wallMs);
        }
        return Median(v);
    }
    double CpuShare() const {
        std::vector<double> v;
        for (const Sample& s : samples) {
            v.push_back(s.cpuMs / s.wallMs);
        }
        return Median(v);
    }
    std::string Missed() const {
        std::string missed;
        char part[64];
        if (floorMs > 0 && WallMs() / floorMs > ratioGoal) {
            std::snprintf(part, sizeof part, "wall %.3f x floor > %.2f", WallMs() / floorMs,
                          ratioGoal);
            missed += part;
        }
        if (cpuGoal && CpuShare() > *cpuGoal) {
            std::snprintf(part, sizeof part, "CPU %.1f%% > %.0f%%", 100.0 * CpuShare(),
                          100.0 * *cpuGoal);
            missed += (missed.empty() ? "" : "; ") + std::string(part);
        }
        return missed;
    }
};

double NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double Ms(const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `args` with its standard output and error in `output`, timed from before it is
// started to after it is reaped; the sample, or nothing with `error` set.
std::optional<Sample> Run(const std::vector<std::string>& args, const std::string& output,
                          std::string& error) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const double start = NowMs();
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        error = args[0] + ": " + std::strerror(spawned);
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const double end = NowMs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string name = args.size() > 1 ? args[1] : fs::path(args[0]).filename().string();
        error = name + " ended with status " + std::to_string(WEXITSTATUS(status)) + ": " +
                FileText(output);
        return std::nullopt;
    }
    return Sample{end - start, Ms(usage.ru_utime) + Ms(usage.ru_stime)};
}

// Two different sheets, programmed in turn, so that each programming changes the memory
// and each read-out shows the programming before it arrived whole.
std::vector<TParamFileRecord> TestRecords() {
    std::vector<TParamFileRecord> records;
    for (int variant = 0; variant < 2; ++variant) {
        ParamSheet sheet;
        sheet.FormCreate();
        sheet.StringGrid2.SetCells(1, kRowSquelch, variant == 0 ? "3" : "6");
        sheet.StringGrid1.SetCells(1, 1, variant == 0 ? "152000" : "155950");
        sheet.SetChecked(2, variant == 0);
        TParamFileRecord record;
        record.SetImage(CheckedImage(sheet));
        record.SetBandByte(kBandByteVHF);
        records.push_back(record);
    }
    return records;
}

// The three commands of one round, with what each must have said and left.
struct Round {
    const Options& options;
    fs::path dir;
    std::string link;
    std::vector<TParamFileRecord> records;

    std::string Sheet(int i) const {
        return (dir / ("sheet" + std::to_string(i % 2) + ".dat")).string();
    }
    std::string Output() const { return (dir / "output.txt").string(); }

    // Runs round `i`'s command of `row` (0 read, 1 program, 2 --version, 3 the bare
    // program) into `sample`.
    bool Command(int row, int i, Sample& sample, std::string& error) const {
        const std::string read = (dir / "read.dat").string();
        std::vector<std::string> args{row == 3 ? options.bare : options.tool};
        if (row == 0) {
            args.insert(args.end(), {"read", "--port", link, "-o", read});
        } else if (row == 1) {
            args.insert(args.end(), {"program", Sheet(i), "--port", link});
        } else if (row == 2) {
            args.emplace_back("--version");
        }
        const std::optional<Sample> s = Run(args, Output(), error);
        if (!s) {
            return false;
        }
        sample = *s;
        return Said(row, i, error);
    }

    // Whether the command said what it should and the read-out holds the sheet programmed
    // last.
    bool Said(int row, int i, std::string& error) const {
        const std::string said = FileText(Output());
        const std::string_view want = row == 0 ? kMsgReadDone : kMsgProgrammingDone;
        if (row < 2 && said.find(want) == std::string::npos) {
            error = "it said: " + said;
            return false;
        }
        if (row == 0 && i > 0 &&
            FileText((dir / "read.dat").string()).substr(0, kImageSize) !=
                FileText(Sheet(i - 1)).substr(0, kImageSize)) {
            error = "the read-out is not the sheet programmed before it";
            return false;
        }
        return true;
    }
};

// Every row at `load`, the commands in turn: round 0 warms up and is not counted.
void RunRows(const Round& round, int load, std::vector<Row>& rows) {
    const BusyLoad busy(load);
    const std::size_t first = rows.size();
    rows.push_back({"read",
                    load,
                    ReadOutFloorMs(StationDelivery::Burst),
                    load == 0 ? 1.02 : 1.05,
                    0.02,
                    {},
                    {}});
    rows.push_back({"program (defaults)",
                    load,
                    DefaultProgramFloorMs(StationDelivery::Burst),
                    load == 0 ? 1.01 : 1.03,
                    std::nullopt,
                    {},
                    {}});
    rows.push_back({"--version", load, 0, 0, std::nullopt, {}, {}});
    rows.push_back({"bare Qt Core", load, 0, 0, std::nullopt, {}, {}});
    for (int i = 0; i <= round.options.repeat; ++i) {
        for (int r = 0; r < 4; ++r) {
            Row& row = rows[first + static_cast<std::size_t>(r)];
            Sample sample;
            std::string error;
            if (!row.failure.empty()) {
                continue;
            }
            if (!round.Command(r, i, sample, error)) {
                row.failure = error;
            } else if (i > 0) {
                row.samples.push_back(sample);
            }
        }
    }
}

std::string LoadAverage() {
    std::string text = FileText("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

void PrintHeader(const Options& o) {
    std::printf(
        "Whole de4tool runs, each timed from its start to its exit, against `de4tool\n"
        "simulate` on a pty (burst delivery: each reply handed over whole, at once).\n"
        "Median of %d runs per row, after one that is not counted; the rows run in turn,\n"
        "read, program, --version, bare Qt Core, and again beside %d busy processes (load).\n"
        "Machine's load average (1, 5, 15 min) at the start: %s\n\n",
        o.repeat, o.load, LoadAverage().c_str());
    std::printf(
        "Floors, on the pty, in ms (Floors.h): the link's pauses, the station's %.0f ms\n"
        "before block A; in burst delivery a reply takes no time once it may start:\n"
        "  read               = 100 + 100 (the pauses) + %.0f (block A) = %.1f\n"
        "  program (defaults) = read-out (the backup) + 200 + 200 + 500 + 200 (the\n"
        "                       programming's pauses) + read-out (the verify) = %.1f\n"
        "  --version          has none: de4tool's process, started and ended\n"
        "  bare Qt Core       has none: a QCoreApplication made and ended\n"
        "                     (bench_bare_core), the least a Qt program costs here\n"
        "CPU = the child's user + system time (wait4) over its wall time.\n\n",
        kDefaultPauseAMs, kDefaultPauseAMs, ReadOutFloorMs(StationDelivery::Burst),
        DefaultProgramFloorMs(StationDelivery::Burst));
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf("%-19s %4s %9s %9s %6s %6s %17s  %s\n", "command", "load", "wall ms", "floor ms",
                "ratio", "CPU", "min..max ms", "");
    for (const Row& r : rows) {
        if (!r.failure.empty() || r.samples.empty()) {
            std::printf("%-19s %4d  FAILED: %s\n", r.name.c_str(), r.load, r.failure.c_str());
            continue;
        }
        double lo = r.samples.front().wallMs;
        double hi = lo;
        for (const Sample& s : r.samples) {
            lo = std::min(lo, s.wallMs);
            hi = std::max(hi, s.wallMs);
        }
        char spread[32];
        std::snprintf(spread, sizeof spread, "%.1f..%.1f", lo, hi);
        char floor[16] = "-";
        char ratio[16] = "-";
        if (r.floorMs > 0) {
            std::snprintf(floor, sizeof floor, "%.1f", r.floorMs);
            std::snprintf(ratio, sizeof ratio, "%.3f", r.WallMs() / r.floorMs);
        }
        const bool hasGoal = r.floorMs > 0 || r.cpuGoal;
        const std::string missed = r.Missed();
        const std::string verdict = !hasGoal ? "" : missed.empty() ? "met" : "MISSED: " + missed;
        std::printf("%-19s %4d %9.1f %9s %6s %5.1f%% %17s  %s\n", r.name.c_str(), r.load,
                    r.WallMs(), floor, ratio, 100.0 * r.CpuShare(), spread, verdict.c_str());
    }
}

int Usage(std::FILE* to, const char* message) {
    if (message != nullptr) {
        std::fprintf(to, "bench_tool: %s\n", message);
    }
    std::fprintf(to,
                 "Usage: bench_tool [--repeat N] [--load N] [--tool PATH]\n"
                 "Times whole de4tool read and program runs against their floors.\n"
                 "  --repeat N   counted runs of each command at each load (9)\n"
                 "  --load N     the rows again beside N busy processes (2; 0 skips)\n"
                 "  --tool PATH  the de4tool to time, which also plays the station (the one\n"
                 "               next to this program)\n");
    return message != nullptr ? 2 : 0;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    const fs::path here = QCoreApplication::applicationDirPath().toStdString();
    o.tool = (here / "de4tool").string();
    o.bare = (here / "bench_bare_core").string();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return Usage(stdout, nullptr);
        }
        if (i + 1 >= argc || (arg != "--repeat" && arg != "--load" && arg != "--tool")) {
            return Usage(stderr, "unknown option, or an option without its value");
        }
        const char* value = argv[++i];
        if (arg == "--tool") {
            o.tool = value;
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        if (end == value || *end != '\0' || n < (arg == "--repeat" ? 1 : 0) || n > 64) {
            return Usage(stderr, "--repeat takes 1 to 64, --load 0 to 64");
        }
        (arg == "--repeat" ? o.repeat : o.load) = static_cast<int>(n);
    }
    return std::nullopt;
}

int Run(int argc, char** argv) {
    Options options;
    if (const auto status = ParseOptions(argc, argv, options)) {
        return *status;
    }
    std::string dirName = (fs::temp_directory_path() / "de4bench-tool-XXXXXX").string();
    if (::mkdtemp(dirName.data()) == nullptr) {
        std::fprintf(stderr, "bench_tool: mkdtemp: %s\n", std::strerror(errno));
        return 1;
    }
    Round round{options, dirName, (fs::path(dirName) / "station").string(), TestRecords()};
    ::setenv("DE4_JOURNAL", (round.dir / "journal.jsonl").c_str(), 1);
    const auto files = MakeSystemFileAccess();
    for (int i = 0; i < 2; ++i) {
        if (!WriteParamFile(*files, round.Sheet(i), round.records[static_cast<std::size_t>(i)])
                 .Succeeded()) {
            std::fprintf(stderr, "bench_tool: %s cannot be written\n", round.Sheet(i).c_str());
            return 1;
        }
    }
    test::StationProcess station;
    std::string error;
    if (!station.Start(options.tool, round.link, {}, (round.dir / "station.log").string(), error)) {
        std::fprintf(stderr, "bench_tool: the station did not start: %s\n", error.c_str());
        return 1;
    }
    PrintHeader(options);
    std::fflush(stdout);
    std::vector<Row> rows;
    RunRows(round, 0, rows);
    if (options.load > 0) {
        RunRows(round, options.load, rows);
    }
    station.Stop();
    PrintTable(rows);
    std::printf("\nMachine's load average at the end: %s\n", LoadAverage().c_str());
    std::error_code ignored;
    fs::remove_all(round.dir, ignored);

    bool failed = false;
    bool missed = false;
    for (const Row& r : rows) {
        failed |= !r.failure.empty();
        missed |= r.failure.empty() && !r.Missed().empty();
    }
    std::printf("%s\n", failed   ? "Some runs failed; their rows say why."
                        : missed ? "Some goals were missed."
                                 : "All goals met.");
    return failed ? 1 : missed ? 3 : 0;
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // for the folder of the program
    return de4::bench::Run(argc, argv);
}
