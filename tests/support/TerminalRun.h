// A program run with a terminal of its own: its standard input, output and error on a
// new pty, whose master end the test reads, as a technician's terminal would show it.
#pragma once

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace de4::test {

struct TerminalRun {
    std::string output;  // everything written to the terminal, "\r\n" for each new line
    int exitCode = -1;   // -1 when it did not end normally
};

// Runs `argv` (the program first) on a new terminal until it ends, and collects what it
// wrote there. A program that writes nothing for `quietLimitMs` fails the test and is
// killed.
inline TerminalRun RunOnTerminal(std::vector<std::string> argv, int quietLimitMs = 30000) {
    std::vector<char*> args;
    for (std::string& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    TerminalRun run;
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, quietLimitMs) <= 0) {
            ADD_FAILURE() << argv[0] << " wrote nothing for " << quietLimitMs << " ms";
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;  // EIO once the program has gone
        }
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace de4::test
