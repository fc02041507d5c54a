// What the device number of a pty's slave looks like on Linux: Unix 98 ptys have majors
// 136 to 143, 256 minors each (/dev/pts/0 is 136:0, /dev/pts/300 is 137:44).
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <optional>

namespace de4 {

// The number of the pty whose slave is `device` (3 for /dev/pts/3), when it is one.
inline std::optional<long> PtyIndex(dev_t device) {
#if defined(__linux__)
    const unsigned devMajor = major(device);
    if (devMajor >= 136 && devMajor <= 143) {
        return static_cast<long>((devMajor - 136) * 256 + minor(device));
    }
#else
    (void)device;
#endif
    return std::nullopt;
}

}  // namespace de4
