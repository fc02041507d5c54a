// The system's monotonic clock, for the port layer of the running program.
#pragma once

#include "link/Clock.h"

namespace de4 {

// std::chrono::steady_clock; WaitUntil sleeps.
class SteadyClock final : public Clock {
  public:
    std::uint64_t NowMicros() override;
    void WaitUntil(std::uint64_t micros) override;
};

}  // namespace de4
