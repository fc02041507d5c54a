#include "platform/SerialDevices.h"
#include "platform/SteadyClock.h"
#include "platform/System.h"

namespace de4 {
namespace {

// Base-from-member: the device and the clock must exist before the port that refers to
// them.
struct SystemParts {
    std::unique_ptr<SerialDevice> device = MakeSerialDevice();
    SteadyClock clock;
};

class SystemCommPort final : private SystemParts, public SerialCommPort {
  public:
    SystemCommPort() : SystemParts(), SerialCommPort(*device, clock, SystemSerialPorts()) {}
};

}  // namespace

std::string SystemDeviceName(std::string_view portName) {
    return DefaultDeviceName(SystemSerialPorts(), portName);
}

std::unique_ptr<SerialCommPort> MakeSystemCommPort() {
    return std::make_unique<SystemCommPort>();
}

}  // namespace de4
