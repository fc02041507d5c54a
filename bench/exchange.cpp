// bench_exchange: how long programming and the memory read-out take against the virtual
// station, next to the least time the protocol allows them (their floor), how much of
// that time the processor is busy, and how long the link takes to give up on a station
// that never answers.
//
// The link runs here as in de4prog: RadioLink over SerialCommPort and the Qt serial device, on
// the pty of a `de4tool simulate` child, with a host that shows nothing and sleeps through
// the delays. The device is wrapped in a pass-through that notes when each command went
// out and when received bytes reached the port layer; from those notes each run's time
// over its floor is split into how late the replies came (between the command's write
// and the reply's arrival) and the rest, which the link spent around them. Every
// measurement is repeated and its median reported. Each delivery of the station (burst,
// bytes, usb) and each of its pauses before block A gets a station of its own, and every
// row runs once more beside busy processes. Each row is checked against the goals (wall
// within 1 % of the floor, CPU at most 2 % of wall) and says which it misses.
//
//   bench_exchange [--repeat N] [--giveup-repeat N] [--delivery LIST] [--pause-a LIST]
//                  [--load N] [--tool PATH] [--trace]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "bench/Floors.h"
#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "image/Codec.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "link/TracingCommPort.h"
#include "platform/SerialDevices.h"
#include "platform/SteadyClock.h"
#include "platform/System.h"
#include "sheet/ParamSheet.h"
#include "station/VirtualStation.h"
#include "support/StationProcess.h"
#include "text/Hex.h"

namespace de4::bench {
namespace {

namespace fs = std::filesystem;

// ---- The protocol's timing, in milliseconds (the floors: Floors.h). ----

constexpr double kGiveUpMs = static_cast<double>(kReplyGiveUpMs);

struct Delivery {
    const char* name;
    StationDelivery kind;
};

constexpr Delivery kDeliveries[] = {
    {"burst", StationDelivery::Burst},
    {"bytes", StationDelivery::Bytes},
    {"usb", StationDelivery::Usb},
};

// ---- Goals. ----

constexpr double kRatioGoal = 1.01;  // wall within 1 % of the floor, give-up included
constexpr double kCpuGoal = 0.02;    // CPU time at most 2 % of wall time, in every row

// ---- The device, observed. ----

std::uint64_t NowMicros() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

struct DeviceEvent {
    enum class Kind : std::uint8_t {
        Command,  // `value` is the byte sent ahead
        Arrival,  // more bytes wait than at the look before; `value` is their count
        Read,     // `value` bytes were taken off the queue
    };
    Kind kind;
    std::uint64_t micros;
    std::size_t value;
};

// Forwards everything to the Qt serial device and notes, while a run is observed, each
// command, each look that found more bytes waiting, and each read.
class ObservedDevice final : public SerialDevice {
  public:
    ObservedDevice() : inner_(MakeSerialDevice()) { events_.reserve(4096); }

    void StartRun() {
        events_.clear();
        observing_ = true;
    }
    void StopRun() { observing_ = false; }
    const std::vector<DeviceEvent>& Events() const { return events_; }

    bool Open(const std::string& path) override {
        waiting_ = 0;
        return inner_->Open(path);
    }
    std::string OpenError() const override { return inner_->OpenError(); }
    bool OpenAccessDenied() const override { return inner_->OpenAccessDenied(); }
    void Close() override {
        waiting_ = 0;
        inner_->Close();
    }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void Clear() override {
        waiting_ = 0;
        inner_->Clear();
    }
    bool Apply(const LineSettings& settings) override { return inner_->Apply(settings); }
    std::size_t BytesAvailable() override {
        const std::size_t n = inner_->BytesAvailable();
        if (n > waiting_) {
            Note(DeviceEvent::Kind::Arrival, n);
        }
        waiting_ = n;
        return n;
    }
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        const std::size_t n = inner_->Read(buffer, max);
        waiting_ = waiting_ > n ? waiting_ - n : 0;
        Note(DeviceEvent::Kind::Read, n);
        return n;
    }
    bool WaitForInput(std::uint32_t timeoutMs) override { return inner_->WaitForInput(timeoutMs); }
    bool Write(const std::uint8_t* data, std::size_t count) override {
        return inner_->Write(data, count);
    }
    bool SendAhead(std::uint8_t byte) override {
        Note(DeviceEvent::Kind::Command, byte);
        return inner_->SendAhead(byte);
    }
    bool Gone() override { return inner_->Gone(); }
    bool ReadLineErrors(LineErrorCounts& counts) override { return inner_->ReadLineErrors(counts); }

