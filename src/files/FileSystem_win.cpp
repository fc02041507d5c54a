#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "files/FileSystem.h"

namespace de4 {
namespace {

// The name as the system's UTF-16 path. A narrow std::filesystem::path would go through
// the C library's code page instead, which cannot hold every name.
std::filesystem::path SystemPath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace

int PathMode(const std::string& path, unsigned& mode) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(SystemPath(path), error);
    if (error) {
        return error.value();  // the C library's error number (generic_category)
    }
    const unsigned type = fs::is_directory(status)      ? S_IFDIR
                          : fs::is_regular_file(status) ? S_IFREG
                                                        : 0;
    // A file marked read-only has no write bits.
    mode = type | (static_cast<unsigned>(status.permissions()) & 0777U);
    return 0;
}

std::string FolderOfPath(const std::string& path) {
    const std::filesystem::path parent = SystemPath(path).parent_path();
    if (parent.empty()) {
        return ".";
    }
    const std::u8string text = parent.u8string();
    return std::string(text.begin(), text.end());
}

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
