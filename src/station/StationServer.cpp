/*
 * Serves one virtual station on a line until a stop signal arrives. Each pass of the loop sends
 * what the station has due, handles a hang-up or a lost line, then sleeps until input, the next
 * due time or a signal. Received bytes go to the station, whose output is picked up on the next
 * pass. Stop signals are let in only during the waits, so a pass is not cut short and the line is
 * closed on the way out.
 */
#include "station/StationServer.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

class Tracer {
  public:
    Tracer(std::ostream& log, bool on) : log_(log), on_(on) {}

    void Byte(const char* direction, std::uint8_t byte, StationTime at) {
        if (!on_) {
            return;
        }
        char line[48];
        const auto digits = HexDigits(byte);
        std::snprintf(line, sizeof line, "%10.3f ms %s %c%c\n", Ms(at), direction, digits[0],
                      digits[1]);
        log_ << line;
    }
    void Note(const std::string& text, StationTime at) {
        if (!on_) {
            return;
        }
        char stamp[24];
        std::snprintf(stamp, sizeof stamp, "%10.3f ms ", Ms(at));
        log_ << stamp << "-- " << text << '\n';
    }
    void Flush() {
        if (on_) {
            log_.flush();
        }
    }

  private:
    // A count of 1,234,567 microseconds becomes 1234.567 ms.
    static double Ms(StationTime t) { return static_cast<double>(t.count()) / 1000.0; }

    std::ostream& log_;
    bool on_;
};

std::string Hex(const TParamImage& image) {
    return HexBytes(image.bytes);
}

}  // namespace

TParamImage EmptySheetImage() {
    ParamSheet sheet;
    sheet.FormCreate();
    return CheckedImage(sheet);
}

