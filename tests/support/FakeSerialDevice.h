// A SerialDevice with a far end that a test (or FakeStation) scripts, on a fake clock.
//
// Bytes from the far end arrive at given times and become readable then, or, with
// packetMicros set, at the next multiple of it, as a USB adapter hands them over (an FTDI
// chip every 16 ms). Bytes the tool sends go over a 4800-baud line one character time
// each (11 bits: start, 8 data, parity, stop) and are reported to onSent when they have
// gone. Like a pty whose other end stays open, received bytes survive a close and reopen;
// only Clear drops them. Faults: the device vanishes (and comes back), access is refused, parity is
// refused as a pty does, the driver's line-error counters rise.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "link/SerialDevice.h"
#include "support/FakeClock.h"

namespace de4::test {

class FakeSerialDevice final : public SerialDevice {
  public:
    static constexpr std::uint64_t kCharMicros = 2292;  // 11 bits at 4800 baud

    explicit FakeSerialDevice(FakeClock& clock) : clock_(clock) {}

    // ---- The far end ----

    // Bytes that finish arriving `spacingMicros` apart, the first at `firstAtMicros`
    // (never before a byte already scheduled).
    void Arrive(std::uint64_t firstAtMicros, std::span<const std::uint8_t> bytes,
                std::uint64_t spacingMicros = kCharMicros);
    void Arrive(std::uint64_t firstAtMicros, std::initializer_list<std::uint8_t> bytes,
                std::uint64_t spacingMicros = kCharMicros) {
        Arrive(firstAtMicros, std::span<const std::uint8_t>(bytes.begin(), bytes.size()),
               spacingMicros);
    }

    // 0: a byte is readable as soon as it has arrived (a plain UART). Otherwise bytes are
    // handed over at multiples of this interval.
    std::uint64_t packetMicros = 0;

    // Called for every byte the tool sends, with the time it has gone over the line.
    std::function<void(std::uint8_t byte, std::uint64_t doneMicros)> onSent;

    // Runs `action` the first time the device is used at or after `micros` (the fake
    // clock moves only while the port polls, so this is how a test acts mid-wait).
    void At(std::uint64_t micros, std::function<void()> action);

    // ---- Faults ----
    void Vanish();  // unplugged: the open device is gone and opens fail, until Replug()
    void Replug() { present_ = true; }
    bool denyAccess = false;    // opens fail with "Permission denied"
    bool refuseParity = false;  // Apply keeps no parity, as a pty does
    bool countsLineErrors = true;
    LineErrorCounts lineErrors;  // the driver's counters; raise them to inject errors

    // ---- What happened ----
    enum class Kind { Open, OpenFailed, Close, Clear, Apply, Write, SendAhead, Read };
    struct Event {
        Kind kind;
        std::uint64_t atMicros;
        std::string path;                 // Open, OpenFailed
        std::vector<std::uint8_t> bytes;  // Write, SendAhead, Read
        LineSettings settings;            // Apply: what was asked
    };
    struct SentByte {
        std::uint8_t byte;
        std::uint64_t handedMicros;  // when the tool handed it over
        std::uint64_t doneMicros;    // when it had gone over the line
    };
    std::vector<Event> events;  // not BytesAvailable, Gone or ReadLineErrors: see looks
    std::vector<SentByte> sent;
    std::uint64_t looks = 0;  // calls of BytesAvailable
    std::uint64_t waits = 0;  // calls of WaitForInput
    LineSettings current;     // the settings the open device has now
    std::string openPath;

    std::vector<Kind> Kinds() const;
    int Count(Kind kind) const;
    std::size_t Pending() const { return rx_.size(); }  // scheduled and not yet read

    // ---- SerialDevice ----
    bool Open(const std::string& path) override;
    std::string OpenError() const override { return openError_; }
    bool OpenAccessDenied() const override { return accessDenied_; }
    void Close() override;
    bool IsOpen() const override { return open_; }
    void Clear() override;
    bool Apply(const LineSettings& settings) override;
    std::size_t BytesAvailable() override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;
    bool WaitForInput(std::uint32_t timeoutMs) override;
    bool Write(const std::uint8_t* data, std::size_t count) override;
    bool SendAhead(std::uint8_t byte) override;
    bool Gone() override {
        RunDue();
        return open_ && gone_;
    }
    bool ReadLineErrors(LineErrorCounts& counts) override;

  private:
    struct Incoming {
        std::uint64_t readableAt;
        std::uint8_t byte;
    };
    void Send(std::uint8_t byte);
    void RunDue();
    void DropReadable();

    struct Action {
        std::uint64_t atMicros;
        std::function<void()> action;
    };
    FakeClock& clock_;
    std::vector<Action> actions_;
    std::deque<Incoming> rx_;
    std::uint64_t lastArrival_ = 0;
    std::uint64_t lineFreeAt_ = 0;
    bool open_ = false;
    bool gone_ = false;
    bool present_ = true;
    std::string openError_;
    bool accessDenied_ = false;
};

}  // namespace de4::test
