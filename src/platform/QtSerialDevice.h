// The real serial device, over Qt Serial Port: the only code of the program that touches
// a device. Used without an event loop (its waits block on the device), though it is safe
// inside one.
#pragma once

#include <memory>

#include "link/SerialDevice.h"

namespace de4 {

// A device for any path Qt Serial Port can open: /dev/ttyS0, /dev/ttyUSB0, a
// /dev/serial/by-id link, a pty or a link to one, COM1 on Windows.
//
// Settings a device refuses (a pty refuses parity) are skipped. Gone() is true once the
// device has hung up or been unplugged. On Linux, line errors come from the driver's
// counters (TIOCGICOUNT); devices without them (a pty) report none.
std::unique_ptr<SerialDevice> MakeQtSerialDevice();

}  // namespace de4
