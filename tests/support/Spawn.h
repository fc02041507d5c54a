// A program started as a child process with its arguments passed as they are (bytes, as
// a name in an old code page must stay), each of its standard streams where the caller
// says, and its end waited for. POSIX only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace de4::test {

// Where one standard stream of the child leads.
struct Stream {
    enum class Kind : std::uint8_t {
        Caller,  // the caller's own, unchanged
        File,    // the file `path`: read from for input, else created or cut to nothing
        Fd,      // the caller's descriptor `fd`
        Output,  // for standard error: wherever standard output leads
    };
    Kind kind = Kind::Caller;
    std::string path;
    int fd = -1;

    static Stream File(std::string path) { return {Kind::File, std::move(path), -1}; }
    static Stream Descriptor(int fd) { return {Kind::Fd, {}, fd}; }
    static Stream AsOutput() { return {Kind::Output, {}, -1}; }
};

struct Streams {
    Stream in;
    Stream out;
    Stream err;
};

// Starts `args[0]` (a path, or a name looked up in PATH when `searchPath`) with `args`.
// Returns the child's process id, or -1 with `error` saying why it did not start.
inline pid_t Spawn(std::vector<std::string> args, const Streams& streams, std::string& error,
                   bool searchPath = false) {
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const Stream* order[] = {&streams.in, &streams.out, &streams.err};
    for (int target = 0; target < 3; ++target) {
        const Stream& s = *order[target];
        switch (s.kind) {
            case Stream::Kind::Caller:
                break;
            case Stream::Kind::File:
                posix_spawn_file_actions_addopen(
                    &actions, target, s.path.c_str(),
                    target == STDIN_FILENO ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0644);
                break;
            case Stream::Kind::Fd:
                posix_spawn_file_actions_adddup2(&actions, s.fd, target);
                break;
            case Stream::Kind::Output:
                posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, target);
                break;
        }
    }
    pid_t pid = -1;
    const int spawned = searchPath
                            ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                            : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = args.front() + ": " + std::strerror(spawned);
        return -1;
    }
    return pid;
}

// Waits up to `timeout` for the child `pid` to end; its wait status, or nothing when it
// is still running then (it is killed and reaped).
inline std::optional<int> WaitForChild(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

}  // namespace de4::test