  private:
    void Note(DeviceEvent::Kind kind, std::size_t value) {
        if (observing_) {
            events_.push_back({kind, NowMicros(), value});
        }
    }

    std::unique_ptr<SerialDevice> inner_;
    std::vector<DeviceEvent> events_;
    bool observing_ = false;
    std::size_t waiting_ = 0;
};

// How much later than due the replies on the run's critical path reached the port layer,
// summed: the last arrival before each read, against the command's time plus the reply's
// due time. That is the part of the time over the floor spent between the write and the
// arrival: in the pty, in the station, or in whatever holds either of them up. A reply
// that reached the port layer together with the one before it (block A glued to its
// echo) counts as on time.
double LateMs(const std::vector<DeviceEvent>& events, StationDelivery delivery, double pauseAMs) {
    double late = 0;
    const DeviceEvent* command = nullptr;
    const DeviceEvent* lastArrival = nullptr;
    int replyIndex = 0;
    for (const DeviceEvent& e : events) {
        switch (e.kind) {
            case DeviceEvent::Kind::Command:
                command = &e;
                replyIndex = 0;
                lastArrival = nullptr;
                break;
            case DeviceEvent::Kind::Arrival:
                lastArrival = &e;
                break;
            case DeviceEvent::Kind::Read:
                if (e.value == 0) {
                    break;
                }
                if (command != nullptr && lastArrival != nullptr) {
                    const auto due = ReplyDueMs(
                        delivery, pauseAMs, static_cast<std::uint8_t>(command->value), replyIndex);
                    if (due) {
                        late +=
                            static_cast<double>(lastArrival->micros - command->micros) / 1000.0 -
                            *due;
                    }
                }
                ++replyIndex;
                lastArrival = nullptr;
                break;
        }
    }
    return late;
}

// ---- A timeline of one run, for --trace. ----

class Timeline {
  public:
    void Start() {
        events_.clear();
        start_ = std::chrono::steady_clock::now();
        on_ = true;
    }
    void Stop() { on_ = false; }
    void Note(std::string what) {
        if (on_) {
            events_.push_back({std::chrono::steady_clock::now(), std::move(what)});
        }
    }
    void Print(const std::string& title) const {
        std::printf("  %s:\n", title.c_str());
        for (const auto& [at, what] : events_) {
            std::printf("    %9.3f ms  %s\n",
                        std::chrono::duration<double, std::milli>(at - start_).count(),
                        what.c_str());
        }
    }

  private:
    bool on_ = false;
    std::chrono::steady_clock::time_point start_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> events_;
};

std::string Describe(const TraceEvent& e) {
    const std::string bytes = HexBytes(e.bytes);
    switch (e.kind) {
        case TraceEvent::Kind::Open:
            return "open -> " + std::to_string(e.result);
        case TraceEvent::Kind::Close:
            return "close";
        case TraceEvent::Kind::Settings:
            return "line settings -> " + std::to_string(e.result);
        case TraceEvent::Kind::Command:
            return "command " + bytes;
        case TraceEvent::Kind::Write:
            return "write " + bytes;
        case TraceEvent::Kind::Read:
            return "read " + bytes;
        case TraceEvent::Kind::Error:
            return "error flags " + std::to_string(e.result);
        case TraceEvent::Kind::Reply:
            return "waiting count " + std::to_string(e.result);
    }
    return {};
}

// ---- The host: shows nothing, sleeps through the delays. ----

class QuietHost final : public MessageLinkHost {
  public:
    explicit QuietHost(Timeline& timeline) : timeline_(timeline) {}

