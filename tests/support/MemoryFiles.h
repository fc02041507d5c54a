// Files kept in memory, for tests of what reads and writes files without the system's:
// each file is read up to the length asked for, and a save succeeds unless `refuse` holds
// a failure, which every save then ends with.
#pragma once

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "files/FileAccess.h"

namespace de4::test {

class MemoryFiles : public FileAccess {
  public:
    using Bytes = std::vector<std::uint8_t>;
    std::map<std::string, Bytes> files;
    FileResult refuse = FileResult::Ok();

    FileResult ReadPrefix(const std::string& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& out) override {
        const auto it = files.find(path);
        if (it == files.end()) {
            return FileResult::Fail(FileFailure::FileNotFound);
        }
        const std::size_t n = std::min(maxBytes, it->second.size());
        out.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
        return FileResult::Ok();
    }

    FileResult ReplaceContent(const std::string& path,
                              std::span<const std::uint8_t> bytes) override {
        if (!refuse.Succeeded()) {
            return refuse;
        }
        files[path].assign(bytes.begin(), bytes.end());
        return FileResult::Ok();
    }

    // A file held is a writable file; any other name is missing, in a folder that is there.
    PathState StateOf(const std::string& path) const override {
        PathState state;
        if (files.count(path) != 0) {
            state.kind = PathState::Kind::File;
        } else {
            state.error = ENOENT;
        }
        return state;
    }
};

}  // namespace de4::test
