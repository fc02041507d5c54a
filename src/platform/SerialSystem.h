// The system calls around a serial device that Qt Serial Port does not make for us. One
// source file per system (SerialSystem_unix.cpp, SerialSystem_win.cpp), chosen by the
// build. A handle is the device's native handle as Qt gives it (a descriptor on Unix).
#pragma once

#include <cstdint>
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
// descriptor of that open. Who holds it, and who else has the device open or left a lock
// file for it: DeviceHolders.h.
bool LockOpenDevice(std::intptr_t handle);

// The line errors the driver counted since the device behind `handle` was opened. False,
// leaving `counts` alone, where the driver counts none (a pty, or the system keeps none).
bool ReadDriverLineErrors(std::intptr_t handle, LineErrorCounts& counts);

}  // namespace de4
