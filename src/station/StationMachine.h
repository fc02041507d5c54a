// What a station server plays on its line: the virtual station (VirtualStation) or a
// trace played back (ReplayStation). Both are pure state machines: bytes go in with the
// time they arrived, and outputs come out with the time each is due on the line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace de4 {

// Time on the station's clock, counted from whatever origin its driver chose.
using StationTime = std::chrono::microseconds;

struct StationOutput {
    enum class Kind : std::uint8_t {
        Byte,    // send `byte`
        HangUp,  // close the line; the driver brings it back after kHangUpPause
    };
    Kind kind = Kind::Byte;
    std::uint8_t byte = 0;
    StationTime due{};
    // The byte's offset in a block A read out of the station's memory, or -1: where a
    // trace must hide the password.
    std::int8_t blockA = -1;

    friend bool operator==(const StationOutput&, const StationOutput&) = default;
};

class StationMachine {
  public:
    virtual ~StationMachine() = default;

    // A byte from the line, and when it arrived. Times never go backwards.
    virtual void Receive(std::uint8_t byte, StationTime now) = 0;

    // When the earliest output still waiting is due; nothing when none is waiting.
    virtual std::optional<StationTime> NextDue() const = 0;

    // Removes and returns, in order, every output due at or before `now`.
    virtual std::vector<StationOutput> TakeDue(StationTime now) = 0;

    // The line went down at `now`: what was still to be sent is lost.
    virtual void LineDropped(StationTime now) = 0;

    // The offset in the block A of an image being written that a byte arriving at `now`
    // would take, or nothing: where a trace must hide the password.
    virtual std::optional<std::size_t> BlockAOffsetOfNext(StationTime now) const = 0;

    // True once the machine will play nothing more and its line should be taken down (a
    // replay that heard a byte its trace does not have).
    virtual bool Ended() const { return false; }
};

}  // namespace de4
