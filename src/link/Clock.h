// The monotonic clock of the port layer. GetTickCount and the pacing of polls read it, so
// a test can drive both with a clock of its own.
#pragma once

#include <cstdint>

namespace de4 {

class Clock {
  public:
    virtual ~Clock() = default;

    // Microseconds since an arbitrary start; never goes back.
    virtual std::uint64_t NowMicros() = 0;

    // Returns once NowMicros() has reached `micros`; at once when it already has.
    virtual void WaitUntil(std::uint64_t micros) = 0;
};

// std::chrono::steady_clock. WaitUntil spins: it is meant for waits of a few
// microseconds, where a sleep would overshoot by far more than it waits.
class SteadyClock final : public Clock {
  public:
    std::uint64_t NowMicros() override;
    void WaitUntil(std::uint64_t micros) override;
};

}  // namespace de4
