// bench_window: de4prog's start against a bare Qt 6 Widgets window with a menu bar
// (bench_bare_window, built beside it), side by side in the same run. Each start is a
// process on an X display of the benchmark's own (Xvfb, 1024 x 768) under the Openbox
// window manager, with a home folder of its own (no settings yet, as a new user has it):
//   - start to mapped: from before the process is started until its top-level window can
//     be seen: the X server reports the frame the window manager put round it mapped
//     (MapNotify on the root window), as the benchmark's own X connection sees it, the
//     same way for both programs; a window is the process's when its _NET_WM_PID names
//     it, and a frame is the one the window was reparented into;
//   - threads 3 s after the start (/proc/PID/task), with their names;
//   - private memory then: the pages the process has made its own, its heap, stacks and
//     the data of its libraries it has written (/proc/PID/smaps_rollup: Anonymous). The
//     file pages that only it maps (Private_Clean + Private_Dirty beyond those) are shown
//     beside it and left out of the goal: they are the program's own files, read from the
//     page cache and given back at need, and a freshly built program's pages count as
//     dirty until the system has written them to the disk.
// Then the process is ended (SIGTERM). de4prog and the bare window start in turn, as many
// times as asked after one round that is not counted, first on the machine as it is and
// then again beside busy processes (neighbours that keep a processor each busy). Each
// figure is the median of its row.
//
// Goals, idle and loaded: start to mapped <= 1.2 x the bare window's; no thread beyond
// those the bare window has; private memory <= 1.3 x the bare window's. The exit status is
// 0 when every goal is met, 3 when every start went right but a goal was missed, 1 when a
// start failed.
//
//   bench_window [--repeat N] [--load N] [--program PATH] [--bare PATH]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/Floors.h"

namespace de4::bench {
namespace {

namespace fs = std::filesystem;

constexpr double kSettleMs = 3000;  // threads and memory are read this long after the start
constexpr double kMapGiveUpMs = 20000;
constexpr double kMappedGoal = 1.2;
constexpr double kPrivateGoal = 1.3;

struct Options {
    int repeat = 9;
    int load = 2;
    std::string program;  // de4prog
    std::string bare;     // bench_bare_window
};

struct Sample {
    double mappedMs = 0;
    int threads = 0;
    double privateKiB = 0;
    double fileKiB = 0;  // file pages mapped by this process alone
    std::map<std::string, int> threadNames;
};

// One program at one load.
struct Row {
    std::string name;
    int load = 0;
    std::vector<Sample> samples;
    std::string failure;

    template <class F>
    double MedianOf(F field) const {
        std::vector<double> v;
        for (const Sample& s : samples) {
            v.push_back(field(s));
        }
        return Median(v);
    }
    double MappedMs() const {
        return MedianOf([](const Sample& s) { return s.mappedMs; });
    }
    double Threads() const {
        return MedianOf([](const Sample& s) { return s.threads; });
    }
    double PrivateKiB() const {
        return MedianOf([](const Sample& s) { return s.privateKiB; });
    }
    double FileKiB() const {
        return MedianOf([](const Sample& s) { return s.fileKiB; });
    }
    bool Ok() const { return failure.empty() && !samples.empty(); }
};

double NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string LoadAverage() {
    std::string text = FileText("/proc/loadavg");
    return text.substr(0, text.find(' ', text.find(' ', text.find(' ') + 1) + 1));
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& output, int passFd,
            std::string& error) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    if (passFd >= 0) {
        posix_spawn_file_actions_adddup2(&files, passFd, 3);
    }
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        error = args[0] + ": " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

void End(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }
}

// The process's anonymous memory and the rest of its private memory in KiB, from
// /proc/PID/smaps_rollup ("Private_Dirty:  123 kB").
void ReadMemory(pid_t pid, Sample& sample) {
    std::istringstream in(FileText("/proc/" + std::to_string(pid) + "/smaps_rollup"));
    double all = 0;
    for (std::string line; std::getline(in, line);) {
        const double kib = std::strtod(line.c_str() + line.find(':') + 1, nullptr);
        if (line.rfind("Private_", 0) == 0) {
            all += kib;
        } else if (line.rfind("Anonymous:", 0) == 0) {
            sample.privateKiB = kib;
        }
    }
    sample.fileKiB = std::max(0.0, all - sample.privateKiB);
}

// The names of the process's threads, each with how many have it.
std::map<std::string, int> ThreadNames(pid_t pid) {
    std::map<std::string, int> names;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::string comm = FileText((task.path() / "comm").string());
        while (!comm.empty() && comm.back() == '\n') {
            comm.pop_back();
        }
        ++names[comm];
    }
    return names;
}

