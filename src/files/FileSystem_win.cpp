/*
 * Answers the file system questions from drive roots and errno values.
 */
#include <filesystem>

#include <cerrno>

#include "files/FileSystem.h"

namespace de4 {

bool OnMissingDrive(const std::string& path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':') {
        // The backslash matters: "Q:" alone means the current folder on that drive. With `ec`, a
        // failed query gives false without throwing and counts as missing.
        std::error_code ec;
        return !std::filesystem::exists(std::string{path[0], ':', '\\'}, ec);
    }
    return false;
}

bool WriteAccessRefused(const std::string& /*path*/) {
    return false;
}

bool OutOfSpaceError(int osError) {
    return osError == ENOSPC || osError == EFBIG;
}

}  // namespace de4
