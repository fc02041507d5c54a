// File steps run in a child process, for the conditions a test cannot set up in its own
// (a descriptor limit, another user). POSIX only.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "files/FileAccess.h"
#include "support/AsNobody.h"

namespace de4::test {

// Runs `step` in a forked child and hands back the FileResult it gave. `prepare` runs in
// the child first (limits, another user); a `prepare` that returns false makes the
// result InvalidDrive with osError -1, which no test expects.
inline FileResult InChild(const std::function<bool()>& prepare,
                          const std::function<FileResult()>& step) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        FileResult result = FileResult::Fail(FileFailure::InvalidDrive, -1);
        if (prepare()) {
            result = step();
        }
        const int message[2] = {static_cast<int>(result.failure), result.osError};
        const bool sent = ::write(fds[1], message, sizeof message) == sizeof message;
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    int message[2] = {-1, -1};
    const bool received = ::read(fds[0], message, sizeof message) == sizeof message;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(received && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the child did not report";
    return FileResult{static_cast<FileFailure>(message[0]), message[1]};
}

// In a child: give up root, so that permission bits bind. Without root, nothing to do.
inline bool BecomeUnprivileged() {
    return ::geteuid() != 0 || BecomeNobody();
}

}  // namespace de4::test
