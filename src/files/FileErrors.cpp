// Sorting the platform's file errors into the failure set, by what is true of the path.
#include <cerrno>
#include <string>

#include "files/FileAccess.h"

namespace de4 {
namespace {

bool IsWriting(FileStep step) {
    return step == FileStep::OpenForWriting || step == FileStep::Write;
}

// ENOSPC and EFBIG, and EDQUOT where the system has disk quotas (Windows has none).
bool OutOfSpaceError(int osError) {
#ifdef EDQUOT
    if (osError == EDQUOT) {
        return true;
    }
#endif
    return osError == ENOSPC || osError == EFBIG;
}

// What the state of the path says, before the error number is looked at; None when it
// says nothing.
FileFailure FailureOfPath(const PathState& state, FileStep step, int osError) {
    using F = FileFailure;
    using Kind = PathState::Kind;
    if (state.driveMissing) {
        return F::InvalidDrive;
    }
    if (state.kind == Kind::Folder) {
        return F::AccessDenied;
    }
    if (state.kind == Kind::File) {
        return IsWriting(step) && state.readOnly ? F::AccessDenied : F::None;
    }
    if (state.error == ENOTDIR || state.error == ENAMETOOLONG || state.error == ELOOP ||
        osError == ENOTDIR) {
        return F::InvalidFilename;
    }
    if (state.error == ENOENT) {
        if (state.folderMissing) {
            return F::InvalidFilename;
        }
        if (!IsWriting(step)) {
            return F::FileNotFound;
        }
    }
    return F::None;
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
            // Leaves the switch for the one text that carries the system's number.
            break;
    }
    return "I/O error " + std::to_string(osError);
}

FileResult ClassifyFileError(const FileAccess& files, FileStep step, int osError,
                             const std::string& path) {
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
    if (const F failure = FailureOfPath(files.StateOf(path), step, osError); failure != F::None) {
        return FileResult::Fail(failure, osError);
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
