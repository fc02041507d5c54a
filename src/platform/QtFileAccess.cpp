// FileAccess on the platform's files: QFile for reading, QSaveFile for replacing.
//
// Qt reports failures as its own error kinds and a text in the user's language; the
// failure set needs the system's error number and the state of the path instead. Qt's
// file engine leaves errno as the failing system call set it, so it is cleared before
// each call and read right after a failure, then sorted by ClassifyFileError, which asks
// StateOf about the path: std::filesystem over the name in UTF-16.
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cerrno>
#include <filesystem>
#include <string_view>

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
// The name as the system's UTF-16 path. A narrow std::filesystem::path would go through
// the C library's code page instead, which cannot hold every name.
std::filesystem::path SystemPath(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// True for a path such as "Q:\sheet.dat" whose drive is not there.
bool OnMissingDrive(const std::string& path) {
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (path.size() >= 2 && isLetter(path[0]) && path[1] == ':') {
        std::error_code error;
        return !std::filesystem::exists(std::string{path[0], ':', '\\'}, error);
    }
    return false;
}

bool IsFolder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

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
            return ClassifyFileError(*this, FileStep::OpenForReading, LastError(file), path);
        }
        std::vector<std::uint8_t> data(maxBytes);
        std::size_t total = 0;
        while (total < maxBytes) {
            errno = 0;
            const qint64 n = file.read(reinterpret_cast<char*>(data.data() + total),
                                       static_cast<qint64>(maxBytes - total));
            if (n < 0) {
                return ClassifyFileError(*this, FileStep::Read, LastError(file), path);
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
        if (StateOf(path).readOnly) {
            return FileResult::Fail(FileFailure::AccessDenied, EACCES);
        }
        QSaveFile file(NativeName(path));
        errno = 0;
        if (!file.open(QIODevice::WriteOnly)) {
            return ClassifyFileError(*this, FileStep::OpenForWriting, LastError(file), path);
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
            return ClassifyFileError(*this, FileStep::Write, error, path);
        }
        errno = 0;
        if (!file.commit()) {
            return ClassifyFileError(*this, FileStep::Write, LastError(file), path);
        }
        return FileResult::Ok();
    }

    PathState StateOf(const std::string& path) const override {
        namespace fs = std::filesystem;
        PathState state;
        state.driveMissing = OnMissingDrive(path);
        const fs::path name = SystemPath(path);
        std::error_code error;
        const fs::file_status status = fs::status(name, error);
        if (error || !fs::exists(status)) {
            // The C library's error number (generic_category).
            state.error = error ? error.value() : ENOENT;
            const fs::path folder = name.parent_path();
            state.folderMissing = !IsFolder(folder.empty() ? fs::path(".") : folder);
            return state;
        }
        state.kind = fs::is_directory(status) ? PathState::Kind::Folder : PathState::Kind::File;
        // A file marked read-only has no write bits; the bits are the whole story here.
        state.readOnly = (status.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                                  fs::perms::others_write)) == fs::perms::none;
        return state;
    }
};

}  // namespace

// Windows gives a new file the permissions its folder passes on; `newFiles` changes
// nothing there.
std::unique_ptr<FileAccess> MakeSystemFileAccess(NewFiles /*newFiles*/) {
    return std::make_unique<SystemFileAccess>();
}

}  // namespace de4
