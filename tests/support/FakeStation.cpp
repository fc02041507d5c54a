#include "support/FakeStation.h"

#include "support/FakeSerialDevice.h"

namespace de4::test {

std::vector<FakeStation::Reply> FakeStation::Hear(std::uint8_t byte, std::uint64_t atMicros) {
    heard.push_back(byte);
    if (imageBytes_) {
        incoming_[*imageBytes_] = byte;
        if (++*imageBytes_ == kImageSize) {
            imageBytes_.reset();
            programmed = incoming_;
            memory = incoming_;
        }
        return {};
    }
    if (byte != 0x2A && byte != 0xE8 && byte != 0x60 && byte != 0x61) {
        return {};
    }
    if (Applies(Fault::Silent, byte)) {
        return {};
    }
    const std::uint64_t echoAt = atMicros + turnaroundMicros + kCharMicros;
    const std::uint8_t echo =
        Applies(Fault::WrongEcho, byte) ? static_cast<std::uint8_t>(byte ^ 0xFF) : byte;
    std::vector<Reply> replies;
    switch (byte) {
        case 0xE8:
            imageBytes_ = 0;
            [[fallthrough]];
        case 0x2A:
            replies.push_back({echoAt, {echo}});
            break;
        case 0x60: {
            replies.push_back({echoAt, {echo}});
            const std::uint64_t blockAt = echoAt + blockADelayMicros;
            if (fault_ == Fault::LoneByte) {
                replies.push_back({blockAt, {memory[0]}});
            } else if (fault_ != Fault::NoBlockA) {
                Reply block{blockAt, {memory.bytes.begin(), memory.bytes.begin() + kBlockASize}};
                if (fault_ == Fault::BadChecksum) {
                    block.bytes[kOffsetChecksumA] =
                        static_cast<std::uint8_t>(block.bytes[kOffsetChecksumA] + 1);
                }
                replies.push_back(std::move(block));
            }
            break;
        }
        case 0x61: {
            Reply frame{echoAt, {echo}};
            if (fault_ != Fault::NoBlockB) {
                frame.bytes.insert(frame.bytes.end(), memory.bytes.begin() + kBlockBOffset,
                                   memory.bytes.end());
            }
            replies.push_back(std::move(frame));
            break;
        }
        default:
            break;
    }
    return replies;
}

void FakeStation::Connect(FakeSerialDevice& device) {
    device.onSent = [this, &device](std::uint8_t byte, std::uint64_t doneMicros) {
        for (const Reply& reply : Hear(byte, doneMicros)) {
            device.Arrive(reply.firstAtMicros, reply.bytes, kCharMicros);
        }
    };
}

}  // namespace de4::test
