/*
 * Joins a simulated station to the serial device interface in memory. Write passes bytes straight
 * to the station; its replies stay inside it until their due time, when TakeDueLocked moves them
 * to received_ for Read and BytesAvailable. WaitForInput moves no bytes, it only waits on the
 * clock. One mutex guards the station, the flags and the buffer, and it is not recursive, so a
 * method holding it must not call another that locks.
 */
#include "station/StationDevice.h"

#include <algorithm>

namespace de4 {

std::uint64_t JumpingClock::NowMicros() {
    const std::lock_guard lock(mutex_);
    return now_;
}

void JumpingClock::WaitUntil(std::uint64_t micros) {
    const std::lock_guard lock(mutex_);
    // The maximum keeps time from running backwards when the moment asked for has already passed.
    now_ = std::max(now_, micros);
}

void StationDevice::Present(const TParamImage& memory, StationConfig config) {
    const std::lock_guard lock(mutex_);
    station_ = std::make_unique<VirtualStation>(memory, config);
    received_.clear();
}

void StationDevice::Remove() {
    const std::lock_guard lock(mutex_);
    station_.reset();
    // open_ itself is left set, so IsOpen still says true while Write and WaitForInput fail for
    // want of a station. gone_ lasts until the next Open or Close, even if a new station is
    // presented first.
    gone_ = open_;
    received_.clear();
}

std::optional<TParamImage> StationDevice::Memory() const {
    const std::lock_guard lock(mutex_);
    return station_ ? std::optional<TParamImage>(station_->Memory()) : std::nullopt;
}

bool StationDevice::Open(const std::string& /*path*/) {
    const std::lock_guard lock(mutex_);
    open_ = station_ != nullptr;
    gone_ = false;
    received_.clear();
    return open_;
}

void StationDevice::Close() {
    const std::lock_guard lock(mutex_);
    open_ = false;
    gone_ = false;
    received_.clear();
}

bool StationDevice::IsOpen() const {
    const std::lock_guard lock(mutex_);
    return open_;
}

void StationDevice::Clear() {
    const std::lock_guard lock(mutex_);
    // Collects what is already due first, so that those bytes are thrown away too; without this
    // they would turn up in the next Read. Replies due later still arrive.
    TakeDueLocked();
    received_.clear();
}

bool StationDevice::Apply(const LineSettings& /*settings*/) {
    return IsOpen();
}

void StationDevice::TakeDueLocked() {
    if (!open_ || !station_) {
        return;
    }
    for (const StationOutput& out : station_->TakeDue(Now())) {
        if (out.kind == StationOutput::Kind::Byte) {
            received_.push_back(out.byte);
        }
    }
}

std::size_t StationDevice::BytesAvailable() {
    const std::lock_guard lock(mutex_);
    TakeDueLocked();
    return received_.size();
}

std::size_t StationDevice::Read(std::uint8_t* buffer, std::size_t max) {
    const std::lock_guard lock(mutex_);
    TakeDueLocked();
    const std::size_t count = std::min(max, received_.size());
    std::copy_n(received_.begin(), count, buffer);
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

bool StationDevice::WaitForInput(std::uint32_t timeoutMs) {
    std::optional<StationTime> next;
    // Both times are worked out under the lock, but the wait runs without it, so other threads can
    // use the device meanwhile.
    StationTime deadline;
    {
        const std::lock_guard lock(mutex_);
        if (!open_ || !station_) {
            return false;
        }
        deadline = Now() + std::chrono::milliseconds(timeoutMs);
        next = station_->NextDue();
    }
    // At 1'000'000 with a timeout of 50 ms the deadline is 1'050'000: a reply due at 1'004'000
    // ends the wait there with true, one due at 1'060'000 gives false at the deadline.
    const bool comes = next && *next <= deadline;
    clock_.WaitUntil(static_cast<std::uint64_t>((comes ? *next : deadline).count()));
    return comes;
}

bool StationDevice::Write(const std::uint8_t* data, std::size_t count) {
    const std::lock_guard lock(mutex_);
    if (!open_ || !station_) {
        return false;
    }
    // One reading of the clock serves the whole call, so all its bytes arrive at the same moment.
    const StationTime now = Now();
    for (std::size_t i = 0; i < count; ++i) {
        station_->Receive(data[i], now);
    }
    return true;
}

bool StationDevice::SendAhead(std::uint8_t byte) {
    return Write(&byte, 1);
}

bool StationDevice::Gone() {
    const std::lock_guard lock(mutex_);
    return gone_;
}

bool StationDevice::ReadLineErrors(LineErrorCounts& /*counts*/) {
    return false;
}

}  // namespace de4
