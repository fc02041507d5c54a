// The parameter file's system calls on a POSIX system.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <random>

#include "platform/FileCalls.h"

namespace de4::files {
namespace {

// How deep a chain of symbolic links is followed before the path is taken as it is.
constexpr int kMaxLinkDepth = 40;

// Opened files are never inherited by a program started later, never become the
// controlling terminal, and an open never waits for the other end of a FIFO or a line.
constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

int Error() {
    return errno != 0 ? errno : EIO;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

}  // namespace

int OpenRegular(const std::string& path, int flags, unsigned newMode, FileHandle& out) {
    FileHandle file(::open(path.c_str(), flags | kOpenFlags, static_cast<mode_t>(newMode)));
    if (!file.IsOpen()) {
        return Error();
    }
    struct stat st {};
    if (::fstat(file.Fd(), &st) != 0) {
        return Error();
    }
    if (!S_ISREG(st.st_mode)) {
        return kNotARegularFile;
    }
    // Reads and writes of a regular file never wait anyway; blocking mode keeps a short
    // transfer from being taken for the end.
    const int status = ::fcntl(file.Fd(), F_GETFL);
    if (status < 0 || ::fcntl(file.Fd(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        return Error();
    }
    file.MoveTo(out);
    return 0;
}

FileHandle::~FileHandle() {
    Close();
}

void FileHandle::MoveTo(FileHandle& to) {
    if (&to != this) {
        to.Close();
        to.fd_ = fd_;
        fd_ = -1;
    }
}

int FileHandle::Close() {
    if (fd_ < 0) {
        return 0;
    }
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 || errno == EINTR ? 0 : Error();
}

PathFacts Examine(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        PathFacts missing;
        missing.error = Error();
        return missing;
    }
    PathFacts facts;
    facts.kind = S_ISREG(st.st_mode)   ? PathKind::Regular
                 : S_ISDIR(st.st_mode) ? PathKind::Folder
                                       : PathKind::Other;
    facts.mode = st.st_mode & 07777;
    facts.owner = st.st_uid;
    facts.group = st.st_gid;
    return facts;
}

bool WriteRefused(const std::string& path) {
    return ::access(path.c_str(), W_OK) != 0;
}

std::string LinkTarget(const std::string& path) {
    std::string target = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return target;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
            return target;
        }
        const std::string next(buffer, static_cast<std::size_t>(n));
        target = next.front() == '/' ? next : FolderOf(target) + next;
    }
    return path;
}

int OpenForReading(const std::string& path, FileHandle& out) {
    return OpenRegular(path, O_RDONLY, 0, out);
}

int ReadSome(const FileHandle& file, std::uint8_t* buffer, std::size_t max, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t n = ::read(file.Fd(), buffer, max);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR) {
            return Error();
        }
    }
}

int CreateBeside(const std::string& target, bool replacing, bool ownerOnly, FileHandle& out,
                 std::string& created) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    // A new file: as the user's umask says, unless it is to be the owner's alone.
    const mode_t mode = replacing || ownerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + '.';
        for (int i = 0; i < 6; ++i) {
            name += kLetters[letter(random)];
        }
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags, mode);
        if (fd >= 0) {
            FileHandle file(fd);
            const int status = ::fcntl(fd, F_GETFL);
            if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
                const int error = Error();
                ::unlink(name.c_str());
                return error;
            }
            file.MoveTo(out);
            created = std::move(name);
            return 0;
        }
        if (errno != EEXIST) {
            return Error();
        }
    }
    return EEXIST;
}

void KeepOwnerAndMode(const FileHandle& file, const PathFacts& old) {
    // The owner first: giving a file away may clear its set-id bits, which the mode then
    // puts back where they were.
    if (::fchown(file.Fd(), old.owner, old.group) != 0) {
        [[maybe_unused]] const int groupOnly =
            ::fchown(file.Fd(), static_cast<uid_t>(-1), old.group);
    }
    [[maybe_unused]] const int mode = ::fchmod(file.Fd(), old.mode);
}

int OpenInPlace(const std::string& path, FileHandle& out) {
    const int error = OpenRegular(path, O_WRONLY, 0, out);
    if (error != 0) {
        return error;
    }
    if (::ftruncate(out.Fd(), 0) != 0) {
        const int truncated = Error();
        out.Close();
        return truncated;
    }
    return 0;
}

int WriteAll(const FileHandle& file, std::span<const std::uint8_t> bytes, std::size_t& written) {
    written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.Fd(), bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0) {
            return 0;  // taken nothing and said nothing: a short write
        } else if (errno != EINTR) {
            return Error();
        }
    }
    return 0;
}

int Sync(const FileHandle& file) {
    return ::fsync(file.Fd()) == 0 ? 0 : Error();
}

int PutInPlace(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : Error();
}

void Remove(const std::string& path) {
    ::unlink(path.c_str());
}

}  // namespace de4::files
