/*
 * Answers, through POSIX calls, what the port checks ask of the system: what a device path leads
 * to, whether the user may open it, whether the driver takes the station's line settings, and
 * which bytes come back after some are sent. The functions that open the device close it again
 * before they return. Those that change its terminal settings save the old ones first and put them
 * back at the end. A failure comes back in fields of the result, with its text taken from errno
 * right after the failing call.
 */
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/PortCheckSystem.h"
#include "platform/PtyDevices_unix.h"
#include "platform/SerialSystem.h"
#include "trace/TraceRecorder.h"

namespace de4 {
namespace {

using Steady = std::chrono::steady_clock;

// Written the way ls -l shows it: 0400 >> i walks from the owner's read bit down to the others'
// execute bit, so a character device with mode 0660 gives "crw-rw----".
std::string ModeText(mode_t mode) {
    std::string text = S_ISCHR(mode) ? "c" : S_ISDIR(mode) ? "d" : S_ISBLK(mode) ? "b" : "-";
    const char* letters = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) {
        text += (mode & (0400 >> i)) != 0 ? letters[i] : '-';
    }
    return text;
}

std::string UserName(uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    // A uid without a passwd entry is shown as its number, such as "1000".
    return pw != nullptr ? std::string(pw->pw_name) : std::to_string(uid);
}

std::string GroupName(gid_t gid) {
    const group* gr = ::getgrgid(gid);
    return gr != nullptr ? std::string(gr->gr_name) : std::to_string(gid);
}

// The device opened for the checks: without waiting for a carrier, and never as the
// controlling terminal.
int OpenDevice(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

// 4800 baud, even parity, 8 data bits, 1 stop bit, no flow control, raw.
void StationLine(termios& tio) {
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARODD | CSTOPB | CRTSCTS);
    // PARENB with PARODD cleared is even parity. CLOCAL ignores the modem control lines, and CREAD
    // turns the receiver on.
    tio.c_cflag |= CS8 | PARENB | CLOCAL | CREAD;
    // With INPCK off the input parity is not checked, so a damaged byte still arrives and shows in
    // the comparison with what was sent.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    // read() returns at once with whatever is there; the waiting is left to poll().
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B4800);
    ::cfsetospeed(&tio, B4800);
}

// The B constants are codes that need not equal the speed they stand for, hence the table. A speed
// outside it gives 0, which the report words as another speed.
long BaudOf(speed_t speed) {
    switch (speed) {
        case B300:
            return 300;
        case B600:
            return 600;
        case B1200:
            return 1200;
        case B2400:
            return 2400;
        case B4800:
            return 4800;
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B115200:
            return 115200;
        default:
            return 0;
    }
}

}  // namespace

DeviceFile LookAtDevice(const std::string& path) {
    DeviceFile file;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Saved before a later call can change errno. ENOENT leaves notFoundWhy empty, because
        // DeviceCheck has its own wording for a plain absence.
        const int error = errno;
        if (error == ELOOP) {
            file.notFoundWhy = "a loop of symbolic links";
        } else if (error != ENOENT) {
            file.notFoundWhy = std::strerror(error);
        }
        return file;
    }
    file.found = true;
    file.characterDevice = S_ISCHR(st.st_mode);
    file.realPath = RealDevicePath(path);
#if defined(__linux__)
    // A Unix 98 pty's slave, or an old BSD one (major 3).
    file.pseudoTerminal =
        file.characterDevice && (PtyIndex(st.st_rdev).has_value() || major(st.st_rdev) == 3);
#else
    file.pseudoTerminal =
        file.realPath.rfind("/dev/pts/", 0) == 0 || file.realPath.rfind("/dev/ttyp", 0) == 0;
#endif
    file.modeText = ModeText(st.st_mode);
    file.owner = UserName(st.st_uid);
    file.group = GroupName(st.st_gid);
    return file;
}

OpenPermission PermissionToOpen(const std::string& path, const std::string& groupName) {
    OpenPermission permission;
    // Only EACCES counts as a refusal; any other failure is left for the later open to report.
    permission.granted = ::access(path.c_str(), R_OK | W_OK) == 0 || errno != EACCES;
    const uid_t uid = ::geteuid();
    permission.user = UserName(uid);
    const group* gr = ::getgrnam(groupName.c_str());
    if (gr == nullptr) {
        return permission;
    }
    const gid_t gid = gr->gr_gid;
    const passwd* pw = ::getpwuid(uid);
    // A group's member list usually leaves out the users who have it as their primary group, so
    // that one is compared separately.
    if (pw != nullptr && pw->pw_gid == gid) {
        permission.memberOfDeviceGroup = true;
    }
    for (char** member = gr->gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (permission.user == *member) {
            permission.memberOfDeviceGroup = true;
        }
    }
    gid_t groups[NGROUPS_MAX + 1];
    const int count = ::getgroups(NGROUPS_MAX, groups);
    // The groups this process runs with, not those in the group database: a user added after
    // logging in has memberOfDeviceGroup true and this false. The effective group is tested on its
    // own because getgroups() need not list it. If getgroups() fails, count is -1 and the loop is
    // skipped.
    permission.groupInThisLogin = ::getegid() == gid;
    for (int i = 0; i < count; ++i) {
        permission.groupInThisLogin |= groups[i] == gid;
    }
    return permission;
}

