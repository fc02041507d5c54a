// A DE-4/ZE-4 station as the link sees it, for tests: answers 0x2A, 0xE8, 0x60 and 0x61
// as a station does, takes the image after 0xE8, and can be told to misbehave.
//
// The protocol part (Hear) is separate from the wiring (Connect), so a test can feed it
// bytes directly (a fuzzer of the receive path) or put it behind a FakeSerialDevice.
//
// Answers, with the fake clock's times:
//   0x2A  its echo
//   0xE8  its echo; then the next 30 bytes are the image (block A, block B)
//   0x60  its echo, then blockADelayMicros later block A (24 bytes)
//   0x61  its echo and block B together, one 7-byte frame
// Any other byte is ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "image/ParamImage.h"

namespace de4::test {

class FakeSerialDevice;

class FakeStation {
  public:
    enum class Fault {
        None,
        Silent,       // no answer (to `command`, or to everything)
        WrongEcho,    // the echo (of `command`, or of everything) is another byte
        NoBlockA,     // 0x60 is echoed, block A never comes
        LoneByte,     // 0x60 is echoed, then one stray byte comes instead of block A
        NoBlockB,     // 0x61 is echoed alone
        BadChecksum,  // block A comes with a wrong ChecksumA
    };

    // Bytes the station sends: the first has arrived at `firstAtMicros`, the others follow
    // one character time apart.
    struct Reply {
        std::uint64_t firstAtMicros;
        std::vector<std::uint8_t> bytes;
    };

    static constexpr std::uint64_t kCharMicros = 2292;  // 11 bits at 4800 baud

    // `command` 0 lets Silent and WrongEcho apply to every command.
    void SetFault(Fault fault, std::uint8_t command = 0) {
        fault_ = fault;
        faultCommand_ = command;
    }

    // Takes one byte that finished arriving at `atMicros`; returns what the station sends.
    std::vector<Reply> Hear(std::uint8_t byte, std::uint64_t atMicros);

    // Puts the station at the far end of `device`: it hears what the tool sends and its
    // answers arrive at the device.
    void Connect(FakeSerialDevice& device);

    TParamImage memory;                     // what a read-out gives
    std::optional<TParamImage> programmed;  // the last image taken whole after 0xE8
    std::vector<std::uint8_t> heard;        // every byte heard, in order
    std::uint64_t turnaroundMicros = 1'000;
    std::uint64_t blockADelayMicros = 60'000;

  private:
    bool Applies(Fault fault, std::uint8_t command) const {
        return fault_ == fault && (faultCommand_ == 0 || faultCommand_ == command);
    }

    Fault fault_ = Fault::None;
    std::uint8_t faultCommand_ = 0;
    std::optional<std::size_t> imageBytes_;  // set while taking an image: bytes so far
    TParamImage incoming_;
};

}  // namespace de4::test