// The benchmark's own display: Xvfb, Openbox on it, and a connection that watches the
// top-level windows being created and mapped.
class Display {
  public:
    ~Display() {
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
        End(wm_);
        End(server_);
    }

    bool Start(const fs::path& dir, std::string& error) {
        const std::string log = (dir / "display.log").string();
        int fds[2];
        if (::pipe(fds) != 0) {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        server_ =
            Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                  log, fds[1], error);
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (server_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            error = "Xvfb did not start: " + error + FileText(log);
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            error = "cannot connect to the display :" + number;
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        pidAtom_ = Atom("_NET_WM_PID");
        wm_ = Spawn({"openbox", "--sm-disable"}, log, -1, error);
        if (wm_ < 0 || !WaitForWindowManager()) {
            error = "Openbox did not start: " + error + FileText(log);
            return false;
        }
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
        return true;
    }

    // Starts `program` and waits until its window is mapped and then until
    // kSettleMs after the start, reads its threads and memory and ends it.
    std::optional<Sample> Run(const std::string& program, const std::string& output,
                              std::string& error) {
        Drain();
        Sample sample;
        const double start = NowMs();
        pid_t pid = Spawn({program}, output, -1, error);
        if (pid < 0) {
            return std::nullopt;
        }
        if (!WaitForWindow(pid, start, sample, error)) {
            End(pid);
            return std::nullopt;
        }
        while (NowMs() < start + kSettleMs) {
            ::usleep(10000);
            Drain();
        }
        sample.threadNames = ThreadNames(pid);
        for (const auto& [name, count] : sample.threadNames) {
            sample.threads += count;
        }
        ReadMemory(pid, sample);
        End(pid);
        return sample;
    }

  private:
    xcb_atom_t Atom(const char* name) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name);
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Openbox has taken the root window's substructure: it frames what is mapped from now.
    bool WaitForWindowManager() {
        for (int i = 0; i < 500; ++i) {
            const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
                xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, root_), nullptr),
                &std::free);
            if (a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT) != 0) {
                return true;
            }
            ::usleep(10000);
        }
        return false;
    }

    std::optional<pid_t> PidOf(xcb_window_t window) {
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
            return std::nullopt;
        }
        return static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply.get())));
    }

    // One event on the root window. The window manager reparents the program's window
    // into a frame of its own and maps the frame: the window can be seen once the frame is
    // mapped (without a window manager, once the window itself is). A map seen before the
    // reparenting that names its window is kept until then.
    void Take(const xcb_generic_event_t& event, pid_t pid, double now, double start,
              Sample& sample) {
        switch (event.response_type & 0x7f) {
            case XCB_MAP_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
                if (e.event != root_ || e.override_redirect != 0) {
                    return;
                }
                if (e.window == frame_ || (frame_ == 0 && PidOf(e.window) == pid)) {
                    sample.mappedMs = now - start;
                } else {
                    maps_.emplace(e.window, now);
                }
                return;
            }
            case XCB_REPARENT_NOTIFY: {
                const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
                if (frame_ != 0 || e.parent == root_ || PidOf(e.window) != pid) {
                    return;
                }
                frame_ = e.parent;
                if (const auto mapped = maps_.find(frame_); mapped != maps_.end()) {
                    sample.mappedMs = mapped->second - start;
                }
                return;
            }
            default:
                return;
        }
    }

    bool WaitForWindow(pid_t pid, double start, Sample& sample, std::string& error) {
        pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
        frame_ = 0;
        maps_.clear();
        while (sample.mappedMs == 0) {
            const double left = start + kMapGiveUpMs - NowMs();
            if (left <= 0 || xcb_connection_has_error(connection_) != 0) {
                error = "no window mapped within the give-up";
                return false;
            }
            ::poll(&p, 1, static_cast<int>(left) + 1);
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                Take(*event, pid, NowMs(), start, sample);
                std::free(event);
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                error = "the program ended before its window was up";
                return false;
            }
        }
        return true;
    }

    void Drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            std::free(event);
        }
    }

    pid_t server_ = -1;
    pid_t wm_ = -1;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    xcb_window_t frame_ = 0;               // the frame round the program's window
    std::map<xcb_window_t, double> maps_;  // windows mapped on the root, and when
};

