#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <QFile>

#include "journal/SystemFiles.h"
#include "platform/FileCalls.h"

namespace de4::journal::sys {
namespace {

using files::FileHandle;

// How often and how far apart a lock that another appender holds is tried again: about
// two seconds in all, far more than an append takes.
constexpr int kLockTries = 400;
constexpr useconds_t kLockPauseUs = 5000;

int Error() {
    return errno != 0 ? errno : EIO;
}

// The platform's "not a regular file" is this layer's too.
int Translated(int error) {
    return error == files::kNotARegularFile ? kNotARegularFile : error;
}

// Takes the file's exclusive lock, waiting a while for another holder; false when it
// could not be had (the line then goes without it).
bool Lock(int fd) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;  // a file system without locks
        }
        ::usleep(kLockPauseUs);
    }
    return false;
}

// Who else may use the open file or folder; one of this user's is narrowed to `narrowTo`.
Privacy LookAtPrivacy(int fd, mode_t narrowTo) {
    Privacy privacy;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || (st.st_mode & 077) == 0) {
        return privacy;
    }
    privacy.wideMode = st.st_mode & 07777;
    privacy.narrowed = st.st_uid == ::geteuid() && ::fchmod(fd, narrowTo) == 0;
    return privacy;
}

// Writes all of `bytes` with one write(2); the error number. A short write on a regular
// file is a full disk (or a size limit).
int WriteOnce(int fd, const QByteArray& bytes) {
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (written < 0) {
        return Error();
    }
    return written == bytes.size() ? 0 : ENOSPC;
}

// Flushes the file to the disk and closes it; the first error number.
int SyncAndClose(FileHandle& file, int error) {
    if (error == 0 && ::fdatasync(file.Fd()) != 0 && errno != EINVAL) {
        error = Error();
    }
    const int closed = file.Close();
    return error != 0 ? error : closed;
}

// The journal opened for appending: for reading too where this user may, so that its end
// can be looked at.
int OpenJournal(const QByteArray& path, FileHandle& file) {
    constexpr int kAppend = O_APPEND | O_CREAT;
    int error = files::OpenRegular(path.toStdString(), O_RDWR | kAppend, 0600, file);
    if (error == EACCES) {
        error = files::OpenRegular(path.toStdString(), O_WRONLY | kAppend, 0600, file);
    }
    return Translated(error);
}

FileStamp StampFrom(const struct stat& st) {
    constexpr std::int64_t kNs = 1000000000;
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNs + st.st_mtim.tv_nsec;
    stamp.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * kNs + st.st_ctim.tv_nsec;
    return stamp;
}

}  // namespace

std::optional<FileStamp> StampOf(const QString& name) {
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return std::nullopt;
    }
    return StampFrom(st);
}

struct AppendFile::System {
    FileHandle file;
    bool locked = false;
};

AppendFile::AppendFile(const QString& name) : system_(std::make_unique<System>()) {
    error_ = OpenJournal(QFile::encodeName(name), system_->file);
    if (error_ == 0) {
        privacy_ = LookAtPrivacy(system_->file.Fd(), 0600);
    }
}

AppendFile::~AppendFile() {
    Close();
}

bool AppendFile::Lock() {
    system_->locked = system_->file.IsOpen() && sys::Lock(system_->file.Fd());
    return system_->locked;
}

