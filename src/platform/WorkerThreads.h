// The threads a front end starts for the commands' workers (a fleet run's ports): Qt's,
// since Qt's serial device makes a socket notifier, which wants a thread with Qt's event
// dispatcher.
#pragma once

#include <functional>

namespace de4 {

// Starts `work` on a thread of its own; what it returns waits for that thread's end.
std::function<void()> StartQtThread(std::function<void()> work);

}  // namespace de4
