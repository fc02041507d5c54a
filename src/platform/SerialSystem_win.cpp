#include "platform/SerialSystem.h"

namespace de4 {

bool HandleHungUp(std::intptr_t /*handle*/) {
    return false;  // a vanished device makes Qt report a resource error instead
}

bool HandleStillAt(std::intptr_t /*handle*/, const std::string& /*path*/) {
    return true;  // COM names do not move between devices
}

DeviceAccess AccessToDevice(const std::string& /*path*/) {
    return DeviceAccess::Unknown;  // only an open tells, and it words "in use" the same way
}

bool DeviceMissing(const std::string& /*device*/) {
    return false;
}

std::string RealDevicePath(const std::string& path) {
    return path;
}

bool LockOpenDevice(std::intptr_t /*handle*/) {
    return true;  // the system's driver refuses a second opener by itself
}

bool ReadDriverLineErrors(std::intptr_t /*handle*/, LineErrorCounts& /*counts*/) {
    return false;
}

}  // namespace de4
