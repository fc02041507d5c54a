// A CommPort and a LinkHost for the link target, sharing one fake clock.
//
// The port plays a LinkScript: each record's chunk enters the receive queue when the
// clock reaches its due time (a chunk that falls due while the port is closed is lost,
// as on a real line). Time passes only where it would for the tool: one microsecond per
// GetCommError, up to the next scripted event in WaitForInput, and the whole wait asked of
// ProcessMessages, so a Delay ends after one round. Every poll is O(1) and calls into no
// library code: the queue is a vector read from a head index, and the next due time is
// kept ready.
//
// Everything the tool did is logged for the checks: the command bytes with their times,
// the written bytes, and each read with the count of command bytes sent before it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "LinkScript.h"
#include "commands/LinkMessages.h"
#include "link/CommPort.h"
#include "link/Link.h"

namespace de4::fuzz {

// The fake's own per-poll work needs no sanitizer checks: it is the code under test that
// runs millions of polls per input.
#define DE4_FUZZ_HOT __attribute__((no_sanitize("address", "undefined")))

inline constexpr std::uint64_t kQuietMicros = 30'000;
inline constexpr std::uint64_t kPollMicros = 1;
inline constexpr std::uint64_t kBabbleMicros = 40'000;
inline constexpr std::uint8_t kBabbleByte = 0x00;

class FakeTime {
  public:
    std::uint64_t nowMicros = 0;
};

class ScriptedPort final : public CommPort {
  public:
    struct Command {
        std::uint8_t byte;
        std::uint64_t atMicros;
    };
    struct Read {
        std::size_t commandsBefore;  // how many command bytes had been sent
        std::vector<std::uint8_t> bytes;
    };

    ScriptedPort(FakeTime& time, const LinkScript& script, std::span<const std::uint8_t> input)
        : time_(time),
          script_(script),
          input_(input),
          quietRule_(script.QuietRule()),
          babble_(!script.SilentEnd()) {
        ArmNext(time_.nowMicros);
        Rewake();
    }

    // ---- The log ----
    std::vector<Command> commands;
    std::vector<Read> reads;  // only reads that moved bytes
    std::vector<std::uint8_t> written;
    std::vector<std::uint64_t> writtenAtMicros;
    int opens = 0;
    int failedOpens = 0;

    // Polls since the last command byte; a wait that runs past its limit is a finding.
    std::uint64_t pollsSinceCommand = 0;
    std::uint64_t maxPollsBetweenCommands = 0;

    std::int16_t OpenComm(std::string_view /*name*/, std::uint16_t /*receiveQueue*/,
                          std::uint16_t /*transmitQueue*/) override {
        Deliver();
        ++opens;
        if (open_) {
            return kIeOpen;
        }
        if (opens == script_.FailingOpen()) {
            ++failedOpens;
            lastOpenError_ = "No such device";
            return kIeHardware;
        }
        lastOpenError_.clear();
        open_ = true;
        ++id_;
        EmptyQueue();
        lineError_ = false;
        Rewake();
        return id_;
    }

    int SetCommState(const TDCB& /*dcb*/) override { return open_ ? 0 : kIeNOpen; }

    DE4_FUZZ_HOT int GetCommError(std::int16_t id, TComStat& stat) override {
        time_.nowMicros += kPollMicros;
        ++pollsSinceCommand;
        DE4_FUZZ_CHECK(pollsSinceCommand <= 2ull * ReplyPollLimit,
                       "more polls after one command than its two waits may take", input_);
        Deliver(true);
        stat = TComStat{0, 0, 0};
        if (!IsOpen(id)) {
            return kCeMode;
        }
        int error = 0;
        if (lineError_) {
            lineError_ = false;
            error = kCeRxParity;
        }
        const bool quiet = !quietRule_ || time_.nowMicros - lastArrival_ >= kQuietMicros;
        stat.cbInQue = quiet ? static_cast<std::uint16_t>(queued_) : 0;
        return error;
    }

    // Sleeps until the next thing the script makes happen, or the time asked, whichever
    // comes first.
    void WaitForInput(std::int16_t /*id*/, std::uint32_t maxMs) override {
        const std::uint64_t until = time_.nowMicros + maxMs * 1000ull;
        const std::uint64_t next = wake_ > time_.nowMicros ? wake_ : time_.nowMicros + kPollMicros;
        time_.nowMicros = std::min(until, next);
    }

    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override {
        // The tool's receive buffer sits inside the link object beside ReplyBuffer, where
        // an overrun would go unnoticed by the address checks.
        DE4_FUZZ_CHECK(count >= 0 && count <= static_cast<int>(kReceiveBufferSize),
                       "ReadComm asked for " + std::to_string(count) + " bytes", input_);
        Deliver();
        if (!IsOpen(id)) {
            return -1;
        }
        int moved = 0;
        Read read{commands.size(), {}};
        while (moved < count && queued_ > 0) {
            const std::uint8_t byte = queue_[queue_.size() - queued_];
            --queued_;
            buffer[moved++] = byte;
            read.bytes.push_back(byte);
        }
        if (moved > 0) {
            reads.push_back(std::move(read));
            lastChange_ = time_.nowMicros;
            Rewake();
        }
        return moved;
    }

    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override {
        if (!IsOpen(id)) {
            return -1;
        }
        for (int i = 0; i < count; ++i) {
            written.push_back(buffer[i]);
            writtenAtMicros.push_back(time_.nowMicros);
        }
        return count;
    }

    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override {
        Deliver();
        maxPollsBetweenCommands = std::max(maxPollsBetweenCommands, pollsSinceCommand);
        pollsSinceCommand = 0;
        if (!IsOpen(id)) {
            return -1;
        }
        commands.push_back({byte, time_.nowMicros});
        if (waitingForCommand_) {
            waitingForCommand_ = false;
            due_ = time_.nowMicros + Next().delayMs * 1000ull;
            Rewake();
        }
        return 0;
    }

