#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "files/FileSystem.h"

namespace de4 {

int PathMode(const std::string& path, unsigned& mode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return errno;
    }
    mode = st.st_mode;
    return 0;
}

std::string FolderOfPath(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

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