std::string SerialDeviceGroup() {
#if defined(__linux__)
    return "dialout";
#else
    // An empty name makes AccessCheck give its general remedy instead of the usermod command.
    return ::getgrnam("dialer") != nullptr ? "dialer" : "";
#endif
}

LineReadBack SetStationLineAndReadBack(const std::string& path) {
    LineReadBack back;
    const int fd = OpenDevice(path);
    if (fd < 0) {
        back.error = std::strerror(errno);
        back.errorBusy = errno == EBUSY;
        back.errorNoHardware = errno == EIO || errno == ENXIO || errno == ENODEV;
        return back;
    }
    back.opened = true;
    back.terminal = ::isatty(fd) == 1;
    termios before{};
    if (!back.terminal || ::tcgetattr(fd, &before) != 0) {
        ::close(fd);
        return back;
    }
    termios wanted = before;
    StationLine(wanted);
    // tcsetattr() reports success when any one of the changes was made, so only the read-back
    // below shows what the driver took. It is read even after a failure, for the report.
    if (::tcsetattr(fd, TCSANOW, &wanted) != 0) {
        back.error = std::strerror(errno);
        back.errorNoHardware = errno == EIO;
    }
    termios now{};
    if (::tcgetattr(fd, &now) == 0) {
        back.baud = BaudOf(::cfgetospeed(&now));
        switch (now.c_cflag & CSIZE) {
            case CS5:
                back.dataBits = 5;
                break;
            case CS6:
                back.dataBits = 6;
                break;
            case CS7:
                back.dataBits = 7;
                break;
            default:
                back.dataBits = 8;
                break;
        }
        back.parity = (now.c_cflag & PARENB) == 0 ? 'N' : (now.c_cflag & PARODD) != 0 ? 'O' : 'E';
        back.stopBits = (now.c_cflag & CSTOPB) != 0 ? 2 : 1;
    }
    ::tcsetattr(fd, TCSANOW, &before);
    ::close(fd);
    return back;
}

EchoRun SendAndCollect(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       std::size_t expected, std::chrono::milliseconds timeout,
                       TraceRecorder* trace) {
    using namespace std::chrono;
    EchoRun run;
    const int fd = OpenDevice(path);
    if (fd < 0) {
        run.error = std::strerror(errno);
        if (trace != nullptr) {
            trace->Opened(path, path, kIeHardware, run.error);
        }
        return run;
    }
    run.opened = true;
    if (trace != nullptr) {
        trace->Opened(path, path, 0, "");
    }
    termios before{};
    const bool terminal = ::tcgetattr(fd, &before) == 0;
    if (terminal) {
        termios line = before;
        StationLine(line);
        // A pty keeps what it can; the bytes tell the rest.
        const int set = ::tcsetattr(fd, TCSANOW, &line);
        ::tcflush(fd, TCIOFLUSH);
        if (trace != nullptr) {
            trace->LineSet(set == 0 ? 0 : kIeDefault);
        }
    }
    // The clock starts before the first write, so the echo times and the timeout both include the
    // sending.
    const auto start = Steady::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
            run.error = std::strerror(errno);
            break;
        } else {
            // The output queue is full or a signal came: wait up to 10 ms for room, then try
            // again.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        if (Steady::now() - start > timeout) {
            run.error = "the bytes could not all be sent";
            break;
        }
    }
    if (trace != nullptr) {
        trace->Sent(bytes, bytes.size() == 1, sent == bytes.size());
    }
    // Not const: TakeEchoBytes moves it closer once the expected bytes are in.
    auto deadline = start + timeout;
    while (run.error.empty()) {
        const auto now = Steady::now();
        if (now >= deadline) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        // The cast cuts off fractions, so with 0.4 ms left it gives 0; the added 1 keeps poll()
        // from spinning until the deadline.
        const int waitMs =
            static_cast<int>(duration_cast<milliseconds>(deadline - now).count()) + 1;
        if (::poll(&p, 1, waitMs) <= 0) {
            continue;
        }
        // poll() reported something other than input, such as POLLHUP or POLLERR, and would return
        // at once with it again.
        if ((p.revents & POLLIN) == 0) {
            run.error = "the device hung up";
            break;
        }
        std::uint8_t buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            // poll() has just announced input, so a read of 0 bytes is taken as the end of the
            // device and not as nothing yet.
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                run.error = n == 0 ? "the device hung up" : std::strerror(errno);
                break;
            }
            continue;
        }
        if (trace != nullptr) {
            trace->Came({buffer, static_cast<std::size_t>(n)});
        }
        TakeEchoBytes(run, buffer, static_cast<std::size_t>(n), expected, start, deadline);
    }
    if (terminal) {
        ::tcsetattr(fd, TCSANOW, &before);
    }
    ::close(fd);
    if (trace != nullptr) {
        trace->Closed();
    }
    return run;
}

}  // namespace de4
