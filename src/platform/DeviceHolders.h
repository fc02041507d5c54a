// Who holds a serial device: the processes that have it open, the one that locks it, and
// the lock files left for it. One set of rules for the port list, the port checks and the
// opening of a port, which all name "another program" that holds the adapter. One source
// file per system (DeviceHolders_unix.cpp, DeviceHolders_win.cpp), chosen by the build.
//
// The processes are looked at in a process folder: the machine's own (/proc), or a tree
// of a test's that stands for it, in which case that tree is all there is to see.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace de4 {

// The machine's process folder.
inline constexpr const char* kProcFolder = "/proc";

// A process that has the device open.
struct ProcessWithDevice {
    long pid = 0;
    std::string program;  // its name as the system shows it ("minicom")
    friend bool operator==(const ProcessWithDevice&, const ProcessWithDevice&) = default;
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
// to it) open, from the process folder `proc` (on Linux: its <pid>/fd entries, <pid>/comm,
// and <pid>/fdinfo for a pty's master). A pty is held only through its own device node:
// another container's pty of the same number is another device. Where the system shows
// no such folder, none.
DeviceUsers FindProcessesWithDevice(const std::string& device,
                                    const std::string& proc = kProcFolder);

// The process that holds the advisory lock of LockOpenDevice (SerialSystem.h) on the
// device `device`, this one included (on Linux, from <proc>/locks).
std::optional<ProcessWithDevice> FindLockHolder(const std::string& device,
                                                const std::string& proc = kProcFolder);

// True when a process whose name is `program` runs, as seen in `proc`.
bool ProgramRuns(const std::string& program, const std::string& proc = kProcFolder);

// ---- Lock files. ----

// The name of the lock file serial programs (Qt's, this one's, minicom's) leave for a
// device opened by `name`: "LCK.." and the name less a leading "/dev/", slashes turned
// into underscores ("LCK..ttyUSB0", "LCK..pts_3").
inline std::string LockFileName(const std::string& name) {
    std::string base = name.rfind("/dev/", 0) == 0 ? name.substr(5) : name;
    std::replace(base.begin(), base.end(), '/', '_');
    return "LCK.." + base;
}

// Qt Serial Port's lock file for a device opened by `path`: LockFileName(path) in the
// first of /var/lock, /etc/locks, /var/spool/locks, /var/spool/uucp, /tmp that this user
// may read and write. Empty where Qt keeps no such file.
std::string QtLockFilePath(const std::string& path);

// A lock file that names the device.
struct DeviceLockFile {
    std::string path;     // /run/lock/LCK..ttyUSB0
    long pid = 0;         // the process that took it, as the file says (0: unreadable)
    std::string program;  // that process's name, when it runs
    bool ownerRuns = false;
    bool ownedByThisUser = false;  // this user may remove it
};

// The lock files in `folders` that name the device `device` by any of its names (the one
// given, the device itself, its /dev/serial links). Whether their owners run is seen in
// `proc`.
std::vector<DeviceLockFile> FindDeviceLockFiles(const std::string& device,
                                                const std::vector<std::string>& folders,
                                                const std::string& proc = kProcFolder);

// What a lock file left for a device says about its owner, once no process is seen
// holding the device.
enum class LockFileState {
    None,     // there is no lock file
    Stale,    // its owner is gone (or runs without the device), and it may not be removed
    Removed,  // it was stale and has been removed
    Held,     // its owner runs and holds the device, or may hold it out of sight
};

struct LockFileOwner {
    LockFileState state = LockFileState::None;
    std::optional<ProcessWithDevice> owner;  // for Held: the process the file names
};

// Removes the lock file `lockFile` left for the device `device` when its owner has gone:
// the process it names no longer runs, or runs without the device open (its number was
// given to another). A process that runs and whose open files cannot be looked at keeps
// its lock. Processes are seen in `proc`.
LockFileOwner TakeOverStaleLockFile(const std::string& lockFile, const std::string& device,
                                    const std::string& proc = kProcFolder);

}  // namespace de4
