// FileAccess on the platform's files: QFile for reading, QSaveFile for replacing.
//
// Qt reports failures as its own error kinds and a text in the user's language; the
// failure set needs the system's error number and the state of the path instead. Qt's
// file engine leaves errno as the failing system call set it, so it is cleared before
// each call and read right after a failure, then sorted by ClassifyFileError.
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cerrno>

#include "files/FileAccess.h"
#include "platform/System.h"

namespace de4 {
namespace {

// The file layer's names are UTF-8 where Qt's files are used (Arguments.h: NativeName).
QString NativeName(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// The error number of a failed call on `file`, errno as the call left it. Qt's resource
// error is the descriptor table being full even where errno was lost on the way.
int LastError(const QFileDevice& file) {
    const int error = errno;
    if (error == 0 && file.error() == QFileDevice::ResourceError) {
        return EMFILE;
    }
    return error;
}

class SystemFileAccess final : public FileAccess {
  public:
    FileResult ReadPrefix(const std::string& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& out) override {
        if (path.empty()) {
            return FileResult::Fail(FileFailure::InvalidFilename);
        }
        QFile file(NativeName(path));
        errno = 0;
        // Reading only: a file marked read-only, or on a read-only medium, still loads.
        if (!file.open(QIODevice::ReadOnly)) {
            return ClassifyFileError(FileStep::OpenForReading, LastError(file), path);
        }
        std::vector<std::uint8_t> data(maxBytes);
        std::size_t total = 0;
        while (total < maxBytes) {
            errno = 0;
            const qint64 n = file.read(reinterpret_cast<char*>(data.data() + total),
                                       static_cast<qint64>(maxBytes - total));
            if (n < 0) {
                return ClassifyFileError(FileStep::Read, LastError(file), path);
            }
            if (n == 0) {
                break;
            }
            total += static_cast<std::size_t>(n);
        }
        data.resize(total);
        out = std::move(data);
        return FileResult::Ok();
    }

    FileResult ReplaceContent(const std::string& path,
                              std::span<const std::uint8_t> bytes) override {
        if (path.empty()) {
            return FileResult::Fail(FileFailure::InvalidFilename);
        }
        // QSaveFile renames its new file over the target, which needs only the folder to
        // be writable: it would replace a read-only file, and it reports a folder at the
        // path only as a generic write error. Both are refused here before anything is
        // written.
        if (IsReadOnlyFile(path)) {
            return FileResult::Fail(FileFailure::AccessDenied, EACCES);
        }
        QSaveFile file(NativeName(path));
        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            return ClassifyFileError(FileStep::OpenForWriting, LastError(file), path);
        }
        const auto size = static_cast<qint64>(bytes.size());
        errno = 0;
        // A write that comes up short (the disk or the size limit reached part-way) sets
        // no error of its own and would not make commit() fail: it is caught here, and
        // the new file is thrown away so the old one stays.
        bool written = file.write(reinterpret_cast<const char*>(bytes.data()), size) == size;
        written = written && file.flush();
        if (!written) {
            const int error = LastError(file);
            file.cancelWriting();
            return ClassifyFileError(FileStep::Write, error, path);
        }
        errno = 0;
        if (!file.commit()) {
            return ClassifyFileError(FileStep::Write, LastError(file), path);
        }
        return FileResult::Ok();
    }
};

}  // namespace

// Windows gives a new file the permissions its folder passes on; `newFiles` changes
// nothing there.
std::unique_ptr<FileAccess> MakeSystemFileAccess(NewFiles /*newFiles*/) {
    return std::make_unique<SystemFileAccess>();
}

}  // namespace de4
