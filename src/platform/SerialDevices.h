// The real serial device: the only code of the program that touches a device. On Linux
// and other Unix systems over Qt Serial Port (QtSerialDevice.cpp), on Windows over the
// system's communications API (SerialDevice_win.cpp); the build compiles one of them.
// Used without an event loop (its waits block on the device), though it is safe inside
// one.
#pragma once

#include <memory>

#include "link/SerialDevice.h"

namespace de4 {

// A device for any path the system can open as a serial line: /dev/ttyS0, /dev/ttyUSB0,
// a /dev/serial/by-id link, a pty or a link to one; COM1, com3 or \\.\COM12 on Windows.
//
// Settings a device refuses (a pty refuses parity) are skipped. Gone() is true once the
// device has hung up or been unplugged. Line errors come from the driver's counters
// (TIOCGICOUNT on Linux, ClearCommError on Windows); devices without them (a pty) report
// none.
std::unique_ptr<SerialDevice> MakeSerialDevice();

}  // namespace de4
