#include "station/VirtualStation.h"

#include <algorithm>

namespace de4 {

// None has no row, so both fault lookups below handle it apart from the table.
const std::vector<StationFaultName> kStationFaults = {
    {StationFault::Silent, "silent", "answers nothing"},
    {StationFault::WrongEcho, "wrong-echo", "answers each command with another byte"},
    {StationFault::NoBlockA, "no-block-a", "echoes 0x60 but never sends block A"},
    {StationFault::LoneByte, "lone-byte", "after the echo of 0x60 sends one byte, not block A"},
    {StationFault::NoBlockB, "no-block-b", "the echo of 0x61 alone, without block B"},
    {StationFault::BadChecksum, "bad-checksum", "blocks go out with a wrong checksum byte"},
    {StationFault::Garbage, "garbage", "noise instead of each reply, as long as the reply"},
    {StationFault::Noise, "noise", "one noise byte mixed in ahead of each reply"},
    {StationFault::HangUp, "hang-up", "closes the line halfway through block A; back in 200 ms"},
    {StationFault::NoStore, "no-store", "echoes 0xE8 and takes the image, but does not keep it"},
    {StationFault::ShortBlockA, "short-block-a", "block A one byte short, and nothing more"},
    {StationFault::LongBlockA, "long-block-a", "block A and one byte more"},
    {StationFault::SecondBlockA, "second-block-a", "block A twice, one right behind the other"},
    {StationFault::LateBlockA, "late-block-a", "block A 3.1 s after the echo of 0x60"},
};

std::optional<StationFault> StationFaultFromName(std::string_view name) {
    if (name == "none") {
        return StationFault::None;
    }
    for (const StationFaultName& f : kStationFaults) {
        if (f.name == name) {
            return f.fault;
        }
    }
    return std::nullopt;
}

std::string_view StationFaultNameOf(StationFault fault) {
    for (const StationFaultName& f : kStationFaults) {
        if (f.fault == fault) {
            return f.name;
        }
    }
    return "none";
}

std::optional<StationDelivery> StationDeliveryFromName(std::string_view name) {
    if (name == "burst") {
        return StationDelivery::Burst;
    }
    if (name == "bytes") {
        return StationDelivery::Bytes;
    }
    if (name == "usb") {
        return StationDelivery::Usb;
    }
    return std::nullopt;
}

// Multiplying before dividing keeps the rounding loss under one microsecond for the whole run: 24
// characters give 55000, where 24 times the single-character 2291 would give 54984.
StationTime VirtualStation::CharTimes(std::int64_t n) {
    return StationTime(n * kBitsPerChar * 1'000'000 / kBaud);
}

VirtualStation::VirtualStation(const TParamImage& memory, StationConfig config)
    : memory_(memory), config_(config) {}

// Exchanges count from 1 here: with faultTimes 2 the first two are faulty and the third is clean,
// while 0 never lets the fault act.
bool VirtualStation::FaultActive(std::uint8_t command) const {
    if (config_.fault == StationFault::None) {
        return false;
    }
    if (config_.faultCommand && *config_.faultCommand != command) {
        return false;
    }
    // Bytes heard before the first 0x2A belong to the first exchange.
    return config_.faultTimes < 0 || std::max(exchanges_, 1) <= config_.faultTimes;
}

void VirtualStation::Receive(std::uint8_t byte, StationTime now) {
    if (config_.loopback) {
        Send({byte}, now);
        return;
    }
    // The test is strict, so a byte exactly 2000 ms after the last one is still image data. It
    // must precede the writing_ branch, or a stalled write would swallow the next command.
    if (writing_ && now - lastWriteByte_ > kWriteTimeout) {
        writing_ = false;  // the writer went away; this byte is a command again
    }
    if (writing_) {
        TakeImageByte(byte, now);
        return;
    }
    switch (byte) {
        case CmdAttention:
            // Counted before Answer so that FaultActive already sees the number of the exchange
            // this byte opens.
            ++exchanges_;
            [[fallthrough]];
        case CmdWriteImage:
        case CmdReadBlockA:
        case CmdReadBlockB:
            Answer(byte, now);
            break;
        default:
            break;  // not a command
    }
}

// Bytes gather in incoming_ and reach memory_ only once the image is complete, so a write given up
// halfway leaves the old image whole. A NoStore write is consumed to its end but changes nothing
// and does not call onProgrammed.
void VirtualStation::TakeImageByte(std::uint8_t byte, StationTime now) {
    incoming_[written_++] = byte;
    lastWriteByte_ = now;
    if (written_ < kImageSize) {
        return;
    }
    writing_ = false;
    if (!storeWrite_) {
        return;
    }
    memory_ = incoming_;
    if (onProgrammed) {
        onProgrammed(memory_);
    }
}

void VirtualStation::Answer(std::uint8_t command, StationTime now) {
    const bool faulty = FaultActive(command);
    const StationFault fault = faulty ? config_.fault : StationFault::None;

    if (command == CmdWriteImage) {
        writing_ = true;
        storeWrite_ = fault != StationFault::NoStore;
        written_ = 0;
        lastWriteByte_ = now;
    }
    if (fault == StationFault::Silent) {
        return;
    }

    Reply reply{{command}, {}, std::nullopt};
    if (command == CmdReadBlockA) {
        reply.block.assign(memory_.bytes.begin(), memory_.bytes.begin() + kBlockASize);
    } else if (command == CmdReadBlockB) {
        reply.block.assign(memory_.bytes.begin() + kBlockBOffset, memory_.bytes.end());
    }
    Spoil(reply, fault, command);
    SendReply(reply, fault, command, now);
}

void VirtualStation::Spoil(Reply& reply, StationFault fault, std::uint8_t command) {
    std::vector<std::uint8_t>& echo = reply.echo;
    std::vector<std::uint8_t>& block = reply.block;
    switch (fault) {
        case StationFault::WrongEcho:
            echo[0] = static_cast<std::uint8_t>(~command);
            break;
        case StationFault::NoBlockA:
            if (command == CmdReadBlockA) {
                block.clear();
            }
            break;
        case StationFault::LoneByte:
            if (command == CmdReadBlockA) {
                block.resize(1);
            }
            break;
        case StationFault::NoBlockB:
            if (command == CmdReadBlockB) {
                block.clear();
            }
            break;
        case StationFault::BadChecksum:
            if (!block.empty()) {
                block.back() = static_cast<std::uint8_t>(block.back() + 1);
            }
            break;
        case StationFault::Garbage:
            echo = NoiseLike(echo.size(), command);
            block = NoiseLike(block.size(), command);
            break;
        case StationFault::Noise: {
            // Block A is a reply of its own; block B rides in the echo's frame.
            echo.insert(echo.begin(), NoiseLike(1, command)[0]);
            if (command == CmdReadBlockA && !block.empty()) {
                block.insert(block.begin(), NoiseLike(1, command)[0]);
            }
            break;
        }
        case StationFault::HangUp:
            if (command == CmdReadBlockA) {
                reply.hangUpAfter = kHangUpAfter;
            }
            break;
        case StationFault::ShortBlockA:
            if (command == CmdReadBlockA) {
                block.pop_back();
            }
            break;
        case StationFault::LongBlockA:
            if (command == CmdReadBlockA) {
                block.push_back(NoiseLike(1, 0)[0]);
            }
            break;
        case StationFault::SecondBlockA:
            if (command == CmdReadBlockA) {
                const std::vector<std::uint8_t> first = block;
                block.insert(block.end(), first.begin(), first.end());
            }
            break;
        case StationFault::None:
        case StationFault::Silent:
        case StationFault::NoStore:
        case StationFault::LateBlockA:
            break;
    }
}

void VirtualStation::SendReply(Reply& reply, StationFault fault, std::uint8_t command,
                               StationTime now) {
    std::vector<std::uint8_t>& echo = reply.echo;
    const std::vector<std::uint8_t>& block = reply.block;
    const std::optional<std::size_t> hangUpAfter = reply.hangUpAfter;
    const StationTime pauseA = fault == StationFault::LateBlockA ? kLateBlockA : config_.pauseA;

    if (command == CmdReadBlockA && pauseA <= StationTime{0}) {
        // No pause: block A follows its echo as one reply, sharing a USB packet with it.
        const std::size_t echoBytes = echo.size();
        echo.insert(echo.end(), block.begin(), block.end());
        Send(echo, now,
             hangUpAfter ? std::optional<std::size_t>(*hangUpAfter + echoBytes) : std::nullopt);
    } else if (command == CmdReadBlockA) {
        Send(echo, now);
        if (!block.empty()) {
            // The pause counts from the command's arrival; block A never starts before the
            // echo has gone out.
            Send(block, now + pauseA, hangUpAfter);
        }
    } else if (command == CmdReadBlockB && config_.gapB > StationTime{0}) {
        Send(echo, now);
        if (!block.empty()) {
            Send(block, now + config_.gapB);
        }
    } else {
        // For 0x61 the echo and block B are one frame.
        echo.insert(echo.end(), block.begin(), block.end());
        Send(echo, now);
    }
}

// Starting no earlier than lineFree_ keeps replies from overlapping and pending_ sorted by due
// time, which NextDue and TakeDue rely on when they look only at the front.
void VirtualStation::Send(const std::vector<std::uint8_t>& bytes, StationTime earliest,
                          std::optional<std::size_t> hangUpAfter) {
    const StationTime start = std::max(earliest, lineFree_);
    const std::size_t count = std::min(bytes.size(), hangUpAfter.value_or(bytes.size()));
    StationTime due = start;
    for (std::size_t i = 0; i < count; ++i) {
        switch (config_.delivery) {
            case StationDelivery::Burst:
                due = start;
                break;
            case StationDelivery::Bytes:
                due = start + CharTimes(static_cast<std::int64_t>(i) + 1);
                break;
            case StationDelivery::Usb:
                // Bytes 0 to 6 come due after 16 ms and 7 to 13 after 32 ms; a 25-byte reply ends
                // at 64 ms.
                due =
                    start + kUsbPacketInterval * static_cast<std::int64_t>(i / kUsbPacketBytes + 1);
                break;
        }
        pending_.push_back({StationOutput::Kind::Byte, bytes[i], due});
    }
    lineFree_ = due;
    if (hangUpAfter && *hangUpAfter < bytes.size()) {
        // The line drops while the next byte would be on it, so what went before it has
        // had its time to arrive.
        pending_.push_back({StationOutput::Kind::HangUp, 0, due + CharTimes(1)});
        lineFree_ = due + CharTimes(1);
    }
}

// The seed runs on from call to call, so each result depends on the noise drawn before it.
// Complementing a first byte equal to avoidFirst keeps noise from passing for the real echo.
std::vector<std::uint8_t> VirtualStation::NoiseLike(std::size_t count, std::uint8_t avoidFirst) {
    std::vector<std::uint8_t> noise;
    noise.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // xorshift32: reproducible from run to run, so a failing case can be replayed.
        noiseSeed_ ^= noiseSeed_ << 13;
        noiseSeed_ ^= noiseSeed_ >> 17;
        noiseSeed_ ^= noiseSeed_ << 5;
        auto b = static_cast<std::uint8_t>(noiseSeed_ >> 24);
        if (i == 0 && b == avoidFirst) {
            b = static_cast<std::uint8_t>(~b);
        }
        noise.push_back(b);
    }
    return noise;
}

std::optional<StationTime> VirtualStation::NextDue() const {
    if (pending_.empty()) {
        return std::nullopt;
    }
    return pending_.front().due;
}

std::vector<StationOutput> VirtualStation::TakeDue(StationTime now) {
    std::vector<StationOutput> due;
    while (!pending_.empty() && pending_.front().due <= now) {
        due.push_back(pending_.front());
        pending_.pop_front();
        if (due.back().kind == StationOutput::Kind::HangUp) {
            // Nothing queued behind a hang-up reaches the other end.
            LineDropped(due.back().due);
            break;
        }
    }
    return due;
}

// memory_, exchanges_ and the noise seed survive the drop, so a fault limited by faultTimes keeps
// its count when the line returns. Lowering lineFree_ spares the next reply a wait for bytes just
// discarded; min leaves an earlier time alone.
void VirtualStation::LineDropped(StationTime now) {
    pending_.clear();
    writing_ = false;
    lineFree_ = std::min(lineFree_, now);
}

}  // namespace de4
