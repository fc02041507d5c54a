#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/DeviceHolders.h"
#include "platform/SerialSystem.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace de4 {
namespace {

// The device node `path` leads to, when it is one.
std::optional<dev_t> DeviceNumber(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
        return std::nullopt;
    }
    return st.st_rdev;
}

bool IsNumber(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

// Whether process `pid` has the device `device` open. Nothing when its descriptors cannot
// be seen (another user's process, seen by one who is not root).
std::optional<bool> HoldsDevice(long pid, dev_t device) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
    DIR* fds = ::opendir(folder.c_str());
    if (fds == nullptr) {
        return std::nullopt;
    }
    bool holds = false;
    while (const dirent* fd = ::readdir(fds)) {
        if (!IsNumber(fd->d_name)) {
            continue;
        }
        struct stat st {};
        const std::string entry = folder + "/" + fd->d_name;
        if (::stat(entry.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device) {
            holds = true;
            break;
        }
    }
    ::closedir(fds);
    return holds;
}

std::string ProgramName(long pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool Runs(long pid) {
    return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH);
}

}  // namespace

std::string RealDevicePath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return path;
    }
    return resolved;
}

bool LockOpenDevice(std::intptr_t handle) {
    if (::flock(static_cast<int>(handle), LOCK_EX | LOCK_NB) == 0) {
        return true;
    }
    return errno != EWOULDBLOCK;  // a device without such locks is not locked by anyone
}

std::optional<DeviceHolder> FindLockHolder(const std::string& realPath) {
#if defined(__linux__)
    // A line per lock: "1: FLOCK  ADVISORY  WRITE 1234 00:05:87 0 EOF", the file named by
    // its file system's major:minor (hexadecimal) and its inode; "1: -> FLOCK ..." for
    // one waiting.
    struct stat st {};
    if (::stat(realPath.c_str(), &st) != 0) {
        return std::nullopt;
    }
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, id;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK" ||
            !(fields >> mode >> access >> pid >> id)) {
            continue;
        }
        unsigned fsMajor = 0, fsMinor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(id.c_str(), "%x:%x:%llu", &fsMajor, &fsMinor, &inode) == 3 &&
            fsMajor == major(st.st_dev) && fsMinor == minor(st.st_dev) && inode == st.st_ino) {
            return DeviceHolder{ProgramName(pid), pid};
        }
    }
#else
    (void)realPath;
#endif
    return std::nullopt;
}

std::optional<DeviceHolder> FindDeviceUser(const std::string& realPath) {
    // The one scan of the processes' open files, which the port checks use as well.
    const DeviceUsers users = FindProcessesWithDevice(realPath);
    if (users.processes.empty()) {
        return std::nullopt;
    }
    return DeviceHolder{users.processes.front().program, users.processes.front().pid};
}

std::string QtLockFilePath(const std::string& path) {
    static const char* const kFolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks",
                                           "/var/spool/uucp", "/tmp"};
    for (const char* folder : kFolders) {
        if (::access(folder, R_OK | W_OK) == 0) {
            std::string name = path.rfind("/dev/", 0) == 0 ? path.substr(5) : path;
            for (char& c : name) {
                c = c == '/' ? '_' : c;
            }
            return std::string(folder) + "/LCK.." + name;
        }
    }
    return {};
}

LockFileState TakeOverStaleLockFile(const std::string& realPath,
                                    std::optional<DeviceHolder>& owner) {
    const std::string file = QtLockFilePath(realPath);
    std::ifstream in(file);
    if (file.empty() || !in) {
        return LockFileState::None;
    }
    long pid = 0;
    in >> pid;  // the first line: the process that took the lock
    if (Runs(pid)) {
        const std::optional<dev_t> device = DeviceNumber(realPath);
        const std::optional<bool> holds =
            device ? HoldsDevice(pid, *device) : std::optional<bool>(false);
        if (!holds.has_value() || *holds) {
            owner = DeviceHolder{ProgramName(pid), pid};
            return LockFileState::Held;
        }
        // A process that runs without the device open took the dead owner's number.
    }
    return ::unlink(file.c_str()) == 0 ? LockFileState::Removed : LockFileState::Stale;
}

bool HandleHungUp(std::intptr_t handle) {
    // A hung-up tty polls as HUP or ERR whatever is asked for.
    pollfd pfd{static_cast<int>(handle), 0, 0};
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool HandleStillAt(std::intptr_t handle, const std::string& path) {
    struct stat byPath {};
    struct stat byHandle {};
    return ::stat(path.c_str(), &byPath) == 0 &&
           ::fstat(static_cast<int>(handle), &byHandle) == 0 &&
           byPath.st_rdev == byHandle.st_rdev && byPath.st_ino == byHandle.st_ino;
}

DeviceAccess AccessToDevice(const std::string& path) {
    return ::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES ? DeviceAccess::Refused
                                                                       : DeviceAccess::Granted;
}

bool DeviceMissing(const std::string& device) {
    struct stat st {};
    return ::stat(device.c_str(), &st) != 0;
}

bool ReadDriverLineErrors(std::intptr_t handle, LineErrorCounts& counts) {
#if defined(__linux__)
    serial_icounter_struct icount{};
    if (::ioctl(static_cast<int>(handle), TIOCGICOUNT, &icount) != 0) {
        return false;
    }
    counts.parity = static_cast<std::uint32_t>(icount.parity);
    counts.framing = static_cast<std::uint32_t>(icount.frame);
    counts.overrun = static_cast<std::uint32_t>(icount.overrun);
    counts.bufferOverrun = static_cast<std::uint32_t>(icount.buf_overrun);
    return true;
#else
    (void)handle;
    (void)counts;
    return false;
#endif
}

}  // namespace de4
