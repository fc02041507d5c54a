// The serial ports where they are files: /dev/ttyS0 is com1.
#include <filesystem>

#include "platform/System.h"

namespace de4 {

SystemPorts SystemSerialPorts() {
#if defined(__linux__)
    const bool dialout = true;
#else
    const bool dialout = false;
#endif
    return {"/dev/ttyS0", "/dev/ttyS1", dialout};
}

// A name is bytes here, as the file system takes them.
std::string DeviceForArgument(std::string_view argument) {
    if (IsSystemPortName(argument)) {
        return DefaultDeviceName(SystemSerialPorts(), argument);
    }
    const std::filesystem::path path{std::string(argument)};
    std::error_code error;
    if (!argument.empty() && path.is_relative() && std::filesystem::exists(path, error)) {
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) {
            return absolute.string();
        }
    }
    return std::string(argument);
}

}  // namespace de4
