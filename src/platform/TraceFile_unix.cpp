/*
 * Writes trace lines to a file descriptor with plain POSIX calls. Create opens the file and wraps
 * the descriptor in a Handle; Line hands each line to write() and keeps the first failure, after
 * which later lines are dropped.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/TraceFile.h"

namespace de4 {

struct TraceFile::Handle {
    int fd = -1;
};

std::unique_ptr<TraceFile> TraceFile::Create(const std::string& path, bool ownerOnly, int& error) {
    // With O_NONBLOCK a write-only open of a FIFO without a reader fails with ENXIO instead of
    // hanging.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
               ownerOnly ? 0600 : 0666);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    // Writes may wait for a slow reader of a pipe; only the open must not.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    error = 0;
    return std::unique_ptr<TraceFile>(new TraceFile(std::make_unique<Handle>(Handle{fd})));
}

TraceFile::TraceFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

TraceFile::~TraceFile() {
    ::close(handle_->fd);
}

void TraceFile::Line(std::string_view line) {
    if (writeError_ != 0) {
        return;
    }
    // Text and newline share one buffer, so a full write carries the whole line in one call.
    std::string text(line);
    text += '\n';
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(handle_->fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero return sets no errno, so ENOSPC stands in: writeError_ must become nonzero to
        // stop later lines.
        if (n <= 0) {
            writeError_ = n < 0 ? errno : ENOSPC;
            return;
        }
        done += static_cast<std::size_t>(n);
    }
}

std::unique_ptr<TraceToFile> TraceToFile::Create(const std::string& path, const TraceHeader& header,
                                                 int& error) {
    std::unique_ptr<TraceFile> file = TraceFile::Create(path, header.passwordKept, error);
    return file ? std::unique_ptr<TraceToFile>(new TraceToFile(std::move(file), header)) : nullptr;
}

}  // namespace de4