    void ShowInformation(std::string_view text) override {
        last_.assign(text);
        timeline_.Note("message \"" + last_ + "\"");
    }
    void ProcessMessages(std::uint32_t waitMs) override {
        timeline_.Note("sleep " + std::to_string(waitMs) + " ms");
        if (waitMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        }
    }
    void ShowPortChosen() override {}

    const std::string& LastMessage() const { return last_; }
    void Forget() { last_.clear(); }

  private:
    Timeline& timeline_;
    std::string last_;
};

// ---- Measuring. ----

double CpuMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
    double lateMs = 0;
};

struct Row {
    std::string delivery;
    std::string exchange;
    int pauseAMs = 60;  // the station's --pause-a
    int load = 0;       // busy processes running meanwhile
    double floorMs = 0;
    bool hasLateness = true;
    bool earlyIsMissed = false;  // the give-up: ending before the floor misses too
    std::vector<Sample> samples;
    std::string failure;  // set when a run did not end as it should

    double MedianOf(const std::function<double(const Sample&)>& f) const {
        std::vector<double> v;
        for (const Sample& s : samples) {
            v.push_back(f(s));
        }
        return Median(v);
    }
    double WallMs() const {
        return MedianOf([](const Sample& s) { return s.wallMs; });
    }
    double CpuShare() const {
        return MedianOf([](const Sample& s) { return s.wallMs > 0 ? s.cpuMs / s.wallMs : 0.0; });
    }
    double LateMs() const {
        return MedianOf([](const Sample& s) { return s.lateMs; });
    }
    // What the link spent beyond the floor and the late replies.
    double OwnMs() const {
        return MedianOf([this](const Sample& s) { return s.wallMs - floorMs - s.lateMs; });
    }
    std::pair<double, double> Spread() const {
        const auto [lo, hi] = std::minmax_element(
            samples.begin(), samples.end(),
            [](const Sample& a, const Sample& b) { return a.wallMs < b.wallMs; });
        return {lo->wallMs, hi->wallMs};
    }
    // The goals this row misses, worded; empty when it meets them all.
    std::string Missed() const {
        std::string missed;
        char part[64];
        const double ratio = WallMs() / floorMs;
        if (ratio > kRatioGoal) {
            std::snprintf(part, sizeof part, "wall %.3f x floor > %.2f", ratio, kRatioGoal);
            missed += part;
        }
        if (earlyIsMissed && ratio < 1.0) {
            std::snprintf(part, sizeof part, "gave up early, %.3f x floor", ratio);
            missed += missed.empty() ? part : std::string("; ") + part;
        }
        if (CpuShare() > kCpuGoal) {
            std::snprintf(part, sizeof part, "CPU %.1f%% > %.0f%%", 100.0 * CpuShare(),
                          100.0 * kCpuGoal);
            missed += missed.empty() ? part : std::string("; ") + part;
        }
        return missed;
    }
    bool Met() const { return failure.empty() && !samples.empty() && Missed().empty(); }
};

Row MakeRow(const Delivery& d, const char* exchange, int pauseAMs, int load, double floorMs) {
    Row row;
    row.delivery = d.name;
    row.exchange = exchange;
    row.pauseAMs = pauseAMs;
    row.load = load;
    row.floorMs = floorMs;
    return row;
}

// Two different sheets' images, programmed in turn, so that each read-out shows that the
// programming before it arrived whole.
std::vector<TParamImage> TestImages() {
    std::vector<TParamImage> images;
    for (int variant = 0; variant < 2; ++variant) {
        ParamSheet sheet;
        sheet.FormCreate();
        sheet.StringGrid2.SetCells(1, kRowSquelch, variant == 0 ? "3" : "6");
        sheet.StringGrid2.SetCells(1, kRowPower, variant == 0 ? "7" : "2");
        sheet.StringGrid2.SetCells(1, kRowChannelCount, variant == 0 ? "6" : "4");
        sheet.StringGrid1.SetCells(1, 1, variant == 0 ? "152000" : "155950");
        sheet.StringGrid1.SetCells(2, 1, variant == 0 ? "153025" : "151725");
        sheet.SetChecked(2, variant == 0);
        sheet.SetChecked(7, variant != 0);
        images.push_back(CheckedImage(sheet));
    }
    return images;
}