std::int64_t AppendFile::Size() const {
    struct stat st {};
    return ::fstat(system_->file.Fd(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

QByteArray AppendFile::ReadAt(std::int64_t offset, std::int64_t length) const {
    QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(length, 0)), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(system_->file.Fd(), bytes.data() + got,
                                  static_cast<size_t>(bytes.size() - got), offset + got);
        if (n <= 0) {
            break;  // the end, or a file this user may only append to
        }
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

std::optional<FileStamp> AppendFile::Stamp() const {
    struct stat st {};
    if (::fstat(system_->file.Fd(), &st) != 0) {
        return std::nullopt;
    }
    return StampFrom(st);
}

int AppendFile::Write(const QByteArray& bytes) {
    return WriteOnce(system_->file.Fd(), bytes);
}

int AppendFile::Sync() {
    return ::fdatasync(system_->file.Fd()) != 0 && errno != EINVAL ? Error() : 0;
}

int AppendFile::Close() {
    if (!system_->file.IsOpen()) {
        return 0;
    }
    if (system_->locked) {
        ::flock(system_->file.Fd(), LOCK_UN);
        system_->locked = false;
    }
    return system_->file.Close();
}

int ReadPieces(const QString& name, std::int64_t from,
               const std::function<bool(std::string_view)>& take) {
    const QByteArray path = QFile::encodeName(name);
    FileHandle file;
    if (const int error = files::OpenForReading(path.toStdString(), file); error != 0) {
        return Translated(error);
    }
    if (from > 0 && ::lseek(file.Fd(), from, SEEK_SET) < 0) {
        return Error();
    }
    std::array<std::uint8_t, std::size_t{64} * 1024> buffer{};
    for (;;) {
        std::size_t got = 0;
        if (const int error = files::ReadSome(file, buffer.data(), buffer.size(), got);
            error != 0) {
            return error;
        }
        if (got == 0 ||
            !take(std::string_view(reinterpret_cast<const char*>(buffer.data()), got))) {
            return 0;
        }
    }
}

struct LockedFile::System {
    FileHandle file;
    bool locked = false;
};

LockedFile::LockedFile(const QString& name) : system_(std::make_unique<System>()) {
    error_ = Translated(files::OpenRegular(QFile::encodeName(name).toStdString(), O_RDWR | O_CREAT,
                                           0600, system_->file));
}

LockedFile::~LockedFile() {
    if (system_->locked) {
        ::flock(system_->file.Fd(), LOCK_UN);
    }
}

bool LockedFile::Lock(const std::function<bool()>& giveUp) {
    while (system_->file.IsOpen()) {
        if (::flock(system_->file.Fd(), LOCK_EX | LOCK_NB) == 0) {
            system_->locked = true;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || giveUp()) {
            return false;
        }
        ::usleep(50000);
    }
    return false;
}

QByteArray LockedFile::ReadAll() const {
    QByteArray bytes;
    std::array<char, 4096> buffer{};
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(system_->file.Fd(), buffer.data(), buffer.size(), at);
        if (n <= 0) {
            return bytes;
        }
        bytes.append(buffer.data(), n);
        at += n;
    }
}

int LockedFile::Replace(const QByteArray& bytes) {
    const int fd = system_->file.Fd();
    if (::ftruncate(fd, 0) != 0) {
        return Error();
    }
    const ssize_t written = ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0);
    if (written != bytes.size()) {
        return written < 0 ? Error() : ENOSPC;
    }
    return ::fdatasync(fd) != 0 && errno != EINVAL ? Error() : 0;
}

FolderResult PrivateFolder(const QString& name) {
    const QByteArray path = QFile::encodeName(name);
    FolderResult result;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        result.error = Error();
        return result;
    }
    const FileHandle folder(
        ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!folder.IsOpen()) {
        result.error = Error();
        return result;
    }
    result.privacy = LookAtPrivacy(folder.Fd(), 0700);
    return result;
}

int CreateExclusive(const QString& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(name);
    FileHandle file(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!file.IsOpen()) {
        return Error();
    }
    const int error = SyncAndClose(file, WriteOnce(file.Fd(), bytes));
    if (error != 0) {
        ::unlink(path.constData());
    }
    return error;
}

QString UserName() {
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) {
        return QString::fromLocal8Bit(pw->pw_name);
    }
    return qEnvironmentVariable("USER");
}

QString ErrorText(int error) {
    if (error == kNotARegularFile) {
        return QStringLiteral("not a regular file");
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace de4::journal::sys
