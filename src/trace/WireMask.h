// The station's password hidden from a trace, byte by byte as the bytes go over the wire.
//
// A block A goes by in pieces of any size: the station's after the echo of 0x60, the
// tool's after the command 0xE8. Its password bytes (offsets 12..14) come before its
// checksum (offset 23), so each byte can be shown as it passes: the password bytes as 00
// and ChecksumA less what they held, as WithPasswordMasked (image/ParamImage.h) hides
// them in a whole image. A masked block A therefore sums as the real one did: a sound
// block stays sound, and one that was wrong by 3 is wrong by 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace de4 {

// One block A as it goes by: each byte given with its offset in the block, in order.
class BlockAHider {
  public:
    // The byte as a trace may show it. Offset 0 starts a new block.
    std::uint8_t Show(std::size_t offset, std::uint8_t byte);

  private:
    std::uint8_t taken_ = 0;  // what the password bytes of this block held, summed
};

// Where the bytes of block A are in what a tool sends and receives, told from the
// protocol the link speaks: the 24 bytes written after the command 0xE8 (a command byte
// sent on its own, ahead of any data), and the 24 read after the echo of 0x60 (the first
// byte read after the command, whatever it is). Every command starts afresh: what comes
// after one is its own answer, or the image it announces.
class BlockAFraming {
  public:
    // The offset in block A of a byte the tool sends, or nothing. `command` for a byte
    // sent as a command (TransmitCommChar), otherwise a byte of data (WriteComm).
    std::optional<std::size_t> Sent(std::uint8_t byte, bool command);
    // The offset in block A of the next byte the tool reads, or nothing.
    std::optional<std::size_t> Received();

  private:
    std::optional<std::size_t> sent_;      // the next data byte's offset in the image
    std::optional<std::size_t> received_;  // the next byte read: 0 the echo, then 1..24
};

// Both directions of one line: what a tool's trace shows of each byte, the password
// hidden unless `keep`.
class WireMask {
  public:
    explicit WireMask(bool keep) : keep_(keep) {}

    std::uint8_t Sent(std::uint8_t byte, bool command);
    std::uint8_t Received(std::uint8_t byte);

  private:
    bool keep_;
    BlockAFraming framing_;
    BlockAHider sent_;
    BlockAHider received_;
};

}  // namespace de4
