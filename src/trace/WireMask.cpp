/*
 * Hides the password in passing bytes without looking ahead. WireMask asks BlockAFraming where a
 * byte falls in a block A and hands that offset to the BlockAHider of its direction; a command
 * resets the framing of both directions. Each byte must pass once, in order.
 */
#include "trace/WireMask.h"

#include "image/ParamImage.h"
#include "link/WireCommands.h"

namespace de4 {

std::uint8_t BlockAHider::Show(std::size_t offset, std::uint8_t byte) {
    if (offset == 0) {
        taken_ = 0;
    }
    if (offset >= kOffsetPassword && offset < kOffsetPassword + 3) {
        taken_ = static_cast<std::uint8_t>(taken_ + byte);
        return 0;
    }
    // Both sums wrap at 256: password bytes 0x50, 0x60 and 0x70 leave 0x20 in taken_, and a
    // checksum of 0x10 is shown as 0xF0.
    if (offset == kOffsetChecksumA) {
        return static_cast<std::uint8_t>(byte - taken_);
    }
    return byte;
}

std::optional<std::size_t> BlockAFraming::Sent(std::uint8_t byte, bool command) {
    if (command) {
        sent_ = byte == CmdWriteImage ? std::optional<std::size_t>(0) : std::nullopt;
        received_ = byte == CmdReadBlockA ? std::optional<std::size_t>(0) : std::nullopt;
        return std::nullopt;
    }
    if (!sent_ || *sent_ >= kImageSize) {
        return std::nullopt;
    }
    const std::size_t offset = (*sent_)++;
    return offset < kBlockASize ? std::optional<std::size_t>(offset) : std::nullopt;
}

std::optional<std::size_t> BlockAFraming::Received() {
    // The echo takes position 0, so the block's last byte is at position kBlockASize itself.
    if (!received_ || *received_ > kBlockASize) {
        return std::nullopt;
    }
    const std::size_t position = (*received_)++;
    return position == 0 ? std::nullopt : std::optional<std::size_t>(position - 1);
}

std::uint8_t WireMask::Sent(std::uint8_t byte, bool command) {
    const std::optional<std::size_t> offset = framing_.Sent(byte, command);
    return offset && !keep_ ? sent_.Show(*offset, byte) : byte;
}

std::uint8_t WireMask::Received(std::uint8_t byte) {
    const std::optional<std::size_t> offset = framing_.Received();
    return offset && !keep_ ? received_.Show(*offset, byte) : byte;
}

}  // namespace de4