struct Options {
    int repeat = 5;
    int giveUpRepeat = 3;
    std::vector<int> pausesA{60, 0};
    int load = 2;
    std::vector<Delivery> deliveries{std::begin(kDeliveries), std::end(kDeliveries)};
    std::string tool;
    bool trace = false;
};

// A link on SerialCommPort over the observed device, "com1" mapped to the station's pty.
// With a trace the link talks through a TracingCommPort that notes each event on the
// timeline.
struct BenchLink {
    BenchLink(const std::string& stationDevice, bool trace)
        : port(device, clock, SystemSerialPorts()),
          tracing(port, [this](const TraceEvent& e) { timeline.Note(Describe(e)); }),
          host(timeline),
          link(trace ? static_cast<CommPort&>(tracing) : port, host) {
        port.SetDevice("com1", stationDevice);
    }
    ObservedDevice device;
    SteadyClock clock;
    SerialCommPort port;
    Timeline timeline;
    TracingCommPort tracing;
    QuietHost host;
    RadioLink link;
};

// Runs `run` once and returns its wall and CPU time and how late its replies came. With
// `trace` the run's timeline is printed.
Sample Measure(BenchLink& b, StationDelivery delivery, double pauseAMs, bool trace,
               const std::string& title, const std::function<void()>& run) {
    if (trace) {
        b.timeline.Start();
    }
    b.device.StartRun();
    const double cpu0 = CpuMs();
    const auto wall0 = std::chrono::steady_clock::now();
    run();
    const auto wall1 = std::chrono::steady_clock::now();
    const double cpu1 = CpuMs();
    b.device.StopRun();
    b.timeline.Stop();

    Sample sample;
    sample.wallMs = std::chrono::duration<double, std::milli>(wall1 - wall0).count();
    sample.cpuMs = cpu1 - cpu0;
    sample.lateMs = LateMs(b.device.Events(), delivery, pauseAMs);
    if (trace) {
        char heading[128];
        std::snprintf(heading, sizeof heading, "%s, %.3f ms, replies %.3f ms late", title.c_str(),
                      sample.wallMs, sample.lateMs);
        b.timeline.Print(heading);
    }
    return sample;
}

// Programming and read-out, in turn, against a well-behaved station.
void BenchExchanges(const Options& options, const Delivery& delivery, const fs::path& dir,
                    Row& program, Row& read) {
    const std::string pause = std::to_string(read.pauseAMs);
    const std::string linkPath =
        (dir / (std::string("station-") + delivery.name + "-" + pause)).string();
    test::StationProcess station;
    std::string error;
    if (!station.Start(options.tool, linkPath, {"--delivery", delivery.name, "--pause-a", pause},
                       "", error)) {
        program.failure = read.failure = error;
        return;
    }
    BenchLink b(linkPath, options.trace);
    b.link.com1Click();
    TParamImage before;
    if (b.link.PortId < 0 || !b.link.ReadImage(before)) {
        program.failure = read.failure = "warm-up read-out failed: " + b.host.LastMessage();
        return;
    }

    const std::vector<TParamImage> images = TestImages();
    for (int i = 0; i < options.repeat; ++i) {
        const TParamImage& image = images[static_cast<std::size_t>(i) % images.size()];
        const bool trace = options.trace && i == 0;
        bool done = false;
        b.host.Forget();
        program.samples.push_back(Measure(b, delivery.kind, read.pauseAMs, trace,
                                          std::string(delivery.name) + " programming",
                                          [&] { done = b.link.ProgramImage(image).Succeeded(); }));
        if (!done || b.host.LastMessage() != kMsgProgrammingDone) {
            program.failure = "programming ended with \"" + b.host.LastMessage() + "\"";
            return;
        }
        TParamImage got;
        b.host.Forget();
        read.samples.push_back(Measure(b, delivery.kind, read.pauseAMs, trace,
                                       std::string(delivery.name) + " read-out",
                                       [&] { done = b.link.ReadImage(got).Succeeded(); }));
        if (!done || b.host.LastMessage() != kMsgReadDone) {
            read.failure = "read-out ended with \"" + b.host.LastMessage() + "\"";
            return;
        }
        if (got != image) {
            read.failure = "the station returned another image than was programmed";
            return;
        }
    }
    b.link.ClosePortOnExit();
}

