// Files kept in memory, for the targets that read and write parameter files.
#pragma once

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "files/FileAccess.h"

namespace de4::fuzz {

// Stands in for the disk with a map from path to bytes: what ReplaceContent stores, ReadPrefix
// returns and StateOf reports as a file.
class MemoryFiles : public FileAccess {
  public:
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::size_t lastMaxBytes = 0;

    FileResult ReadPrefix(const std::string& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& out) override {
        // Recorded before the lookup, so a read of a missing path updates it too.
        lastMaxBytes = maxBytes;
        const auto it = files.find(path);
        if (it == files.end()) {
            return FileResult::Fail(FileFailure::FileNotFound);
        }
        // A longer file is cut without an error: with maxBytes 10 and 25 bytes stored, out gets
        // the first 10 and the result is still Ok.
        const std::size_t n = std::min(maxBytes, it->second.size());
        out.assign(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(n));
        return FileResult::Ok();
    }

    FileResult ReplaceContent(const std::string& path,
                              std::span<const std::uint8_t> bytes) override {
        // Indexing creates a missing entry, so writing zero bytes leaves an empty file that
        // StateOf finds.
        files[path].assign(bytes.begin(), bytes.end());
        return FileResult::Ok();
    }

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

}  // namespace de4::fuzz
