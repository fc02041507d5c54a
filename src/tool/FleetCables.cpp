/*
 * Gives a fleet run its ports: SystemCable makes its port on first use and keeps it, recorded when
 * there is a wire, while DryCable puts a virtual station on a clock it moves itself.
 */
#include "tool/FleetCables.h"

#include <thread>

#include "platform/SerialSystem.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/CommandLine.h"

namespace de4::tool {

CommPort& SystemCable::Port() {
    if (!port_) {
        port_ = MakeSystemCommPort();
        MapDevice(*port_, device_);
        if (wire_ != nullptr) {
            recording_ = std::make_unique<RecordingCommPort>(*port_, *wire_);
        }
    }
    if (recording_) {
        return *recording_;
    }
    return *port_;
}

bool SystemCable::DeviceMissing() {
    // Makes port_ if nothing has asked for it yet.
    Port();
    return de4::DeviceMissing(port_->DeviceName(PortNames(device_).portName));
}

void SystemCable::Pause(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DryCable::DryCable(const TParamImage& memory) : memory_(memory) {
    port_.SetDevice("com1", "virtual station");
}

void DryCable::Pause(std::uint32_t ms) {
    // Widened first: 5000000 ms in microseconds exceeds 32 bits.
    clock_.WaitUntil(clock_.NowMicros() + std::uint64_t{ms} * 1000);
}

void DryCable::PresentStation(const fleet::PlanRow& /*row*/) {
    device_.Present(memory_);
}

}  // namespace de4::tool
