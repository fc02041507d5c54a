// A clock that moves only when told to: by WaitUntil (the port's poll pacing), by
// Advance, or by whoever shares it (FakeLinkHost advances it through a Delay).
#pragma once

#include <cstdint>

#include "link/Clock.h"

namespace de4::test {

class FakeClock final : public Clock {
  public:
    explicit FakeClock(std::uint64_t startMicros = 1'000'000) : now_(startMicros) {}

    std::uint64_t NowMicros() override { return now_; }
    void WaitUntil(std::uint64_t micros) override {
        if (micros > now_) {
            now_ = micros;
        }
    }

    void Advance(std::uint64_t micros) { now_ += micros; }
    void AdvanceMs(std::uint64_t ms) { now_ += ms * 1000; }
    std::uint64_t NowMs() const { return now_ / 1000; }

  private:
    std::uint64_t now_;
};

}  // namespace de4::test
