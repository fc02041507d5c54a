// FileAccess on the system's own files.
//
// Only a regular file is loaded or replaced. Anything else at the path (a FIFO, a device
// such as /dev/null, a socket) is refused with "File access denied" before it is opened,
// and what an open finds is checked again, so that neither a save nor a load ever stands
// waiting in an open or puts a regular file in a device's place.
//
// A save writes the new content into a file of its own beside the target and puts it in
// the target's place only when all of it is written and on the disk, keeping the old
// file's owner and permission bits. Where the folder takes no new file, or lets no one
// replace a file of another's (a sticky folder), but the file itself may be written, the
// file is written in place instead: cut to length 0, then written.
//
// Each system error is sorted into the failure set by ClassifyFileError, which asks StateOf
// about the path as the user gave it.
#include <cerrno>
#include <vector>

#include "files/FileAccess.h"
#include "platform/FileCalls.h"
#include "platform/System.h"

namespace de4 {
namespace {

using files::FileHandle;
using files::kNotARegularFile;
using files::PathKind;

FileResult Refused() {
    return FileResult::Fail(FileFailure::AccessDenied);
}

FileResult Sorted(const FileAccess& access, FileStep step, int error, const std::string& path) {
    return error == kNotARegularFile ? Refused() : ClassifyFileError(access, step, error, path);
}

// The folder that holds `path`, for a look at it ("." for a bare name).
std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Writes the whole record into an open file; false with the result on failure.
FileResult WriteThrough(const FileAccess& access, const FileHandle& file,
                        std::span<const std::uint8_t> bytes, const std::string& path) {
    std::size_t written = 0;
    int error = files::WriteAll(file, bytes, written);
    if (error == 0 && written < bytes.size()) {
        return ClassifyFileError(access, FileStep::Write, 0, path);  // a short write
    }
    if (error == 0) {
        error = files::Sync(file);
    }
    return error == 0 ? FileResult::Ok() : ClassifyFileError(access, FileStep::Write, error, path);
}

// The file written where it is, for a folder that refuses a new one.
FileResult WriteInPlace(const FileAccess& access, const std::string& target,
                        std::span<const std::uint8_t> bytes, const std::string& path) {
    FileHandle file;
    if (const int error = files::OpenInPlace(target, file); error != 0) {
        return Sorted(access, FileStep::OpenForWriting, error, path);
    }
    FileResult result = WriteThrough(access, file, bytes, path);
    if (const int closed = file.Close(); result.Succeeded() && closed != 0) {
        result = ClassifyFileError(access, FileStep::Write, closed, path);
    }
    return result;
}

class SystemFileAccess final : public FileAccess {
  public:
    explicit SystemFileAccess(NewFiles newFiles) : ownerOnly_(newFiles == NewFiles::OwnerOnly) {}

    FileResult ReadPrefix(const std::string& path, std::size_t maxBytes,
                          std::vector<std::uint8_t>& out) override {
        if (path.empty()) {
            return FileResult::Fail(FileFailure::InvalidFilename);
        }
        if (files::Examine(path).kind == PathKind::Other) {
            return Refused();
        }
        FileHandle file;
        if (const int error = files::OpenForReading(path, file); error != 0) {
            return Sorted(*this, FileStep::OpenForReading, error, path);
        }
        std::vector<std::uint8_t> data(maxBytes);
        std::size_t total = 0;
        while (total < maxBytes) {
            std::size_t got = 0;
            if (const int error = files::ReadSome(file, data.data() + total, maxBytes - total, got);
                error != 0) {
                return ClassifyFileError(*this, FileStep::Read, error, path);
            }
            if (got == 0) {
                break;
            }
            total += got;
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
        // A symbolic link stays and points at the new content.
        const std::string target = files::LinkTarget(path);
        const files::PathFacts old = files::Examine(target);
        if (old.kind == PathKind::Folder || old.kind == PathKind::Other) {
            return Refused();
        }
        if (old.kind == PathKind::Missing && old.error == ELOOP) {
            // Links that lead round in a circle: no file to replace, and the link must
            // not be replaced by one.
            return ClassifyFileError(*this, FileStep::OpenForWriting, old.error, path);
        }
        // Putting a new file in the place of the old needs only the folder to be
        // writable: a file marked read-only would be replaced all the same.
        if (StateOf(target).readOnly) {
            return FileResult::Fail(FileFailure::AccessDenied, EACCES);
        }
        const bool replacing = old.kind == PathKind::Regular;

        FileHandle file;
        std::string created;
        if (const int error = files::CreateBeside(target, replacing, ownerOnly_, file, created);
            error != 0) {
            if (replacing && (error == EACCES || error == EPERM)) {
                return WriteInPlace(*this, target, bytes, path);
            }
            return ClassifyFileError(*this, FileStep::OpenForWriting, error, path);
        }
        if (replacing) {
            files::KeepOwnerAndMode(file, old);
        }
        FileResult result = WriteThrough(*this, file, bytes, path);
        if (const int closed = file.Close(); result.Succeeded() && closed != 0) {
            result = ClassifyFileError(*this, FileStep::Write, closed, path);
        }
        int placed = 0;
        if (result.Succeeded()) {
            placed = files::PutInPlace(created, target);
            if (placed != 0) {
                result = ClassifyFileError(*this, FileStep::Write, placed, path);
            }
        }
        if (!result.Succeeded()) {
            files::Remove(created);
        }
        if (replacing && (placed == EPERM || placed == EACCES)) {
            // A folder that takes new files but lets no one replace another's (the sticky
            // bit of /tmp): the file may still be written where it is.
            return WriteInPlace(*this, target, bytes, path);
        }
        return result;
    }

    PathState StateOf(const std::string& path) const override {
        const files::PathFacts facts = files::Examine(path);
        PathState state;
        switch (facts.kind) {
            case PathKind::Missing:
                state.error = facts.error;
                state.folderMissing = files::Examine(FolderOfPath(path)).kind != PathKind::Folder;
                return state;
            case PathKind::Folder:
                state.kind = PathState::Kind::Folder;
                break;
            case PathKind::Regular:
            case PathKind::Other:
                state.kind = PathState::Kind::File;
                break;
        }
        // The mode bits say what the file is marked as, whoever runs the program: a
        // privileged user may write anything, but a file nobody may write stays
        // read-only.
        state.readOnly = (facts.mode & 0222U) == 0 || files::WriteRefused(path);
        return state;
    }

  private:
    bool ownerOnly_;
};

}  // namespace

std::unique_ptr<FileAccess> MakeSystemFileAccess(NewFiles newFiles) {
    return std::make_unique<SystemFileAccess>(newFiles);
}

}  // namespace de4
