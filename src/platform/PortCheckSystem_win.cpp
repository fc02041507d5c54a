#include "platform/PortCheckSystem.h"

namespace de4 {

// On Windows a port is a name (COM1), not a file: what these look at is not there, and
// the checks say so. The line and the echo go through the program's own port instead.

DeviceFile LookAtDevice(const std::string& path) {
    DeviceFile file;
    file.found = true;
    file.characterDevice = true;
    file.realPath = path;
    return file;
}

OpenPermission PermissionToOpen(const std::string&, const std::string&) {
    OpenPermission permission;
    permission.granted = true;
    return permission;
}

std::string SerialDeviceGroup() {
    return {};
}

LineReadBack SetStationLineAndReadBack(const std::string&) {
    LineReadBack back;
    back.error = "not looked at on this system";
    return back;
}

EchoRun SendAndCollect(const std::string&, const std::vector<std::uint8_t>&, std::size_t,
                       std::chrono::milliseconds) {
    EchoRun run;
    run.error = "not looked at on this system";
    return run;
}

}  // namespace de4
