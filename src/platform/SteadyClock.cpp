/*
 * Reads the steady clock as whole microseconds and sleeps until a given count on that same scale.
 */
#include "platform/SteadyClock.h"

#include <chrono>
#include <thread>

namespace de4 {

std::uint64_t SteadyClock::NowMicros() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

void SteadyClock::WaitUntil(std::uint64_t micros) {
    const std::uint64_t now = NowMicros();
    // For a past `micros` the unsigned difference would wrap into an enormous sleep.
    if (now < micros) {
        std::this_thread::sleep_for(std::chrono::microseconds(micros - now));
    }
}

}  // namespace de4
