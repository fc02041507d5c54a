#include "station/StationServer.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <vector>

#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "sheet/ParamSheet.h"
#include "text/Hex.h"

namespace de4 {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A line that cannot be polled is looked at this often.
constexpr StationTime kUnpolledLineTick = 2ms;

volatile sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// Blocks the stop signals except while the server waits, so that one arriving at any
// other moment is taken at the next wait rather than lost in between. SIGPIPE is ignored:
// a standard output nobody reads any more (`simulate ... | head -1`) makes a write fail
// instead of ending the station without removing its link.
class StopSignals {
  public:
    StopSignals() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previousPipe_);
        // Clears what an earlier run left, or the new loop would end before its first pass.
        g_stopSignal = 0;
        sigset_t stops;
        sigemptyset(&stops);
        for (int s : kSignals) {
            sigaddset(&stops, s);
        }
        ::pthread_sigmask(SIG_BLOCK, &stops, &previousMask_);
        // The wait mask is the caller's mask without the three signals, so they get through during
        // a wait even if the caller had them blocked.
        waitMask_ = previousMask_;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            sigdelset(&waitMask_, kSignals[i]);
            ::sigaction(kSignals[i], &sa, &previous_[i]);
        }
    }
    // Handlers go back before the mask, so a signal still pending is delivered to the caller's
    // handling and not to OnStopSignal.
    ~StopSignals() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
        ::sigaction(SIGPIPE, &previousPipe_, nullptr);
    }
    const sigset_t* WaitMask() const { return &waitMask_; }
    bool Stopped() const { return g_stopSignal != 0; }

  private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    sigset_t previousMask_{};
    sigset_t waitMask_{};
    std::array<struct sigaction, 3> previous_{};
    struct sigaction previousPipe_ {};
};

// The trace's lines, stamped with the milliseconds since the start.
class Tracer {
  public:
    Tracer(StationReport& report, bool on) : report_(report), on_(on) {}

    void Byte(const char* direction, std::uint8_t byte, StationTime at) {
        if (!on_) {
            return;
        }
        char line[48];
        const auto digits = HexDigits(byte);
        std::snprintf(line, sizeof line, "%10.3f ms %s %c%c", Ms(at), direction, digits[0],
                      digits[1]);
        report_.Traced(line);
    }
    void Note(const std::string& text, StationTime at) {
        if (!on_) {
            return;
        }
        char stamp[24];
        std::snprintf(stamp, sizeof stamp, "%10.3f ms ", Ms(at));
        report_.Traced(stamp + ("-- " + text));
    }

  private:
    // A count of 1,234,567 microseconds becomes 1234.567 ms.
    static double Ms(StationTime t) { return static_cast<double>(t.count()) / 1000.0; }

    StationReport& report_;
    bool on_;
};

// The memory the station starts with: from the file, or an empty sheet's image with the
// VHF band when there is no file (or no such file yet).
FileResult LoadMemory(FileAccess& files, const std::string& path, TParamFileRecord& record) {
    record.SetImage(EmptySheetImage());
    record.SetBandByte(kBandByteVHF);
    if (path.empty()) {
        return FileResult::Ok();
    }
    const FileResult read = ReadParamFile(files, path, record);
    return read.failure == FileFailure::FileNotFound ? FileResult::Ok() : read;
}

struct timespec Timespec(StationTime t) {
    struct timespec out {};
    out.tv_sec = static_cast<time_t>(t.count() / 1'000'000);
    out.tv_nsec = static_cast<long>(t.count() % 1'000'000 * 1000);
    return out;
}

// One station served on one line: each turn sends what has fallen due, watches the line,
// waits for the next thing to happen and takes what came.
class Server {
  public:
    Server(StationLine& line, FileAccess& files, const StationServeOptions& options,
           StationReport& report, TParamFileRecord record)
        : line_(line),
          files_(files),
          options_(options),
          report_(report),
          trace_(report, options.trace),
          record_(record),
          station_(record.Image(), options.station) {
        station_.onProgrammed = [this](const TParamImage& memory) { KeepMemory(memory); };
    }

    StationEnd Run() {
        StopSignals signals;
        std::string error;
        if (!line_.Open(error)) {
            return {StationEnd::Reason::LineFailed, {}, error, 0};
        }
        report_.Serving(line_.Device());
        trace_.Note("serving on " + line_.Device(), Now());
        StationEnd end;
        while (!signals.Stopped()) {
            const StationTime t = Now();
            SendDue(t);
            WatchLine(t);
            if (const int failed = WaitAndReceive(t, signals); failed != 0) {
                end = {StationEnd::Reason::WaitFailed, {}, {}, failed};
                break;
            }
        }
        trace_.Note("stopping", Now());
        line_.Close();
        return end;
    }

  private:
    StationTime Now() const {
        return std::chrono::duration_cast<StationTime>(Clock::now() - start_);
    }

