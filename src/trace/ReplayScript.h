// What a station that plays a trace back hears and says: the station's side of the
// trace, in the order the trace has it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "trace/TraceFormat.h"

namespace de4 {

// A byte the station must hear next: one the tool sent and the port took.
struct ReplayHeard {
    std::uint8_t byte = 0;
    std::optional<std::size_t> blockA;  // its offset in the block A of an image written
    bool command = false;               // sent as a command byte
    std::size_t line = 0;               // the trace's line that has it
};

// What the station says, once it has heard `after` bytes: the bytes of an "in" record,
// or as many 00 as a "lost" record counts (the tool never saw their values, only that
// they came), `delayMicros` after it heard the last of those bytes.
struct ReplayAnswer {
    std::size_t after = 0;
    std::uint64_t delayMicros = 0;  // counted from the start of the replay when `after` is 0
    std::vector<std::uint8_t> bytes;
    std::vector<std::int8_t> blockA;  // each byte's offset in a block A read, or -1
    std::size_t line = 0;
};

struct ReplayScript {
    std::vector<ReplayHeard> heard;
    std::vector<ReplayAnswer> answers;
};

// The station's side of `trace`. A record's delay counts from the record of the last
// bytes the tool sent before it; one that comes earlier than that record (a time edited
// by hand) comes at once.
ReplayScript ScriptOf(const Trace& trace);

}  // namespace de4
