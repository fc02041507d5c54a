// The requests to end a program that a long job answers by ending well instead of dying:
// Ctrl-C, SIGTERM and a terminal that hangs up on POSIX; Ctrl-C, Ctrl-Break and the
// console's closing on Windows. While a StopRequests lives, they no longer end the program:
// each one calls `stop` instead, on a thread of its own, and the job decides.
#pragma once

#include <functional>
#include <memory>

namespace de4 {

class StopRequests {
  public:
    // Make it before starting any thread: on POSIX the signals are blocked in the thread
    // that makes it, and in every thread started from it afterwards, so that only the
    // watching thread takes them. `stop` may be called more than once.
    explicit StopRequests(std::function<void()> stop);
    ~StopRequests();  // the signals do what they did before
    StopRequests(const StopRequests&) = delete;
    StopRequests& operator=(const StopRequests&) = delete;

  private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace de4
