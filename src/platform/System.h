// The port and the files of the running program: what the front ends hand to the core.
#pragma once

#include <memory>

#include "files/FileAccess.h"
#include "link/SerialCommPort.h"

namespace de4 {

// The system's serial port: the Qt serial device, the steady clock, the default name map.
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
