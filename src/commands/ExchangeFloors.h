// The least time the exchanges with a station can take: the floor no tool and no station
// can go below. It is made of the link's own pauses (Link.h), every character on the line
// and the station's pause before block A, counted the way the link runs an exchange:
// each command goes out, its echo comes back, and only then does the link go on.
//
// On a serial line every character takes 11 bits (start, 8 data, even parity, stop) at
// 4800 baud, both ways. Over a pty (a virtual station's link) the tool's bytes pass at
// once, and the station's replies take whatever time its delivery gives them.
#pragma once

#include <cstddef>

namespace de4 {

// One character at 4800 baud, 8E1: 11 bits.
inline constexpr double kCharMs = 11.0 * 1000.0 / 4800.0;
// The pause a station takes to read its memory, from the arrival of 0x60 to the start of
// block A, as stations are known to take it (the virtual station's default is the same).
// A station whose pause is longer has a higher floor.
inline constexpr double kNominalStationPauseMs = 60.0;

struct LineTiming {
    // A character the tool sends, until it has reached the station.
    double toolCharMs = kCharMs;
    // How the station's replies arrive.
    enum class Replies : unsigned char {
        Paced,    // one character time a byte, as on a serial line
        Packets,  // packets of packetBytes every packetMs, as a USB adapter hands them on
        AtOnce,   // the whole reply at once
    };
    Replies replies = Replies::Paced;
    std::size_t packetBytes = 7;
    double packetMs = 16.0;
    // From the arrival of 0x60 to the start of block A (block A never starts before the
    // echo of 0x60 has gone out; with no pause at all the two go as one reply).
    double stationPauseMs = kNominalStationPauseMs;

    // From the start of a reply of `bytes` bytes to its last byte's arrival.
    double ReplyMs(std::size_t bytes) const;
};

// A serial line at 4800 baud to a station with the nominal pause.
LineTiming SerialLine();

// The read-out: 0x2A and its echo, 100 ms, 0x60 and its echo, block A, 100 ms, 0x61 and
// the frame of its echo and block B.
double ReadOutFloorMs(const LineTiming& line);

// The programming: 0x2A and its echo, 200 ms, 0xE8 and its echo, 200 ms, block A, 500 ms,
// block B, 200 ms. The blocks go out within the pauses after them.
double ProgrammingFloorMs(const LineTiming& line);

// A station programmed as the fleet programs it: read first, programmed, read back.
double SafeProgrammingFloorMs(const LineTiming& line);

}  // namespace de4
