// Which processes have a serial device open, and the lock files left for it: how the port
// list and the port checks name "another program" that holds the adapter.
#pragma once

#include <string>
#include <vector>

namespace de4 {

// A process that has the device open.
struct ProcessWithDevice {
    long pid = 0;
    std::string program;  // its name as the system shows it ("minicom")
};

struct DeviceUsers {
    std::vector<ProcessWithDevice> processes;  // in the order of their numbers
    // For a pseudo-terminal: the processes that have its master open (a virtual station),
    // its far end rather than other users of the line. They are not in `processes`.
    std::vector<ProcessWithDevice> farEnd;
    // Some processes' open files could not be looked at (another user's, seen by one who
    // is not root), so one of them may hold the device unseen.
    bool someUnseen = false;
};

// The processes other than this one that have the device `device` (any path that leads
// to it) open, from the process folder `proc` (/proc on Linux: its <pid>/fd entries and
// <pid>/comm). Where the system shows no such folder, none.
DeviceUsers FindProcessesWithDevice(const std::string& device, const std::string& proc = "/proc");

// A lock file that names the device.
struct DeviceLockFile {
    std::string path;     // /run/lock/LCK..ttyUSB0
    long pid = 0;         // the process that took it, as the file says (0: unreadable)
    std::string program;  // that process's name, when it runs
    bool ownerRuns = false;
    bool ownedByThisUser = false;  // this user may remove it
};

// The lock files in `folders` that serial programs (this one included) leave for the
// device `device` by any of its names: "LCK.." and the name less "/dev/", slashes turned
// into underscores ("LCK..ttyUSB0", "LCK..pts_3"). Whether their owners run is seen in
// `proc`.
std::vector<DeviceLockFile> FindDeviceLockFiles(const std::string& device,
                                                const std::vector<std::string>& folders,
                                                const std::string& proc = "/proc");

// True when a process whose name is `program` runs, as seen in `proc`.
bool ProgramRuns(const std::string& program, const std::string& proc = "/proc");

}  // namespace de4
