/*
 * Plays a serial line on the fake clock: received bytes wait in rx_ with the time each becomes
 * readable, and sent bytes are stamped with the time they leave the line. Scripted actions run
 * when Open, BytesAvailable, WaitForInput, Gone or ReadLineErrors calls RunDue; Read gets there
 * through BytesAvailable. WaitForInput is the one method here that moves the clock itself. What
 * the port layer does is logged in events for the tests to check.
 */
#include "support/FakeSerialDevice.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace de4::test {

void FakeSerialDevice::Arrive(std::uint64_t firstAtMicros, std::span<const std::uint8_t> bytes,
                              std::uint64_t spacingMicros) {
    // A run never starts before the last byte scheduled, so with an unchanged packetMicros rx_
    // stays in time order and the readers can stop at the first byte not yet readable.
    std::uint64_t at = std::max(firstAtMicros, lastArrival_);
    for (std::uint8_t byte : bytes) {
        std::uint64_t readable = at;
        if (packetMicros != 0) {
            // Rounds up to the hand-over time: with packetMicros 16000, a byte arriving at 16001
            // is readable at 32000, one arriving at 16000 right then.
            readable = (at + packetMicros - 1) / packetMicros * packetMicros;
        }
        rx_.push_back({readable, byte});
        lastArrival_ = at;
        at += spacingMicros;
    }
}

void FakeSerialDevice::At(std::uint64_t micros, std::function<void()> action) {
    actions_.push_back({micros, std::move(action)});
}

void FakeSerialDevice::RunDue() {
    const std::uint64_t now = clock_.NowMicros();
    for (std::size_t i = 0; i < actions_.size();) {
        if (actions_[i].atMicros <= now) {
            // Moved out and erased before the call, because the action may itself call At or use
            // the device and so change actions_. The index stays, as the next entry has slid into
            // its place.
            auto action = std::move(actions_[i].action);
            actions_.erase(actions_.begin() + static_cast<std::ptrdiff_t>(i));
            action();
        } else {
            ++i;
        }
    }
}

void FakeSerialDevice::Vanish() {
    // open_ stays true, so Gone can tell a lost device from a closed one. Replug does not reset
    // gone_; the next successful Open does.
    present_ = false;
    gone_ = true;
}

bool FakeSerialDevice::Open(const std::string& path) {
    RunDue();
    Close();
    const std::uint64_t now = clock_.NowMicros();
    if (!present_ || denyAccess) {
        openError_ = present_ ? "Permission denied" : "No such file or directory";
        accessDenied_ = present_;
        events.push_back({Kind::OpenFailed, now, path, {}, {}});
        return false;
    }
    open_ = true;
    gone_ = false;
    openPath = path;
    current = LineSettings{9600, 'N', 8, StopBits::One};
    events.push_back({Kind::Open, now, path, {}, {}});
    return true;
}

void FakeSerialDevice::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    events.push_back({Kind::Close, clock_.NowMicros(), openPath, {}, {}});
}

void FakeSerialDevice::DropReadable() {
    const std::uint64_t now = clock_.NowMicros();
    while (!rx_.empty() && rx_.front().readableAt <= now) {
        rx_.pop_front();
    }
}

void FakeSerialDevice::Clear() {
    if (!open_) {
        return;
    }
    DropReadable();
    events.push_back({Kind::Clear, clock_.NowMicros(), {}, {}, {}});
}

bool FakeSerialDevice::Apply(const LineSettings& settings) {
    if (!open_) {
        return false;
    }
    events.push_back({Kind::Apply, clock_.NowMicros(), {}, {}, settings});
    current = settings;
    // The other settings hold even when parity is refused; the event above keeps what was asked.
    if (refuseParity && settings.parity != 'N') {
        current.parity = 'N';
        return false;
    }
    return true;
}

std::size_t FakeSerialDevice::BytesAvailable() {
    RunDue();
    ++looks;
    if (!open_ || gone_) {
        return 0;
    }
    const std::uint64_t now = clock_.NowMicros();
    std::size_t count = 0;
    while (count < rx_.size() && rx_[count].readableAt <= now) {
        ++count;
    }
    return count;
}

bool FakeSerialDevice::WaitForInput(std::uint32_t timeoutMs) {
    RunDue();
    ++waits;
    if (!open_ || gone_) {
        return false;
    }
    // The clock jumps to the first byte that becomes readable, the first scripted action,
    // or the time-out, whichever comes first.
    const std::uint64_t now = clock_.NowMicros();
    std::uint64_t wake = now + std::uint64_t{timeoutMs} * 1000;
    bool byte = false;
    for (const Incoming& in : rx_) {
        if (in.readableAt > now) {
            // From 1000000 with a 10 ms time-out, wake starts at 1010000. A byte at 1004000 brings
            // it there with the result true; an action at 1002000 then makes it 1002000 and false.
            byte = in.readableAt <= wake;
            wake = std::min(wake, in.readableAt);
            break;
        }
    }
    for (const Action& a : actions_) {
        if (a.atMicros > now && a.atMicros < wake) {
            wake = a.atMicros;
            byte = false;
        }
    }
    clock_.WaitUntil(wake);
    RunDue();
    // An action just run may have closed or unplugged the device, so both are checked again.
    return byte && open_ && !gone_;
}

std::size_t FakeSerialDevice::Read(std::uint8_t* buffer, std::size_t max) {
    const std::size_t count = std::min(max, BytesAvailable());
    --looks;  // a read is not a look
    Event event{Kind::Read, clock_.NowMicros(), {}, {}, {}};
    for (std::size_t i = 0; i < count; ++i) {
        buffer[i] = rx_.front().byte;
        event.bytes.push_back(rx_.front().byte);
        rx_.pop_front();
    }
    events.push_back(std::move(event));
    return count;
}

void FakeSerialDevice::Send(std::uint8_t byte) {
    const std::uint64_t now = clock_.NowMicros();
    // Bytes queue for the line: two handed over at 1000000 are done at 1002292 and 1004584.
    lineFreeAt_ = std::max(now, lineFreeAt_) + kCharMicros;
    sent.push_back({byte, now, lineFreeAt_});
    // Called at once with a time still to come, so an answer can be scheduled before the clock
    // gets there.
    if (onSent) {
        onSent(byte, lineFreeAt_);
    }
}

bool FakeSerialDevice::Write(const std::uint8_t* data, std::size_t count) {
    if (!open_ || gone_) {
        return false;
    }
    events.push_back({Kind::Write, clock_.NowMicros(), {}, {data, data + count}, {}});
    for (std::size_t i = 0; i < count; ++i) {
        Send(data[i]);
    }
    return true;
}

bool FakeSerialDevice::SendAhead(std::uint8_t byte) {
    if (!open_ || gone_) {
        return false;
    }
    events.push_back({Kind::SendAhead, clock_.NowMicros(), {}, {byte}, {}});
    Send(byte);
    return true;
}

bool FakeSerialDevice::ReadLineErrors(LineErrorCounts& counts) {
    RunDue();
    if (!open_ || !countsLineErrors) {
        return false;
    }
    counts = lineErrors;
    return true;
}

std::vector<FakeSerialDevice::Kind> FakeSerialDevice::Kinds() const {
    std::vector<Kind> kinds;
    for (const Event& e : events)
        kinds.push_back(e.kind);
    return kinds;
}

int FakeSerialDevice::Count(Kind kind) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [kind](const Event& e) { return e.kind == kind; }));
}

}  // namespace de4::test
