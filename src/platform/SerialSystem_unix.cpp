/*
 * Answers questions about a serial device with plain POSIX calls, on a path or on a descriptor the
 * caller has opened and still owns. No call here waits for the device, and nothing is remembered
 * between calls. Line error counters are read on Linux only.
 */
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/SerialSystem.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace de4 {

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

bool HandleHungUp(std::intptr_t handle) {
    // A hung-up tty polls as HUP or ERR whatever is asked for.
    pollfd pfd{static_cast<int>(handle), 0, 0};
    // The timeout of 0 makes this a look at the present state, not a wait. POLLNVAL makes a
    // descriptor that is no longer open count as hung up.
    return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool HandleStillAt(std::intptr_t handle, const std::string& path) {
    struct stat byPath {};
    struct stat byHandle {};
    // stat follows links, so a link pointed at another device gives other numbers than the open
    // descriptor. A path that is gone gives false.
    return ::stat(path.c_str(), &byPath) == 0 &&
           ::fstat(static_cast<int>(handle), &byHandle) == 0 &&
           byPath.st_rdev == byHandle.st_rdev && byPath.st_ino == byHandle.st_ino;
}

DeviceAccess AccessToDevice(const std::string& path) {
    // Only EACCES counts as refusal. Any other failure, such as a missing path, gives Granted, and
    // Unknown is not used here.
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
    // The counts are assigned only after this succeeds, so a refusal leaves the caller's values
    // untouched.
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