// Both programs at `load`, in turn: round 0 warms up and is not counted.
void RunRows(Display& display, const Options& o, const fs::path& dir, int load,
             std::vector<Row>& rows) {
    const BusyLoad busy(load);
    const std::size_t first = rows.size();
    rows.push_back({"de4prog", load, {}, {}});
    rows.push_back({"bare Qt window", load, {}, {}});
    for (int i = 0; i <= o.repeat; ++i) {
        for (std::size_t r = 0; r < 2; ++r) {
            Row& row = rows[first + r];
            if (!row.failure.empty()) {
                continue;
            }
            std::string error;
            const std::optional<Sample> s = display.Run(
                r == 0 ? o.program : o.bare, (dir / (row.name + ".log")).string(), error);
            if (!s) {
                row.failure = error;
            } else if (i > 0) {
                row.samples.push_back(*s);
            }
        }
    }
}

void PrintHeader(const Options& o) {
    std::printf(
        "de4prog's start against a bare Qt 6 Widgets window with a menu bar\n"
        "(bench_bare_window), each a process on Xvfb under Openbox with a fresh home.\n"
        "mapped: from before the process starts until the X server reports the frame\n"
        "round its window mapped (MapNotify). threads and private memory (Anonymous\n"
        "of smaps_rollup: heap, stacks, written library data) %.0f s after the start;\n"
        "+files: the file pages it alone maps (the rest of Private_*), not in the goal.\n"
        "Median of %d starts per row, after one that is not counted; the programs start\n"
        "in turn, and again beside %d busy processes (load).\n"
        "Machine's load average (1, 5, 15 min) at the start: %s\n\n",
        kSettleMs / 1000, o.repeat, o.load, LoadAverage().c_str());
}

