#include "link/Clock.h"
#include "platform/SerialDevices.h"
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
    SystemCommPort() : SystemParts(), SerialCommPort(*device, clock) {}
};

}  // namespace

std::unique_ptr<SerialCommPort> MakeSystemCommPort() {
    return std::make_unique<SystemCommPort>();
}

}  // namespace de4
