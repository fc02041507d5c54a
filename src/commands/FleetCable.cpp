/*
 * Makes the serial port at first need and keeps it until Release, after which Port makes another.
 */
#include "commands/FleetCable.h"

namespace de4::fleet {

DeviceCable::DeviceCable(DeviceSystem system, std::string portName, std::string device)
    : system_(std::move(system)), portName_(std::move(portName)), device_(std::move(device)) {}

CommPort& DeviceCable::Port() {
    if (!port_) {
        port_ = system_.makePort();
        port_->SetDevice(portName_, device_);
    }
    return *port_;
}

bool DeviceCable::DeviceMissing() {
    return system_.deviceMissing(Port().DeviceName(portName_));
}

void DeviceCable::Pause(std::uint32_t ms) {
    // Widened before multiplying: in 32 bits the product would wrap above 4,294,967 ms.
    system_.clock->WaitUntil(system_.clock->NowMicros() + std::uint64_t{ms} * 1000);
}

}  // namespace de4::fleet
