// The virtual station as a child process: `de4tool simulate --link LINK OPTIONS...`,
// started and stopped by the tests, the benchmark and the soak (POSIX only).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace de4::test {

class StationProcess {
  public:
    StationProcess() = default;
    ~StationProcess() { Stop(); }
    StationProcess(const StationProcess&) = delete;
    StationProcess& operator=(const StationProcess&) = delete;

    // Starts `tool simulate --link link options...` and waits up to `timeout` until it
    // serves: it prints its device once its link is in place. Its standard error goes to
    // `logPath`, or stays the caller's when that is empty. A station started before is
    // stopped first. On failure returns false and `error` says why.
    bool Start(const std::string& tool, const std::string& link,
               const std::vector<std::string>& options, const std::string& logPath,
               std::string& error, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Asks the station to end (SIGTERM), so that it removes its link, and waits for it; one
    // that has not ended after two seconds is killed.
    void Stop();

    // Ends the station at once (SIGKILL), as a crash would: its pty goes and its link is
    // left behind pointing at nothing.
    void Kill();

    // The station's process id while it runs, -1 otherwise.
    pid_t Pid() const { return pid_; }

    // The pty device the station printed.
    const std::string& Device() const { return device_; }

    // The station's standard error so far, and its last `lines` lines.
    std::string Log() const;
    std::string LogTail(std::size_t lines = 40) const;

  private:
    void Reap(int signal);
    std::string FirstLine(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string device_;
    std::string logPath_;
};

}  // namespace de4::test
