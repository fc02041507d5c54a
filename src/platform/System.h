// The port and the files of the running program, and the system's names of its ports:
// what the front ends hand to the core. SystemSerialPorts and DeviceForArgument differ
// between the systems (SystemPorts_unix.cpp, SystemPorts_win.cpp).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"

namespace de4 {

// What this system calls its serial ports - /dev/ttyS0 and /dev/ttyS1 where ports are
// files, COM1 and COM2 on Windows - and whether the group dialout grants access to them
// (Linux).
SystemPorts SystemSerialPorts();

// The system's device for "com1" / "com2" (either case); any other name is its own.
std::string SystemDeviceName(std::string_view portName);

// The device meant by a device argument of a front end (`--com1 DEVICE`, `--port
// DEVICE`): "com1"/"com2" (either case) give the system's port of that name; a relative
// path to an existing file (a virtual station's link in the current folder) gives its
// absolute path, since the device layer reads a relative name as one under /dev; anything
// else is kept ("ttyUSB0" is /dev/ttyUSB0). The name is as NativeName gives it.
std::string DeviceForArgument(std::string_view argument);

// The system's serial port: the serial device, the steady clock and SystemSerialPorts().
std::unique_ptr<SerialCommPort> MakeSystemCommPort();

// Who may read a file that saving creates (a file replaced keeps its own permissions).
enum class NewFiles {
    AsUmask,    // what the user's umask gives a new file
    OwnerOnly,  // the owner alone (0600 at most): for files that hold a station's password
};

// The system's files: the system's own calls where names are bytes (POSIX), QFile and
// QSaveFile where they are UTF-16 (Windows).
std::unique_ptr<FileAccess> MakeSystemFileAccess(NewFiles newFiles = NewFiles::AsUmask);

}  // namespace de4