// Programming against a station that answers nothing: 0x2A, then the wait gives up.
void BenchGiveUp(const Options& options, const Delivery& delivery, const fs::path& dir, Row& row) {
    const std::string linkPath = (dir / (std::string("silent-") + delivery.name)).string();
    test::StationProcess station;
    std::string error;
    if (!station.Start(options.tool, linkPath, {"--delivery", delivery.name, "--fault", "silent"},
                       "", error)) {
        row.failure = error;
        return;
    }
    BenchLink b(linkPath, options.trace);
    b.link.com1Click();
    const TParamImage image = TestImages().front();
    for (int i = 0; i < options.giveUpRepeat; ++i) {
        bool done = true;
        b.host.Forget();
        row.samples.push_back(Measure(b, delivery.kind, row.pauseAMs, options.trace && i == 0,
                                      std::string(delivery.name) + " give-up",
                                      [&] { done = b.link.ProgramImage(image).Succeeded(); }));
        if (done || b.host.LastMessage() != kMsgStationUnavailable) {
            row.failure = "the silent station's run ended with \"" + b.host.LastMessage() + "\"";
            return;
        }
    }
    b.link.ClosePortOnExit();
}

void PrintHeader(const Options& options) {
    std::printf(
        "Exchange benchmark: RadioLink over SerialCommPort on the pty of `de4tool simulate`.\n"
        "Median of %d runs per exchange (%d for the give-up); rows with load > 0 ran beside\n"
        "that many processes that keep a processor busy.\n\n",
        options.repeat, options.giveUpRepeat);
    std::printf(
        "Floors, in ms:\n"
        "  c     = 11 bits / 4800 baud = %.4f ms, one character at 8E1\n"
        "  P     = the station's pause from taking 0x60 to starting block A (--pause-a,\n"
        "          column pA; %.0f ms by default)\n"
        "  R(n)  = time until the station has handed over the last of n reply bytes:\n"
        "          burst 0; bytes n*c; usb ceil(n/%zu)*%.0f ms (packets of up to %zu bytes)\n"
        "  programming = %d + %d + %d + %d  (the pauses)\n"
        "              + 2 * R(1)  (the echoes of 0x2A and 0xE8)\n"
        "  read-out    = %d + %d  (the pauses)\n"
        "              + R(1)  (the echo of 0x2A)\n"
        "              + P + R(24), or R(25) when P = 0  (block A; its echo comes first)\n"
        "              + R(7)  (the echo of 0x61 with block B)\n"
        "  give-up     = %.0f ms, the wait's time bound\n"
        "  Each wait ends as soon as the bytes its step expects are queued: there is no\n"
        "  settling term. What the tool sends takes no time on the pty, and block A and\n"
        "  block B go out within the pause that follows each, so they add nothing; on a\n"
        "  real line each of the commands (2 programming, 3 read-out) would add c.\n\n",
        kCharMs, kDefaultPauseAMs, VirtualStation::kUsbPacketBytes, kUsbIntervalMs,
        VirtualStation::kUsbPacketBytes, kCommandPauseMs, kCommandPauseMs, kBlockPauseMs,
        kCommandPauseMs, kReadPauseMs, kReadPauseMs, kGiveUpMs);
    std::printf(
        "Columns: wall = the run's wall time; ratio = wall / floor; late = how much later\n"
        "than due the awaited replies reached the port layer, summed: the time between a\n"
        "command's write and the station taking it, in the station, and on the way back\n"
        "(whatever holds up the pty or the station shows here); link = wall - floor -\n"
        "late, the rest: opening the port, delays overshooting, waking from waits; CPU =\n"
        "this process's CPU time (CLOCK_PROCESS_CPUTIME_ID) as a share of wall. All medians.\n"
        "Goals, every row: wall <= %.2f x floor (the give-up also not below it), CPU <= "
        "%.0f%%.\n\n",
        kRatioGoal, 100.0 * kCpuGoal);
}

