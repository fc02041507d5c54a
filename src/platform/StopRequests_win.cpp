/*
 * Passes console control events to one process-wide callback, set before the handler is registered
 * and cleared after it is removed.
 */
#include <windows.h>

#include <mutex>
#include <utility>

#include "platform/StopRequests.h"

namespace de4 {
namespace {

// The console's control handler runs on a thread of its own, which Windows starts.
std::mutex g_mutex;
std::function<void()> g_stop;

BOOL WINAPI OnControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT: {
            // Held through the call, so the destructor waits for a running `stop`; `stop` itself
            // must not destroy the StopRequests.
            const std::lock_guard lock(g_mutex);
            // Empty when the destructor took the lock before an event already under way.
            if (g_stop) {
                g_stop();
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

struct StopRequests::Watch {};

StopRequests::StopRequests(std::function<void()> stop) : watch_(std::make_unique<Watch>()) {
    {
        const std::lock_guard lock(g_mutex);
        g_stop = std::move(stop);
    }
    ::SetConsoleCtrlHandler(OnControl, TRUE);
}

StopRequests::~StopRequests() {
    ::SetConsoleCtrlHandler(OnControl, FALSE);
    const std::lock_guard lock(g_mutex);
    g_stop = nullptr;
}

}  // namespace de4
