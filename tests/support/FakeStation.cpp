/*
 * Feeds the bytes a tool sends into a VirtualStation and turns its scheduled outputs into timed
 * replies. Connect hooks this into a device, so each sent byte passes through Hear and the answers
 * go to Arrive. A change of fault or memory replaces the whole station through Rebuild, with
 * config_ carried over.
 */
#include "support/FakeStation.h"

#include "support/FakeSerialDevice.h"

namespace de4::test {

FakeStation::FakeStation() : station_(TParamImage{}) {
    Rebuild(TParamImage{});
}

void FakeStation::Rebuild(const TParamImage& memory) {
    station_ = VirtualStation(memory, config_);
    // The hook belongs to the station object, so each new one needs it again.
    station_.onProgrammed = [this](const TParamImage& image) { programmed = image; };
}

void FakeStation::SetFault(Fault fault, std::uint8_t command) {
    config_.fault = fault;
    config_.faultCommand = command == 0 ? std::nullopt : std::optional<std::uint8_t>(command);
    Rebuild(station_.Memory());
}

void FakeStation::SetMemory(const TParamImage& image) {
    Rebuild(image);
}

std::vector<FakeStation::Reply> FakeStation::Hear(std::uint8_t byte, std::uint64_t atMicros) {
    heard.push_back(byte);
    station_.Receive(byte, StationTime(atMicros));
    // Everything the station has scheduled, in order: each run it writes at once becomes
    // one reply on the line.
    std::vector<Reply> replies;
    std::optional<StationTime> runDue;
    for (const StationOutput& out : station_.TakeDue(StationTime::max())) {
        if (out.kind != StationOutput::Kind::Byte) {
            continue;  // a hang-up: the link tests unplug the device themselves
        }
        // Equal due times make one run: with the default turnaround, a run due at 1002292 has its
        // first byte in at 1005584.
        if (!runDue || out.due != *runDue) {
            const auto due = static_cast<std::uint64_t>(out.due.count());
            replies.push_back({due + turnaroundMicros + kCharMicros, {}});
            runDue = out.due;
        }
        replies.back().bytes.push_back(out.byte);
    }
    return replies;
}

void FakeStation::Connect(FakeSerialDevice& device) {
    // Both objects must outlive the hook, which refers to them.
    device.onSent = [this, &device](std::uint8_t byte, std::uint64_t doneMicros) {
        for (const Reply& reply : Hear(byte, doneMicros)) {
            device.Arrive(reply.firstAtMicros, reply.bytes, kCharMicros);
        }
    };
}

}  // namespace de4::test