void PrintTable(const std::vector<Row>& rows) {
    std::printf("%-8s %-12s %3s %4s %9s %9s %6s %7s %7s %6s %17s  %s\n", "delivery", "exchange",
                "pA", "load", "wall ms", "floor ms", "ratio", "late", "link", "CPU", "min..max ms",
                "");
    for (const Row& r : rows) {
        if (r.samples.empty()) {
            std::printf("%-8s %-12s %3d %4d %9s %9.1f %6s %7s %7s %6s %17s  FAILED: %s\n",
                        r.delivery.c_str(), r.exchange.c_str(), r.pauseAMs, r.load, "-", r.floorMs,
                        "-", "-", "-", "-", "-", r.failure.c_str());
            continue;
        }
        const auto [lo, hi] = r.Spread();
        char spread[32];
        std::snprintf(spread, sizeof spread, "%.1f..%.1f", lo, hi);
        char late[16] = "-";
        char own[16] = "-";
        if (r.hasLateness) {
            std::snprintf(late, sizeof late, "%.1f", r.LateMs());
            std::snprintf(own, sizeof own, "%.1f", r.OwnMs());
        }
        const double wall = r.WallMs();
        const std::string verdict = !r.failure.empty() ? "FAILED: " + r.failure
                                    : r.Met()          ? "met"
                                                       : "MISSED: " + r.Missed();
        std::printf("%-8s %-12s %3d %4d %9.1f %9.1f %6.3f %7s %7s %5.1f%% %17s  %s\n",
                    r.delivery.c_str(), r.exchange.c_str(), r.pauseAMs, r.load, wall, r.floorMs,
                    wall / r.floorMs, late, own, 100.0 * r.CpuShare(), spread, verdict.c_str());
    }
}

int Usage(std::FILE* to, const char* message) {
    if (message != nullptr) {
        std::fprintf(to, "bench_exchange: %s\n", message);
    }
    std::fprintf(to,
                 "Usage: bench_exchange [--repeat N] [--giveup-repeat N] [--delivery LIST]\n"
                 "                      [--pause-a LIST] [--load N] [--tool PATH] [--trace]\n"
                 "Times programming and read-out against the virtual station, next to the\n"
                 "protocol's floor, and the give-up against a silent station.\n"
                 "  --repeat N         runs of programming and of read-out per delivery (5)\n"
                 "  --giveup-repeat N  runs against a silent station per delivery (3; 0 skips)\n"
                 "  --delivery LIST    comma-separated: burst,bytes,usb (all)\n"
                 "  --pause-a LIST     the station's pauses before block A, ms, comma-separated\n"
                 "                     (60,0); the give-up runs with the first\n"
                 "  --load N           every row again beside N busy processes (2; 0 skips)\n"
                 "  --tool PATH        the de4tool that plays the station (the one next to\n"
                 "                     this program)\n"
                 "  --trace            the timeline of the first run of each exchange: every\n"
                 "                     port event and sleep, in ms since the run began (the\n"
                 "                     tracing itself costs a little time)\n");
    return message != nullptr ? 2 : 0;
}

std::optional<int> Count(const char* text, int least) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < least || value > 1000) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

