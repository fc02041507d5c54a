// A look at the system through the eyes of another user: the user and group 65534
// (nobody), who may open neither root's files nor look into root's processes.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace de4::test {

// Makes this process the user and group 65534 (nobody), without supplementary groups.
// False when it may not (only root may).
inline bool BecomeNobody() {
    const gid_t none[] = {65534};
    return ::setgroups(1, none) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// What `look` returns when it runs as nobody, in a child process; "cannot become nobody"
// when the child may not change its user (only root may).
inline std::string AsNobody(const std::function<std::string()>& look) {
    int answer[2];
    if (::pipe(answer) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(answer[0]);
        const std::string said = BecomeNobody() ? look() : "cannot become nobody";
        (void)!::write(answer[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(answer[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(answer[0]);
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    return said;
}

}  // namespace de4::test
