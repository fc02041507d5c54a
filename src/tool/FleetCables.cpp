#include "tool/FleetCables.h"

#include "platform/SerialSystem.h"
#include "platform/SteadyClock.h"
#include "platform/System.h"

namespace de4::tool {

fleet::DeviceSystem SystemDevices() {
    static SteadyClock clock;
    return {MakeSystemCommPort, [](const std::string& device) { return DeviceMissing(device); },
            &clock};
}

CommPort& TracedCable::Port() {
    CommPort& port = inner_->Port();
    if (!recording_ || recorded_ != &port) {
        recording_ = std::make_unique<RecordingCommPort>(port, wire_);
        recorded_ = &port;
    }
    return *recording_;
}

void TracedCable::Release() {
    recording_.reset();
    recorded_ = nullptr;
    inner_->Release();
}

DryCable::DryCable(const TParamImage& memory) : memory_(memory) {
    port_.SetDevice("com1", "virtual station");
}

void DryCable::Pause(std::uint32_t ms) {
    clock_.WaitUntil(clock_.NowMicros() + std::uint64_t{ms} * 1000);
}

void DryCable::PresentStation(const fleet::PlanRow& /*row*/) {
    device_.Present(memory_);
}

}  // namespace de4::tool
