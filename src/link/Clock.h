// The monotonic clock of the port layer. GetTickCount and the port's waits read it, so a
// test can drive both with a clock of its own; the program's is the platform's
// (platform/SteadyClock.h).
#pragma once

#include <cstdint>

namespace de4 {

class Clock {
  public:
    virtual ~Clock() = default;

    // Microseconds since an arbitrary start; never goes back.
    virtual std::uint64_t NowMicros() = 0;

    // Returns once NowMicros() has reached `micros`, sleeping meanwhile; at once when it
    // already has.
    virtual void WaitUntil(std::uint64_t micros) = 0;
};

}  // namespace de4
