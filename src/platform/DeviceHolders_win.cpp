#include "platform/DeviceHolders.h"

namespace de4 {

// Windows opens a serial port for one program at a time and keeps no lock files; whoever
// holds it is not looked for.

DeviceUsers FindProcessesWithDevice(const std::string&, const std::string&) {
    return {};
}

std::optional<ProcessWithDevice> FindLockHolder(const std::string&, const std::string&) {
    return std::nullopt;
}

bool ProgramRuns(const std::string&, const std::string&) {
    return false;
}

std::string QtLockFilePath(const std::string&) {
    return {};
}

std::vector<DeviceLockFile> FindDeviceLockFiles(const std::string&, const std::vector<std::string>&,
                                                const std::string&) {
    return {};
}

LockFileOwner TakeOverStaleLockFile(const std::string&, const std::string&, const std::string&) {
    return {};
}

}  // namespace de4