int ServeStation(StationLine& line, FileAccess& files, const StationServeOptions& options,
                 std::ostream& out, std::ostream& log) {
    // The memory: from the file, or an empty sheet's image with the VHF band.
    TParamFileRecord record;
    // Defaults come first because a missing file is accepted; any other read failure ends the call
    // before anything is printed on out.
    record.SetImage(EmptySheetImage());
    record.SetBandByte(kBandByteVHF);
    if (!options.memoryPath.empty()) {
        const FileResult read = ReadParamFile(files, options.memoryPath, record);
        if (!read.Succeeded() && read.failure != FileFailure::FileNotFound) {
            log << "de4tool simulate: " << options.memoryPath << ": " << read.Message() << ".\n";
            return 1;
        }
    }

    const Clock::time_point start = Clock::now();
    const auto now = [start] {
        return std::chrono::duration_cast<StationTime>(Clock::now() - start);
    };
    Tracer trace(log, options.trace);

    VirtualStation station(record.Image(), options.station);
    station.onProgrammed = [&](const TParamImage& memory) {
        trace.Note("programmed: " + Hex(memory), now());
        if (options.memoryPath.empty()) {
            return;
        }
        // The file is rewritten at each programming. A failed write is only logged, and the
        // station goes on serving.
        record.SetImage(memory);
        const FileResult written = WriteParamFile(files, options.memoryPath, record);
        if (!written.Succeeded()) {
            log << "de4tool simulate: " << options.memoryPath << ": " << written.Message() << ".\n";
        }
    };

    // Set up before the line opens, so that a stop signal during or after Open waits for the loop
    // and line.Close still runs.
    StopSignals signals;
    std::string error;
    if (!line.Open(error)) {
        log << "de4tool simulate: " << error << '\n';
        return 1;
    }
    // Printed only once the line is up, and flushed because a reader such as
    // StationProcess::FirstLine blocks until it arrives. Later reopenings report to log, so out
    // carries this one line.
    out << line.Device() << '\n';
    out.flush();
    trace.Note("serving on " + line.Device(), now());

    std::optional<StationTime> reopenAt;
    std::vector<std::uint8_t> batch;
    std::uint8_t input[256];
    while (!signals.Stopped()) {
        // What has fallen due goes out, bytes due together in one write.
        StationTime t = now();
        batch.clear();
        const auto flush = [&] {
            if (!batch.empty()) {
                // Write may take fewer bytes than offered: of 10 bytes with 7 taken, the last 3
                // are traced as lost and are not sent again.
                const std::size_t sent = line.Write(batch.data(), batch.size());
                for (std::size_t i = 0; i < batch.size(); ++i) {
                    trace.Byte(i < sent ? "out" : "lost", batch[i], t);
                }
                batch.clear();
            }
        };
        for (const StationOutput& o : station.TakeDue(t)) {
            if (o.kind == StationOutput::Kind::Byte) {
                batch.push_back(o.byte);
                continue;
            }
            // Bytes due before the hang-up must leave while the line is still open.
            flush();
            line.Close();
            reopenAt = t + VirtualStation::kHangUpPause;
            trace.Note("hang-up", t);
        }
        flush();

        if (line.IsOpen() && line.Gone()) {
            line.Close();
            // Unlike the hang-up above, this did not come from the station, so it has to be told.
            station.LineDropped(t);
            reopenAt = t + VirtualStation::kHangUpPause;
            trace.Note("line gone", t);
        }
        if (reopenAt && t >= *reopenAt) {
            if (line.Open(error)) {
                reopenAt.reset();
                log << "de4tool simulate: line back on " << line.Device() << '\n';
                trace.Note("line back", t);
            } else {
                reopenAt = t + VirtualStation::kHangUpPause;
                trace.Note(error, t);
            }
        }
        trace.Flush();

        // Wait for input, the next output, the line's return or a stop signal.
        std::optional<StationTime> wake = station.NextDue();
        if (reopenAt && (!wake || *reopenAt < *wake)) {
            wake = reopenAt;
        }
        const int fd = line.IsOpen() ? line.PollFd() : -1;
        // Caps the sleep for a line without a descriptor: with the next output 50 ms away it still
        // wakes after 2 ms.
        if (line.IsOpen() && fd < 0 && (!wake || *wake > t + kUnpolledLineTick)) {
            wake = t + kUnpolledLineTick;
        }
        struct timespec timeout {};
        if (wake) {
            // Reads the clock again, since the pass itself took time, and stops at zero because
            // ppoll rejects a negative timeout. 1,500,000 microseconds become 1 s and 500,000,000
            // ns.
            const StationTime left = std::max(*wake - now(), StationTime(0));
            timeout.tv_sec = static_cast<time_t>(left.count() / 1'000'000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1'000'000 * 1000);
        }
        struct pollfd pfd {
            fd, POLLIN, 0
        };
        // ppoll swaps the mask and starts waiting as one step, so a signal cannot slip in between
        // the loop's check and the sleep. Without a wake time it waits with no limit.
        const int ready =
            ::ppoll(&pfd, fd >= 0 ? 1 : 0, wake ? &timeout : nullptr, signals.WaitMask());
        if (ready < 0 && errno != EINTR) {
            log << "de4tool simulate: poll: " << std::strerror(errno) << '\n';
            break;
        }
        if (!line.IsOpen()) {
            continue;
        }
        if (fd >= 0 && ready > 0 && !(pfd.revents & POLLIN)) {
            // Hung up or in error without data: give it a moment rather than spin.
            struct timespec pause {
                0, 10'000'000
            };
            ::ppoll(nullptr, 0, &pause, signals.WaitMask());
            continue;
        }
        if (fd < 0 || (ready > 0 && (pfd.revents & POLLIN))) {
            const StationTime arrived = now();
            // Reads until the line is empty, which needs a Read that returns 0 instead of
            // blocking. All bytes of one wake share a single arrival time.
            for (std::size_t n; (n = line.Read(input, sizeof input)) > 0;) {
                for (std::size_t i = 0; i < n; ++i) {
                    trace.Byte("in ", input[i], arrived);
                    station.Receive(input[i], arrived);
                }
            }
        }
    }

    trace.Note("stopping", now());
    trace.Flush();
    line.Close();
    return 0;
}

}  // namespace de4
