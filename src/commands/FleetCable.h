// The cable of a fleet run over a serial device of the system, for both front ends: the
// device a technician named with --port or ticked in the window's fleet dialog. What the
// system gives (its serial port, whether a device is there, its clock) comes from the
// platform through DeviceSystem, so that this layer makes no system call of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "commands/FleetRun.h"
#include "link/Clock.h"
#include "link/SerialCommPort.h"

namespace de4::fleet {

struct DeviceSystem {
    std::function<std::unique_ptr<SerialCommPort>()> makePort;  // MakeSystemCommPort
    std::function<bool(const std::string& device)> deviceMissing;
    Clock* clock = nullptr;  // for the pauses between probes; outlives the cable
};

// The port `portName` ("com1" for a device given by path) pointed at `device`, made on the
// worker's thread at its first use and let go of as the worker ends.
class DeviceCable final : public Cable {
  public:
    DeviceCable(DeviceSystem system, std::string portName, std::string device);
    CommPort& Port() override;
    void Release() override { port_.reset(); }
    bool DeviceMissing() override;
    void Pause(std::uint32_t ms) override;

  private:
    DeviceSystem system_;
    std::string portName_;
    std::string device_;
    std::unique_ptr<SerialCommPort> port_;
};

}  // namespace de4::fleet
