#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// True when the file is empty or its last byte ends a line. A file this program may not
// read (one it may only append to) counts as ending a line.
bool EndsALine(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        return true;
    }
    char last = '\n';
    return ::pread(fd, &last, 1, st.st_size - 1) != 1 || last == '\n';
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

}  // namespace

AppendResult AppendLine(const QString& name, const QByteArray& line) {
    const QByteArray path = QFile::encodeName(name);
    AppendResult result;
    FileHandle file;
    result.error = OpenJournal(path, file);
    if (result.error != 0) {
        return result;
    }
    result.privacy = LookAtPrivacy(file.Fd(), 0600);
    const bool locked = Lock(file.Fd());
    result.error = WriteOnce(file.Fd(), EndsALine(file.Fd()) ? line : '\n' + line);
    if (locked) {
        ::flock(file.Fd(), LOCK_UN);
    }
    result.error = SyncAndClose(file, result.error);
    return result;
}

int ReadPieces(const QString& name, const std::function<void(std::string_view)>& take) {
    const QByteArray path = QFile::encodeName(name);
    FileHandle file;
    if (const int error = files::OpenForReading(path.toStdString(), file); error != 0) {
        return Translated(error);
    }
    std::array<std::uint8_t, std::size_t{64} * 1024> buffer{};
    for (;;) {
        std::size_t got = 0;
        if (const int error = files::ReadSome(file, buffer.data(), buffer.size(), got);
            error != 0) {
            return error;
        }
        if (got == 0) {
            return 0;
        }
        take(std::string_view(reinterpret_cast<const char*>(buffer.data()), got));
    }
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
