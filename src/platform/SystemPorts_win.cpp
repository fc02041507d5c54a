// The serial ports of Windows: COM1 is com1. No group grants access to them.
#include <filesystem>

#include "platform/System.h"

namespace de4 {

SystemPorts SystemSerialPorts() {
    return {"COM1", "COM2", false};
}

// A name is UTF-8 here, taken to the system as UTF-16: a narrow path would go through
// the C library's code page, which cannot hold every name.
std::string DeviceForArgument(std::string_view argument) {
    if (IsSystemPortName(argument)) {
        return DefaultDeviceName(SystemSerialPorts(), argument);
    }
    const std::filesystem::path path(
        std::u8string_view(reinterpret_cast<const char8_t*>(argument.data()), argument.size()));
    std::error_code error;
    if (!argument.empty() && path.is_relative() && std::filesystem::exists(path, error)) {
        const std::filesystem::path absolute = std::filesystem::absolute(path, error);
        if (!error) {
            const std::u8string text = absolute.u8string();
            return std::string(text.begin(), text.end());
        }
    }
    return std::string(argument);
}

}  // namespace de4
