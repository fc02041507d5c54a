// The virtual station (station/VirtualStation.h, the protocol `de4tool simulate` serves)
// at the far end of a FakeSerialDevice, on the fake clock: the link tests and the
// simulator run one model of the station, so they cannot disagree about the protocol.
//
// What the station writes is put on the line as the device's bytes: a run the station
// writes at once arrives one character time per byte, the first a turnaround after the
// byte it answers has gone over the line.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/ParamImage.h"
#include "station/VirtualStation.h"

namespace de4::test {

class FakeSerialDevice;

class FakeStation {
  public:
    using Fault = StationFault;

    // Bytes the station sends: the first has arrived at `firstAtMicros`, the others follow
    // one character time apart.
    struct Reply {
        std::uint64_t firstAtMicros;
        std::vector<std::uint8_t> bytes;
    };

    static constexpr std::uint64_t kCharMicros = 2292;  // 11 bits at 4800 baud

    FakeStation();

    // `command` 0 lets the fault touch the answers to every command. Set between
    // exchanges; the memory is kept.
    void SetFault(Fault fault, std::uint8_t command = 0);

    // What a read-out gives until the next programming.
    const TParamImage& Memory() const { return station_.Memory(); }
    void SetMemory(const TParamImage& image);

    // Takes one byte that finished arriving at `atMicros`; returns what the station sends.
    std::vector<Reply> Hear(std::uint8_t byte, std::uint64_t atMicros);

    // Puts the station at the far end of `device`: it hears what the tool sends and its
    // answers arrive at the device.
    void Connect(FakeSerialDevice& device);

    std::optional<TParamImage> programmed;  // the last image taken in after 0xE8
    std::vector<std::uint8_t> heard;        // every byte heard, in order
    std::uint64_t turnaroundMicros = 1'000;

  private:
    void Rebuild(const TParamImage& memory);

    StationConfig config_;
    VirtualStation station_;
};

}  // namespace de4::test