    void KeepMemory(const TParamImage& memory) {
        trace_.Note("programmed: " + HexBytes(memory.bytes), Now());
        if (options_.memoryPath.empty()) {
            return;
        }
        record_.SetImage(memory);
        const FileResult written = WriteParamFile(files_, options_.memoryPath, record_);
        if (!written.Succeeded()) {
            report_.MemoryNotKept(options_.memoryPath, written);
        }
    }

    // What has fallen due goes out, bytes due together in one write; a hang-up takes the
    // line down until its pause is over.
    void SendDue(StationTime t) {
        std::vector<std::uint8_t> batch;
        const auto flush = [&] {
            if (!batch.empty()) {
                const std::size_t sent = line_.Write(batch.data(), batch.size());
                for (std::size_t i = 0; i < batch.size(); ++i) {
                    trace_.Byte(i < sent ? "out" : "lost", batch[i], t);
                }
                batch.clear();
            }
        };
        for (const StationOutput& o : station_.TakeDue(t)) {
            if (o.kind == StationOutput::Kind::Byte) {
                batch.push_back(o.byte);
                continue;
            }
            flush();
            line_.Close();
            reopenAt_ = t + VirtualStation::kHangUpPause;
            trace_.Note("hang-up", t);
        }
        flush();
    }

    // A line gone from under the station is taken down, and one that is down is brought
    // up again once its pause is over (and tried again a pause later when it will not).
    void WatchLine(StationTime t) {
        if (line_.IsOpen() && line_.Gone()) {
            line_.Close();
            station_.LineDropped(t);
            reopenAt_ = t + VirtualStation::kHangUpPause;
            trace_.Note("line gone", t);
        }
        if (!reopenAt_ || t < *reopenAt_) {
            return;
        }
        std::string error;
        if (line_.Open(error)) {
            reopenAt_.reset();
            report_.LineBack(line_.Device());
            trace_.Note("line back", t);
        } else {
            reopenAt_ = t + VirtualStation::kHangUpPause;
            trace_.Note(error, t);
        }
    }

    // When the station must look again: its next output, the line's return, or (for a
    // line that cannot be polled) a few milliseconds; none when it only waits for input.
    std::optional<StationTime> NextWake(StationTime t, int fd) const {
        std::optional<StationTime> wake = station_.NextDue();
        if (reopenAt_ && (!wake || *reopenAt_ < *wake)) {
            wake = reopenAt_;
        }
        if (line_.IsOpen() && fd < 0 && (!wake || *wake > t + kUnpolledLineTick)) {
            wake = t + kUnpolledLineTick;
        }
        return wake;
    }

    // Waits for input, the next wake or a stop signal, then takes what came. Returns the
    // error number of a wait that failed, 0 otherwise.
    int WaitAndReceive(StationTime t, const StopSignals& signals) {
        const int fd = line_.IsOpen() ? line_.PollFd() : -1;
        const std::optional<StationTime> wake = NextWake(t, fd);
        const struct timespec timeout =
            Timespec(wake ? std::max(*wake - Now(), StationTime(0)) : StationTime(0));
        struct pollfd pfd {
            fd, POLLIN, 0
        };
        const int ready =
            ::ppoll(&pfd, fd >= 0 ? 1 : 0, wake ? &timeout : nullptr, signals.WaitMask());
        if (ready < 0 && errno != EINTR) {
            return errno;
        }
        if (!line_.IsOpen()) {
            return 0;
        }
        const bool input = ready > 0 && (pfd.revents & POLLIN) != 0;
        if (fd >= 0 && ready > 0 && !input) {
            // Hung up or in error without data: give it a moment rather than spin.
            const struct timespec pause = Timespec(10ms);
            ::ppoll(nullptr, 0, &pause, signals.WaitMask());
            return 0;
        }
        if (fd < 0 || input) {
            Receive();
        }
        return 0;
    }

    void Receive() {
        const StationTime arrived = Now();
        std::uint8_t input[256];
        for (std::size_t n; (n = line_.Read(input, sizeof input)) > 0;) {
            for (std::size_t i = 0; i < n; ++i) {
                trace_.Byte("in ", input[i], arrived);
                station_.Receive(input[i], arrived);
            }
        }
    }

    StationLine& line_;
    FileAccess& files_;
    const StationServeOptions& options_;
    StationReport& report_;
    Tracer trace_;
    TParamFileRecord record_;
    VirtualStation station_;
    const Clock::time_point start_ = Clock::now();
    std::optional<StationTime> reopenAt_;
};

}  // namespace

TParamImage EmptySheetImage() {
    ParamSheet sheet;
    sheet.FormCreate();
    return CheckedImage(sheet);
}

StationEnd ServeStation(StationLine& line, FileAccess& files, const StationServeOptions& options,
                        StationReport& report) {
    TParamFileRecord record;
    if (const FileResult read = LoadMemory(files, options.memoryPath, record); !read.Succeeded()) {
        return {StationEnd::Reason::MemoryUnreadable, read, {}, 0};
    }
    return Server(line, files, options, report, record).Run();
}

}  // namespace de4
