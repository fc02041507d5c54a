// Sorting the platform's file errors into the failure set, by what is true of the path.
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "files/FileAccess.h"
#include "files/FileSystem.h"

namespace de4 {
namespace {

bool IsFolder(const std::string& path) {
    unsigned mode = 0;
    return PathMode(path, mode) == 0 && S_ISDIR(mode);
}

bool IsWriting(FileStep step) {
    return step == FileStep::OpenForWriting || step == FileStep::Write;
}

}  // namespace

std::string FileResult::Message() const {
    switch (failure) {
        case FileFailure::None:
            return "";
        case FileFailure::FileNotFound:
            return "File not found";
        case FileFailure::InvalidFilename:
            return "Invalid filename";
        case FileFailure::TooManyOpenFiles:
            return "Too many open files";
        case FileFailure::AccessDenied:
            return "File access denied";
        case FileFailure::InvalidDrive:
            return "Invalid drive";
        case FileFailure::ReadBeyondEnd:
            return "Read beyond end of file";
        case FileFailure::DiskFull:
            return "Disk full";
        case FileFailure::IoError:
            break;
    }
    return "I/O error " + std::to_string(osError);
}

bool IsReadOnlyFile(const std::string& path) {
    unsigned mode = 0;
    if (path.empty() || PathMode(path, mode) != 0) {
        return false;
    }
    // The mode bits say what the file is marked as, whoever runs the program: a
    // privileged user may write anything, but a file nobody may write stays read-only.
    if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    // Write bits for others only, or a read-only medium.
    return WriteAccessRefused(path);
}

FileResult ClassifyFileError(FileStep step, int osError, const std::string& path) {
    using F = FileFailure;
    if (path.empty() || osError == ENAMETOOLONG) {
        return FileResult::Fail(F::InvalidFilename, osError);
    }
    if (osError == EMFILE || osError == ENFILE) {
        return FileResult::Fail(F::TooManyOpenFiles, osError);
    }
    if (OutOfSpaceError(osError)) {
        return FileResult::Fail(F::DiskFull, osError);
    }
    if (OnMissingDrive(path)) {
        return FileResult::Fail(F::InvalidDrive, osError);
    }

    unsigned mode = 0;
    const int statError = PathMode(path, mode);
    if (statError == 0) {
        if (S_ISDIR(mode)) {
            return FileResult::Fail(F::AccessDenied, osError);
        }
        if (IsWriting(step) && IsReadOnlyFile(path)) {
            return FileResult::Fail(F::AccessDenied, osError);
        }
    } else {
        if (statError == ENOTDIR || statError == ENAMETOOLONG || statError == ELOOP ||
            osError == ENOTDIR) {
            return FileResult::Fail(F::InvalidFilename, osError);
        }
        if (statError == ENOENT) {
            if (!IsFolder(FolderOfPath(path))) {
                return FileResult::Fail(F::InvalidFilename, osError);
            }
            if (!IsWriting(step)) {
                return FileResult::Fail(F::FileNotFound, osError);
            }
        }
    }

    switch (osError) {
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
        case EISDIR:
            return FileResult::Fail(F::AccessDenied, osError);
        case ENOTDIR:
            return FileResult::Fail(F::InvalidFilename, osError);
        case ENOENT:  // the path changed between the call and the look at it
            return FileResult::Fail(IsWriting(step) ? F::InvalidFilename : F::FileNotFound,
                                    osError);
        case 0:
            if (step == FileStep::Write) {
                return FileResult::Fail(F::DiskFull, osError);  // a short write
            }
            break;
        default:
            break;
    }
    return FileResult::Fail(F::IoError, osError);
}

}  // namespace de4