    int CloseComm(std::int16_t id) override {
        Deliver();
        if (!IsOpen(id)) {
            return -1;
        }
        open_ = false;
        EmptyQueue();
        Rewake();
        return 0;
    }

    std::uint32_t GetTickCount() override {
        return static_cast<std::uint32_t>(time_.nowMicros / 1000);
    }
    std::string DeviceName(std::string_view portName) const override {
        return "/dev/fake-" + std::string(portName);
    }
    std::string LastOpenError() const override { return lastOpenError_; }
    bool LastOpenAccessDenied() const override { return false; }
    bool AccessByDialoutGroup() const override { return false; }
    bool CloseIfGone() override { return open_; }  // a scripted station never goes

  private:
    DE4_FUZZ_HOT bool IsOpen(std::int16_t id) const { return open_ && id == id_; }
    const ScriptRecord& Next() const { return script_.records[next_]; }
    void EmptyQueue() {
        queue_.clear();
        queued_ = 0;
        lastChange_ = time_.nowMicros;
    }

    // Makes the next record due: `from` plus its delay, or after the next command.
    void ArmNext(std::uint64_t from) {
        hasDue_ = next_ < script_.records.size();
        waitingForCommand_ = hasDue_ && Next().reply;
        if (hasDue_ && !waitingForCommand_) {
            due_ = from + Next().delayMs * 1000ull;
        }
    }

    // The earliest time at which Deliver has something to do.
    void Rewake() {
        wake_ = kNever;
        if (hasDue_ && !waitingForCommand_) {
            wake_ = due_;
        } else if (babble_ && open_) {
            wake_ = lastChange_ + kBabbleMicros;
        }
    }

    // `polling`: the tool is waiting for bytes, so the station may babble.
    DE4_FUZZ_HOT void Deliver(bool polling = false) {
        if (time_.nowMicros >= wake_) {
            DeliverDue(polling);
        }
    }

    // Puts every record that has fallen due into the queue (or loses it on a closed port),
    // and the babble byte when its time has come.
    void DeliverDue(bool polling) {
        while (hasDue_ && !waitingForCommand_ && due_ <= time_.nowMicros) {
            const ScriptRecord& record = Next();
            if (open_) {
                if (record.lineError) {
                    lineError_ = true;
                } else {
                    queue_.erase(queue_.begin(),
                                 queue_.end() - static_cast<std::ptrdiff_t>(queued_));
                    queue_.insert(queue_.end(), record.bytes.begin(), record.bytes.end());
                    queued_ = queue_.size();
                    lastArrival_ = due_;
                    lastChange_ = due_;
                }
            }
            const std::uint64_t arrived = due_;
            ++next_;
            ArmNext(arrived);
        }
        const bool nothingDue = !hasDue_ || waitingForCommand_;
        if (polling && babble_ && nothingDue && open_ &&
            time_.nowMicros >= lastChange_ + kBabbleMicros) {
            queue_.push_back(kBabbleByte);
            ++queued_;
            lastArrival_ = time_.nowMicros;
            lastChange_ = time_.nowMicros;
        }
        Rewake();
    }

    FakeTime& time_;
    const LinkScript& script_;
    std::span<const std::uint8_t> input_;
    const bool quietRule_;
    const bool babble_;
    std::uint64_t lastChange_ = 0;     // when the queue last gained or lost bytes
    std::vector<std::uint8_t> queue_;  // the waiting bytes are its last queued_ ones
    std::size_t queued_ = 0;
    bool open_ = false;
    std::int16_t id_ = 0;
    bool lineError_ = false;
    std::uint64_t lastArrival_ = 0;
    std::string lastOpenError_;

    std::size_t next_ = 0;
    bool hasDue_ = false;
    bool waitingForCommand_ = false;
    std::uint64_t due_ = 0;

    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    std::uint64_t wake_ = kNever;
};

class ScriptedHost final : public MessageLinkHost {
  public:
    ScriptedHost(FakeTime& time, std::span<const std::uint8_t> input)
        : time_(time), input_(input) {}

    std::vector<std::string> messages;
    int depth = 0;

    void ShowInformation(std::string_view text) override { messages.emplace_back(text); }

    void ProcessMessages(std::uint32_t waitMs) override {
        DE4_FUZZ_CHECK(++rounds_ < 1'000'000, "a delay does not end", input_);
        time_.nowMicros += waitMs > 0 ? waitMs * 1000ull : kPollMicros;
    }

    void ShowPortChosen() override {}
    void ExchangeStarted() override { ++depth; }
    void ExchangeFinished() override { --depth; }

  private:
    FakeTime& time_;
    std::span<const std::uint8_t> input_;
    std::uint64_t rounds_ = 0;
};

}  // namespace de4::fuzz
