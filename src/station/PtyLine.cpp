// The station on a pseudo-terminal of its own.
//
// The program under test opens the slave side through the link; the station reads and
// writes the master side. The program closes and reopens its port at the start of every
// exchange, and while no slave is open Linux reports the master hung up (POLLHUP, reads
// fail with EIO). The station therefore keeps a slave descriptor of its own open for as
// long as the pty lives, so the master never sees the other end go away. The pty keeps
// its input queue and its settings across the program's close and reopen either way.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "station/StationLine.h"

namespace de4 {
namespace {

std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The target of a symbolic link, or "" when the path is not one.
std::string LinkTarget(const std::string& path) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

class PtyLine final : public StationLine {
  public:
    explicit PtyLine(std::string linkPath) : link_(std::move(linkPath)) {}
    ~PtyLine() override { Close(); }

    bool Open(std::string& error) override {
        Close();
        if (!CheckLinkPath(error) || !MakePty(error)) {
            Close();
            return false;
        }
        if (!PointLink(error)) {
            Close();
            return false;
        }
        return true;
    }

    void Close() override {
        RemoveLink();
        if (slave_ >= 0) {
            ::close(slave_);
            slave_ = -1;
        }
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
        device_.clear();
    }

    bool IsOpen() const override { return master_ >= 0; }
    std::string Device() const override { return device_; }
    int PollFd() const override { return master_; }

    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        if (master_ < 0) {
            return 0;
        }
        const ssize_t n = ::read(master_, buffer, max);
        return n > 0 ? static_cast<std::size_t>(n) : 0;
    }

    std::size_t Write(const std::uint8_t* data, std::size_t count) override {
        std::size_t done = 0;
        while (master_ >= 0 && done < count) {
            const ssize_t n = ::write(master_, data + done, count - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;  // the slave's queue is full: what does not fit is lost, as on a line
            }
        }
        return done;
    }

    bool Gone() override { return false; }

  private:
    bool CheckLinkPath(std::string& error) {
        struct stat st {};
        if (::lstat(link_.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            error = link_ + ": exists and is not a symbolic link; not replacing it";
            return false;
        }
        return true;
    }

    bool MakePty(std::string& error) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0) {
            error = SystemError("posix_openpt");
            return false;
        }
        if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            error = SystemError("grantpt/unlockpt");
            return false;
        }
        char name[PATH_MAX];
        if (::ptsname_r(master_, name, sizeof name) != 0) {
            error = SystemError("ptsname");
            return false;
        }
        device_ = name;
        slave_ = ::open(name, O_RDWR | O_NOCTTY);
        if (slave_ < 0) {
            error = SystemError(name);
            return false;
        }
        // Raw: no echo, no line editing, no translation of any byte. The speed is what a
        // station runs at; a pty does not keep time by it.
        struct termios tio {};
        if (::tcgetattr(slave_, &tio) != 0) {
            error = SystemError("tcgetattr");
            return false;
        }
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&tio, B4800);
        ::cfsetospeed(&tio, B4800);
        if (::tcsetattr(slave_, TCSANOW, &tio) != 0) {
            error = SystemError("tcsetattr");
            return false;
        }
        const int flags = ::fcntl(master_, F_GETFL);
        if (flags < 0 || ::fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
            error = SystemError("fcntl");
            return false;
        }
        return true;
    }

    // Points the link at the slave device in one step, so that whoever opens the link
    // finds either the old target or the new one, never no link at all.
    bool PointLink(std::string& error) {
        const std::string temp = link_ + ".new" + std::to_string(::getpid());
        ::unlink(temp.c_str());
        if (::symlink(device_.c_str(), temp.c_str()) != 0) {
            error = SystemError(temp.c_str());
            return false;
        }
        if (::rename(temp.c_str(), link_.c_str()) != 0) {
            error = SystemError(link_.c_str());
            ::unlink(temp.c_str());
            return false;
        }
        linked_ = true;
        return true;
    }

    // Removes the link, but only while it is still ours.
    void RemoveLink() {
        if (linked_ && LinkTarget(link_) == device_) {
            ::unlink(link_.c_str());
        }
        linked_ = false;
    }

    std::string link_;
    std::string device_;
    int master_ = -1;
    int slave_ = -1;
    bool linked_ = false;
};

}  // namespace

std::unique_ptr<StationLine> MakePtyLine(const std::string& linkPath) {
    return std::make_unique<PtyLine>(linkPath);
}

}  // namespace de4
