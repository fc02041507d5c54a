/*
 * Adds up the least exchange times in milliseconds: ReplyMs prices a reply by how the line
 * delivers it, the read-out and programming floors add the link's pauses, and the safe floor
 * combines those two.
 */
#include "commands/ExchangeFloors.h"

#include <algorithm>

#include "image/ParamImage.h"
#include "link/Link.h"

namespace de4 {

double LineTiming::ReplyMs(std::size_t bytes) const {
    switch (replies) {
        case Replies::Paced:
            return static_cast<double>(bytes) * kCharMs;
        case Replies::Packets: {
            // A part-filled packet costs a whole period: at 7 bytes a packet, 8 bytes give (8 + 6)
            // / 7 = 2 packets, 32 ms at 16 ms each. packetBytes must not be 0.
            const std::size_t packets = (bytes + packetBytes - 1) / packetBytes;  // rounded up
            return static_cast<double>(packets) * packetMs;
        }
        case Replies::AtOnce:
            return 0.0;
    }
    return 0.0;
}

LineTiming SerialLine() {
    return {};
}

double ReadOutFloorMs(const LineTiming& line) {
    const double attention = line.toolCharMs + line.ReplyMs(kEchoSize);
    // Block A follows the echo once the station's pause is over; with no pause the two
    // are one reply.
    const double blockA =
        line.toolCharMs +
        (line.stationPauseMs <= 0.0
             ? line.ReplyMs(kEchoSize + kBlockASize)
             : std::max(line.stationPauseMs, line.ReplyMs(kEchoSize)) + line.ReplyMs(kBlockASize));
    const double blockB = line.toolCharMs + line.ReplyMs(kBlockBReplySize);
    return attention + kReadPauseMs + blockA + kReadPauseMs + blockB;
}

double ProgrammingFloorMs(const LineTiming& line) {
    const double command = line.toolCharMs + line.ReplyMs(kEchoSize);
    return command + kCommandPauseMs + command + kCommandPauseMs + kBlockPauseMs + kCommandPauseMs;
}

double SafeProgrammingFloorMs(const LineTiming& line) {
    // The read-out counts twice, before and after programming; nothing is added between the
    // exchanges.
    return ReadOutFloorMs(line) + ProgrammingFloorMs(line) + ReadOutFloorMs(line);
}

}  // namespace de4
