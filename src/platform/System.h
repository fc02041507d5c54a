// The port and the files of the running program: what the front ends hand to the core.
#pragma once

#include <memory>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"

namespace de4 {

// The system's serial port: the Qt serial device, the steady clock, the default name map.
std::unique_ptr<SerialCommPort> MakeSystemCommPort();

// The system's files: the system's own calls where names are bytes (POSIX), QFile and
// QSaveFile where they are UTF-16 (Windows).
std::unique_ptr<FileAccess> MakeSystemFileAccess();

}  // namespace de4
