// The system calls around a serial device that Qt Serial Port does not make for us. One
// source file per system (SerialSystem_unix.cpp, SerialSystem_win.cpp), chosen by the
// build. A handle is the device's native handle as Qt gives it (a descriptor on Unix).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "link/SerialDevice.h"

namespace de4 {

// True when the device behind `handle` has hung up (an unplugged adapter, a pty whose
// other end closed). Never true where the system cannot tell.
bool HandleHungUp(std::intptr_t handle);

// True when `path` still leads to the device open on `handle` (a symbolic link may have
// been pointed elsewhere since). Always true where the system cannot tell.
bool HandleStillAt(std::intptr_t handle, const std::string& path);

// Whether this user may open the device `path` for reading and writing, as far as the
// system tells without opening it.
enum class DeviceAccess { Granted, Refused, Unknown };
DeviceAccess AccessToDevice(const std::string& path);

// True when `device` names a file that is not there. Where devices are not files (COM1),
// always false.
bool DeviceMissing(const std::string& device);

// ---- One device, one opener. ----

// The device `path` leads to, every symbolic link followed (/dev/serial/by-id/... ->
// /dev/ttyUSB0, a virtual station's link -> /dev/pts/3). `path` itself when it leads
// nowhere, so that opening it gives the system's own reason.
std::string RealDevicePath(const std::string& path);

// Takes an exclusive advisory lock on the open device `handle` without waiting. True when
// it was taken, or where the platform has no such lock. The lock goes with the last
// descriptor of that open.
bool LockOpenDevice(std::intptr_t handle);

// A process that has a device open.
struct DeviceHolder {
    std::string program;  // its name as the system shows it ("minicom")
    long pid = 0;
};

// The process that holds the advisory lock of LockOpenDevice on the device `realPath`
// (on Linux, from /proc/locks), this one included.
std::optional<DeviceHolder> FindLockHolder(const std::string& realPath);

// A process other than this one that has the device `realPath` open, where the system
// lets it be seen (on Linux, from /proc/*/fd: every process for root, the user's own
// otherwise).
std::optional<DeviceHolder> FindDeviceUser(const std::string& realPath);

// Qt Serial Port's lock file for a device opened by `path`: "LCK.." and the path (less a
// leading /dev/, slashes as underscores) in the first of /var/lock, /etc/locks,
// /var/spool/locks, /var/spool/uucp, /tmp that this user may read and write. Empty where
// Qt keeps no such file.
std::string QtLockFilePath(const std::string& path);

// What a lock file left for the device `realPath` (opened by that name) says about its
// owner, once no process is seen holding the device.
enum class LockFileState {
    None,     // there is no lock file
    Stale,    // its owner is gone (or runs without the device), and it may not be removed
    Removed,  // it was stale and has been removed
    Held,     // its owner runs and may hold the device out of sight (another user's)
};

// Removes Qt's lock file for `realPath` when its owner has gone: the process it names no
// longer runs, or runs without the device open. Returns what it found and did; `owner` is
// filled from the file when the owner runs.
LockFileState TakeOverStaleLockFile(const std::string& realPath,
                                    std::optional<DeviceHolder>& owner);

// The line errors the driver counted since the device behind `handle` was opened. False,
// leaving `counts` alone, where the driver counts none (a pty, or the system keeps none).
bool ReadDriverLineErrors(std::intptr_t handle, LineErrorCounts& counts);

}  // namespace de4
