// A pty whose slave stands for a serial device in the tests of who holds a port, of the
// port list and of the checks.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace de4::test {

// The test holds the master end, which no process it starts inherits: one started to
// hold the device holds the slave only. Slave() is empty when no pty could be made.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[PATH_MAX];
        if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 &&
            ::ptsname_r(master_, name, sizeof name) == 0) {
            slave_ = name;
        }
    }
    ~PseudoTerminal() {
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& Slave() const { return slave_; }

  private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace de4::test
