/*
 * Answers the file system questions through POSIX calls and errno values.
 */
#include <unistd.h>

#include <cerrno>

#include "files/FileSystem.h"

namespace de4 {

bool OnMissingDrive(const std::string& /*path*/) {
    return false;
}

bool WriteAccessRefused(const std::string& path) {
    // A failure of whatever kind gives true, a missing path included.
    return ::access(path.c_str(), W_OK) != 0;
}

bool OutOfSpaceError(int osError) {
    return osError == ENOSPC || osError == EFBIG || osError == EDQUOT;
}

}  // namespace de4
