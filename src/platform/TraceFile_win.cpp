#include <QString>
#include <cerrno>
#include <cstdio>

#include "platform/TraceFile.h"

namespace de4 {

// Windows guards files by lists of users, not mode bits: a new file is the user's, in the
// user's folders, whatever `ownerOnly` says.
struct TraceFile::Handle {
    std::FILE* file = nullptr;
};

std::unique_ptr<TraceFile> TraceFile::Create(const std::string& path, bool /*ownerOnly*/,
                                             int& error) {
    // The file layer's names are UTF-8 there and reach the system as UTF-16.
    const std::wstring name =
        QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())).toStdWString();
    errno = 0;
    std::FILE* file = ::_wfopen(name.c_str(), L"wb");
    if (file == nullptr) {
        error = errno != 0 ? errno : EACCES;
        return nullptr;
    }
    error = 0;
    return std::unique_ptr<TraceFile>(new TraceFile(std::make_unique<Handle>(Handle{file})));
}

TraceFile::TraceFile(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

TraceFile::~TraceFile() {
    std::fclose(handle_->file);
}

void TraceFile::Line(std::string_view line) {
    if (writeError_ != 0) {
        return;
    }
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), handle_->file) != line.size() ||
        std::fputc('\n', handle_->file) == EOF || std::fflush(handle_->file) != 0) {
        writeError_ = errno != 0 ? errno : ENOSPC;
    }
}

std::unique_ptr<TraceToFile> TraceToFile::Create(const std::string& path, const TraceHeader& header,
                                                 int& error) {
    std::unique_ptr<TraceFile> file = TraceFile::Create(path, header.passwordKept, error);
    return file ? std::unique_ptr<TraceToFile>(new TraceToFile(std::move(file), header)) : nullptr;
}

}  // namespace de4