int Run(int argc, char** argv) {
    Options options;
    options.tool =
        (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "de4tool").string();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            return Usage(stdout, nullptr);
        }
        if (arg == "--trace") {
            options.trace = true;
            continue;
        }
        if (arg != "--repeat" && arg != "--giveup-repeat" && arg != "--delivery" &&
            arg != "--tool" && arg != "--pause-a" && arg != "--load") {
            return Usage(stderr, "unknown option");
        }
        if (i + 1 >= argc) {
            return Usage(stderr, "the option needs a value");
        }
        const char* value = argv[++i];
        if (arg == "--repeat") {
            const auto n = Count(value, 1);
            if (!n) {
                return Usage(stderr, "--repeat needs a count from 1 to 1000");
            }
            options.repeat = *n;
        } else if (arg == "--giveup-repeat") {
            const auto n = Count(value, 0);
            if (!n) {
                return Usage(stderr, "--giveup-repeat needs a count from 0 to 1000");
            }
            options.giveUpRepeat = *n;
        } else if (arg == "--load") {
            const auto n = Count(value, 0);
            if (!n || *n > 64) {
                return Usage(stderr, "--load needs a count from 0 to 64");
            }
            options.load = *n;
        } else if (arg == "--pause-a") {
            options.pausesA.clear();
            std::string_view list = value;
            while (!list.empty()) {
                const auto comma = list.find(',');
                const std::string name(list.substr(0, comma));
                const auto ms = Count(name.c_str(), 0);
                if (!ms) {
                    return Usage(stderr, "--pause-a takes milliseconds from 0 to 1000");
                }
                options.pausesA.push_back(*ms);
                list =
                    comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
            if (options.pausesA.empty()) {
                return Usage(stderr, "--pause-a needs at least one pause");
            }
        } else if (arg == "--delivery") {
            options.deliveries.clear();
            std::string_view list = value;
            while (!list.empty()) {
                const auto comma = list.find(',');
                const std::string_view name = list.substr(0, comma);
                const auto it = std::find_if(std::begin(kDeliveries), std::end(kDeliveries),
                                             [&](const Delivery& d) { return name == d.name; });
                if (it == std::end(kDeliveries)) {
                    return Usage(stderr, "--delivery takes burst, bytes and usb");
                }
                options.deliveries.push_back(*it);
                list =
                    comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
            }
            if (options.deliveries.empty()) {
                return Usage(stderr, "--delivery needs at least one delivery");
            }
        } else {
            options.tool = value;
        }
    }
    if (::access(options.tool.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "bench_exchange: %s: %s\n", options.tool.c_str(),
                     std::strerror(errno));
        return 1;
    }

    std::string dirName = (fs::temp_directory_path() / "de4bench-XXXXXX").string();
    if (::mkdtemp(dirName.data()) == nullptr) {
        std::fprintf(stderr, "bench_exchange: mkdtemp: %s\n", std::strerror(errno));
        return 1;
    }
    const fs::path dir(dirName);

    PrintHeader(options);
    std::fflush(stdout);

    std::vector<Row> rows;
    std::vector<int> loads{0};
    if (options.load > 0) {
        loads.push_back(options.load);
    }
    for (const int load : loads) {
        const BusyLoad busy(load);
        for (const Delivery& d : options.deliveries) {
            for (const int pauseA : options.pausesA) {
                Row program = MakeRow(d, "programming", pauseA, load, ProgrammingFloorMs(d.kind));
                Row read = MakeRow(d, "read-out", pauseA, load, ReadOutFloorMs(d.kind, pauseA));
                BenchExchanges(options, d, dir, program, read);
                rows.push_back(std::move(program));
                rows.push_back(std::move(read));
            }
            if (options.giveUpRepeat > 0) {
                Row giveUp = MakeRow(d, "give-up", options.pausesA.front(), load, kGiveUpMs);
                giveUp.hasLateness = false;  // there is no reply to be late
                giveUp.earlyIsMissed = true;
                BenchGiveUp(options, d, dir, giveUp);
                rows.push_back(std::move(giveUp));
            }
        }
    }
    PrintTable(rows);

    std::error_code ignored;
    fs::remove_all(dir, ignored);

    bool failed = false;
    bool missed = false;
    for (const Row& r : rows) {
        failed |= !r.failure.empty();
        missed |= r.failure.empty() && !r.Met();
    }
    std::printf("\n%s\n", failed   ? "Some runs failed; their rows say why."
                          : missed ? "Some goals were missed."
                                   : "All goals met.");
    return failed ? 1 : missed ? 3 : 0;  // 3: every run ended right, a goal was missed
}

}  // namespace
}  // namespace de4::bench

int main(int argc, char** argv) {
    // The serial device is a Qt object; it is used without an event loop, as in de4tool.
    QCoreApplication app(argc, argv);
    return de4::bench::Run(argc, argv);
}
