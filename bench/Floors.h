// What the benchmarks share: the floors they divide by - the least time the protocol
// allows an exchange with the virtual station on its pty - the median they report, and
// busy processes to run beside them.
//
// A floor is the link's own pauses, the station's pause before block A, and the time the
// station takes to hand over the replies each step waits for, in the station's delivery.
// Each wait ends as soon as the bytes its step expects are queued: there is no settling
// term. What the tool sends takes no time on a pty (the station reads it at once), and
// block A and block B of a programming go out within the pause that follows each, so they
// add nothing. On a real line each command would add one character's time, c: this floor
// is the pty's, which is what the benchmarks run on.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "link/Link.h"
#include "station/VirtualStation.h"

namespace de4::bench {

constexpr double Ms(std::chrono::microseconds t) {
    return static_cast<double>(t.count()) / 1000.0;
}

// One character on the line: start bit, 8 data bits, parity, stop bit.
inline constexpr double kCharMs = 1000.0 * static_cast<double>(VirtualStation::kBitsPerChar) /
                                  static_cast<double>(VirtualStation::kBaud);
inline constexpr double kDefaultPauseAMs = Ms(VirtualStation::kReadPause);
inline constexpr double kUsbIntervalMs = Ms(VirtualStation::kUsbPacketInterval);

// R(n): from the moment a reply may start until the station has handed over the last of
// its n bytes: burst 0 (the reply at once), bytes n*c, usb one packet of up to
// kUsbPacketBytes every kUsbPacketInterval.
inline double ReplyMs(StationDelivery delivery, std::size_t n) {
    switch (delivery) {
        case StationDelivery::Burst:
            return 0.0;
        case StationDelivery::Bytes:
            return static_cast<double>(n) * kCharMs;
        case StationDelivery::Usb: {
            const std::size_t packets =
                (n + VirtualStation::kUsbPacketBytes - 1) / VirtualStation::kUsbPacketBytes;
            return static_cast<double>(packets) * kUsbIntervalMs;
        }
    }
    return 0.0;
}

// When the last byte of the reply that the link's read number `readIndex` after a command
// waits for is due, counted from the command: the echo of 0x2A or 0xE8; after 0x60 block
// A (the station's pause P, then the 24 bytes; with no pause block A follows its echo as
// one reply of 25 bytes), the echo itself being off the critical path; after 0x61 block B,
// the end of the 7-byte frame. Nothing for reads off that path.
inline std::optional<double> ReplyDueMs(StationDelivery d, double pauseAMs, std::uint8_t command,
                                        int readIndex) {
    switch (command) {
        case CmdAttention:
        case CmdWriteImage:
            return readIndex == 0 ? std::optional(ReplyMs(d, 1)) : std::nullopt;
        case CmdReadBlockA:
            if (readIndex != 1) {
                return std::nullopt;
            }
            return pauseAMs > 0 ? pauseAMs + ReplyMs(d, kBlockAReplySize)
                                : ReplyMs(d, 1 + kBlockAReplySize);
        case CmdReadBlockB:
            return readIndex == 1 ? std::optional(ReplyMs(d, kBlockBReplySize)) : std::nullopt;
        default:
            return std::nullopt;
    }
}

// Programming: 0x2A and its echo, 200 ms, 0xE8 and its echo, 200 ms, block A, 500 ms,
// block B, 200 ms.
inline double ProgrammingFloorMs(StationDelivery d) {
    const double pauses = kCommandPauseMs + kCommandPauseMs + kBlockPauseMs + kCommandPauseMs;
    return pauses + 2 * *ReplyDueMs(d, 0, CmdAttention, 0);
}

// Read-out: 0x2A and its echo, 100 ms, 0x60 and block A, 100 ms, the reopen, 0x61 and its
// frame.
inline double ReadOutFloorMs(StationDelivery d, double pauseAMs = kDefaultPauseAMs) {
    const double pauses = kReadPauseMs + kReadPauseMs;
    return pauses + *ReplyDueMs(d, pauseAMs, CmdAttention, 0) +
           *ReplyDueMs(d, pauseAMs, CmdReadBlockA, 1) + *ReplyDueMs(d, pauseAMs, CmdReadBlockB, 1);
}

// `de4tool program` as it runs by default: the read-out whose image it keeps as the
// backup, the programming, and the read-out that verifies it.
inline double DefaultProgramFloorMs(StationDelivery d, double pauseAMs = kDefaultPauseAMs) {
    return ReadOutFloorMs(d, pauseAMs) + ProgrammingFloorMs(d) + ReadOutFloorMs(d, pauseAMs);
}

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Processes that keep a processor busy each, for as long as this object lives.
class BusyLoad {
  public:
    explicit BusyLoad(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                volatile std::uint64_t spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            if (pid > 0) {
                children_.push_back(pid);
            }
        }
    }
    ~BusyLoad() {
        for (const pid_t pid : children_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    BusyLoad(const BusyLoad&) = delete;
    BusyLoad& operator=(const BusyLoad&) = delete;

  private:
    std::vector<pid_t> children_;
};

}  // namespace de4::bench
