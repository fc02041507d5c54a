/*
 * Runs the station as a child whose standard output comes back through a pipe, and takes its first
 * printed line as the sign that it is up. Start leaves the process id and the pipe's read end in
 * the object; Stop and Kill both hand them to Reap, differing only in the signal, and Reap resets
 * them so that a repeated call does nothing.
 */
#include "support/StationProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "support/Spawn.h"

namespace de4::test {

bool StationProcess::Start(const std::string& tool, const std::string& link,
                           const std::vector<std::string>& options, const std::string& logPath,
                           std::string& error, std::chrono::milliseconds timeout) {
    Stop();
    logPath_ = logPath;
    std::vector<std::string> args = {tool, "simulate", "--link", link};
    args.insert(args.end(), options.begin(), options.end());
    int out[2];
    // Close-on-exec, so that a station started at the same moment by another thread does
    // not inherit this one's pipe and keep it open.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_ = Spawn(
        args, {{}, Stream::Descriptor(out[1]), logPath.empty() ? Stream{} : Stream::File(logPath)},
        error);
    ::close(out[1]);
    // Kept before the check below, so that Reap closes the read end even when no child was
    // started.
    stdout_ = out[0];
    if (pid_ < 0) {
        return false;
    }
    device_ = FirstLine(timeout);
    if (device_.empty()) {
        error = "the station on " + link + " did not come up" +
                (logPath.empty() ? std::string() : "; its log:\n" + Log());
        Kill();
        return false;
    }
    return true;
}

std::string StationProcess::FirstLine(std::chrono::milliseconds timeout) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Worked out anew for each byte, so `timeout` bounds the whole line; a negative value must
        // not reach poll, which would wait without limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{stdout_, POLLIN, 0};
        char c = 0;
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
            ::read(stdout_, &c, 1) != 1 || c == '\n') {
            return line;
        }
        line += c;
    }
}

void StationProcess::Reap(int signal) {
    if (pid_ > 0) {
        ::kill(pid_, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Once reaped, the number may go to another process, which a later Stop must not signal.
        pid_ = -1;
    }
    if (stdout_ >= 0) {
        ::close(stdout_);
        stdout_ = -1;
    }
}

void StationProcess::Stop() {
    Reap(SIGTERM);
}

void StationProcess::Kill() {
    Reap(SIGKILL);
}

// Gives an empty string when there is no log file to open.
std::string StationProcess::Log() const {
    std::ifstream in(logPath_);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string StationProcess::LogTail(std::size_t lines) const {
    const std::string log = Log();
    std::size_t start = log.size();
    // Counts one newline more than `lines`, since the last line's own newline comes first: for
    // "a\nb\nc\n" and 2 it stops at the newline after "a" and returns "\nb\nc\n". A shorter log
    // comes back whole.
    for (std::size_t n = 0; start > 0 && n <= lines;) {
        if (log[--start] == '\n') {
            ++n;
        }
    }
    return log.substr(start);
}

}  // namespace de4::test
