#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QFile>

#include "journal/SystemFiles.h"

namespace de4::journal::sys {
namespace {

// Writes all of `bytes` with one write(2) and closes the descriptor; the error number.
int WriteWholeAndClose(int fd, const QByteArray& bytes) {
    int error = 0;
    const ssize_t written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size()));
    if (written < 0) {
        error = errno;
    } else if (written != bytes.size()) {
        error = ENOSPC;  // a short write on a regular file: the disk is full
    } else if (::fdatasync(fd) != 0 && errno != EINVAL) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

}  // namespace

int AppendOnce(const QString& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    return WriteWholeAndClose(fd, bytes);
}

int CreateExclusive(const QString& name, const QByteArray& bytes) {
    const QByteArray path = QFile::encodeName(name);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return errno;
    }
    const int error = WriteWholeAndClose(fd, bytes);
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
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace de4::journal::sys
