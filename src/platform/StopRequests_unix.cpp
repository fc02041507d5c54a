#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "platform/StopRequests.h"

namespace de4 {

// A thread that takes the stop signals with sigwait: no handler runs inside another
// thread's work, and the call `stop` makes may take locks. SIGUSR1, blocked with them,
// wakes it to end.
struct StopRequests::Watch {
    sigset_t signals{};
    sigset_t previous{};
    std::atomic<bool> ending{false};
    std::thread thread;
};

StopRequests::StopRequests(std::function<void()> stop) : watch_(std::make_unique<Watch>()) {
    Watch& w = *watch_;
    sigemptyset(&w.signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
        sigaddset(&w.signals, s);
    }
    ::pthread_sigmask(SIG_BLOCK, &w.signals, &w.previous);
    w.thread = std::thread([&w, stop = std::move(stop)] {
        for (;;) {
            int taken = 0;
            if (::sigwait(&w.signals, &taken) != 0 || w.ending) {
                return;
            }
            if (taken != SIGUSR1) {
                stop();
            }
        }
    });
}

StopRequests::~StopRequests() {
    Watch& w = *watch_;
    w.ending = true;
    ::pthread_kill(w.thread.native_handle(), SIGUSR1);  // wakes the sigwait
    w.thread.join();
    // A stop signal that came meanwhile stays pending: taken at the unblocking, it would end
    // the program after all.
    sigset_t pending;
    sigpending(&pending);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
        if (sigismember(&pending, s) == 1) {
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, s);
            int taken = 0;
            ::sigwait(&one, &taken);
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &w.previous, nullptr);
}

}  // namespace de4