std::string Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// The table, and whether every goal was met.
bool PrintTable(const std::vector<Row>& rows) {
    bool allMet = true;
    std::printf("%-15s %4s %10s %8s %12s %10s\n", "program", "load", "mapped ms", "threads",
                "private MiB", "+files MiB");
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        const Row& ours = rows[i];
        const Row& bare = rows[i + 1];
        for (const Row* r : {&ours, &bare}) {
            if (!r->Ok()) {
                std::printf("%-15s %4d  FAILED: %s\n", r->name.c_str(), r->load,
                            r->failure.c_str());
                continue;
            }
            std::printf("%-15s %4d %10.1f %8.0f %12.1f %10.1f\n", r->name.c_str(), r->load,
                        r->MappedMs(), r->Threads(), r->PrivateKiB() / 1024, r->FileKiB() / 1024);
        }
        if (!ours.Ok() || !bare.Ok()) {
            allMet = false;
            continue;
        }
        const double mapped = ours.MappedMs() / bare.MappedMs();
        const double memory = ours.PrivateKiB() / bare.PrivateKiB();
        const double extra = ours.Threads() - bare.Threads();
        const bool met = mapped <= kMappedGoal && extra <= 0 && memory <= kPrivateGoal;
        allMet &= met;
        std::printf("%-15s %4d %9.2fx %+8.0f %11.2fx\n", "ratio", ours.load, mapped, extra, memory);
        std::printf("  goals: mapped <= %.1f x %s; no extra thread %s; private <= %.1f x %s\n",
                    kMappedGoal, Verdict(mapped <= kMappedGoal).c_str(),
                    Verdict(extra <= 0).c_str(), kPrivateGoal,
                    Verdict(memory <= kPrivateGoal).c_str());
        for (const Row* r : {&ours, &bare}) {
            std::string names;
            for (const auto& [name, count] : r->samples.back().threadNames) {
                names += (names.empty() ? "" : ", ") + name +
                         (count > 1 ? " x" + std::to_string(count) : "");
            }
            std::printf("  %s's threads: %s\n", r->name.c_str(), names.c_str());
        }
    }
    return allMet;
}

int Usage(std::FILE* to, const char* message) {
    if (message != nullptr) {
        std::fprintf(to, "bench_window: %s\n", message);
    }
    std::fprintf(to,
                 "Usage: bench_window [--repeat N] [--load N] [--program PATH] [--bare PATH]\n"
                 "Times de4prog's start against a bare Qt Widgets window's.\n"
                 "  --repeat N      counted starts of each program at each load (9)\n"
                 "  --load N        the rows again beside N busy processes (2; 0 skips)\n"
                 "  --program PATH  the de4prog to start (the one next to this program)\n"
                 "  --bare PATH     the bare window (bench_bare_window, next to this program)\n");
    return message != nullptr ? 2 : 0;
}

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    o.program = (here / "de4prog").string();
    o.bare = (here / "bench_bare_window").string();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return Usage(stdout, nullptr);
        }
        const bool path = arg == "--program" || arg == "--bare";
        if (i + 1 >= argc || (!path && arg != "--repeat" && arg != "--load")) {
            return Usage(stderr, "unknown option, or an option without its value");
        }
        const char* value = argv[++i];
        if (path) {
            (arg == "--program" ? o.program : o.bare) = fs::absolute(value).string();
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
    std::string dirName = (fs::temp_directory_path() / "de4bench-window-XXXXXX").string();
    if (::mkdtemp(dirName.data()) == nullptr) {
        std::fprintf(stderr, "bench_window: mkdtemp: %s\n", std::strerror(errno));
        return 1;
    }
    const fs::path dir = dirName;
    // A home of the run's own: the settings of a new user, Openbox's own files, and the
    // journal in the program's default place under it.
    ::setenv("HOME", dirName.c_str(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "DE4_JOURNAL", "QT_QPA_PLATFORM"}) {
        ::unsetenv(name);
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        Display display;
        std::string error;
        if (!display.Start(dir, error)) {
            std::fprintf(stderr, "bench_window: %s\n", error.c_str());
            status = 1;
        } else {
            PrintHeader(options);
            std::fflush(stdout);
            std::vector<Row> rows;
            RunRows(display, options, dir, 0, rows);
            if (options.load > 0) {
                RunRows(display, options, dir, options.load, rows);
            }
            const bool met = PrintTable(rows);
            bool failed = false;
            for (const Row& r : rows) {
                failed |= !r.Ok();
            }
            std::printf("\nMachine's load average at the end: %s\n", LoadAverage().c_str());
            std::printf("%s\n", failed ? "Some starts failed; their rows say why."
                                : met  ? "All goals met."
                                       : "Some goals were missed.");
            status = failed ? 1 : met ? 0 : 3;
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return status;
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char** argv) {
    return de4::bench::Run(argc, argv);
}
