// The file operations a parameter file needs of the platform, and the one small set of
// failures that the window and de4tool both report.
//
// The window shows a failure as its Message() followed by "." in an error box; de4tool
// prints the same text on standard error. Nothing else about a failure is shown, so the
// set is closed: every platform error is sorted into one of these conditions by what is
// true of the path (ClassifyFileError below, which asks the FileAccess), never by the
// platform's own message text, which may be in the user's language.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace de4 {

enum class FileFailure : std::uint8_t {
    None,
    FileNotFound,      // "File not found": the file does not exist (its folder does)
    InvalidFilename,   // "Invalid filename": a folder of the path is missing, or the name is
                       // not valid (empty, too long, runs through a file)
    TooManyOpenFiles,  // "Too many open files"
    AccessDenied,      // "File access denied": refused; also a folder, a FIFO or a device
                       // chosen as the file, and saving over a read-only file
    InvalidDrive,      // "Invalid drive": a drive letter that does not exist (Windows only)
    ReadBeyondEnd,     // "Read beyond end of file": loading a file of fewer than 31 bytes
    DiskFull,          // "Disk full": fewer bytes could be written than were given
    IoError,           // "I/O error %d": anything else, with the system's error number
};

struct FileResult {
    FileFailure failure = FileFailure::None;
    int osError = 0;  // the system's error number, where one is known (always for IoError)

    bool Succeeded() const { return failure == FileFailure::None; }

    // The condition's text without the closing "." ("I/O error 5" for IoError); "" when ok.
    std::string Message() const;

    static FileResult Ok() { return {}; }
    static FileResult Fail(FileFailure failure, int osError = 0) { return {failure, osError}; }
};

// What was being done when the platform refused.
enum class FileStep : std::uint8_t {
    OpenForReading,
    Read,
    OpenForWriting,  // creating the new content beside the target
    Write,           // writing, flushing or putting the new content in place
};

class FileAccess;

// Sorts a platform error into the failure set. `osError` is the errno the failing call
// left (0 when the platform gave none); `path` is the file the user chose, which `files`
// is asked about as it is now (FileAccess::StateOf): whether it exists, is a folder or is
// read-only, and whether its folder exists. The conditions are tried in this order:
//   empty name, ENAMETOOLONG                      -> InvalidFilename
//   EMFILE, ENFILE                                -> TooManyOpenFiles
//   ENOSPC, EDQUOT, EFBIG                         -> DiskFull
//   a drive letter that does not exist (Windows)  -> InvalidDrive
//   the path is a folder                          -> AccessDenied
//   the path exists and is read-only, when writing -> AccessDenied
//   the path does not exist: its folder is missing or not a folder, or ENOTDIR
//                                                 -> InvalidFilename
//   the path does not exist, when reading         -> FileNotFound
//   EACCES, EPERM, EROFS, ETXTBSY                 -> AccessDenied
//   Write with no error number (a short write)    -> DiskFull
//   anything else                                 -> IoError with osError
FileResult ClassifyFileError(const FileAccess& files, FileStep step, int osError,
                             const std::string& path);

// What is true of a path as it is now, symbolic links followed: what a platform's error
// is sorted by, and whether a save may write over what is there.
struct PathState {
    enum class Kind : std::uint8_t {
        Missing,  // nothing there, or the name cannot lead anywhere (see `error`)
        Folder,
        File,  // anything else: a regular file, a FIFO, a device
    };
    Kind kind = Kind::Missing;
    // For a missing path, why it could not be looked at: ENOENT, or ENOTDIR,
    // ENAMETOOLONG, ELOOP for a name that cannot name a file. 0 when the path is there.
    int error = 0;
    // A path that is there and must not be written over: no write permission bit is set
    // (marked read-only, which binds whoever runs the program), or the system refuses
    // this user write access (write bits for others only, a read-only medium).
    bool readOnly = false;
    // A missing path whose folder is missing too, or is no folder.
    bool folderMissing = false;
    // A path such as "Q:\sheet.dat" whose drive is not there (only Windows has drive
    // letters; elsewhere "Q:" is an ordinary folder name).
    bool driveMissing = false;
};

// The platform's file operations. Both work on a whole file in one call; nothing stays
// open between calls. A path is the bytes the file system takes, used as they are.
// Only a regular file (or, for saving, a new name) is worked on: a folder, a FIFO, a
// device or a socket at the path is refused with AccessDenied before it is opened, and
// no call ever waits in an open. A symbolic link counts as what it points at.
class FileAccess {
  public:
    virtual ~FileAccess() = default;

    // Opens the file for reading only (a read-only file, or one on a read-only medium,
    // can be read) and reads from its start until `maxBytes` bytes or the end of the file,
    // whichever comes first. On success `out` holds what was read, possibly fewer than
    // `maxBytes` bytes; on failure `out` is left as it was.
    virtual FileResult ReadPrefix(const std::string& path, std::size_t maxBytes,
                                  std::vector<std::uint8_t>& out) = 0;

    // Makes `bytes` the whole content of the file, atomically: the new content is written
    // and flushed beside the target and put in its place only when all of it is there, so
    // a failure leaves an earlier file as it was and a new name uncreated. The file keeps
    // its owner (where the user may give it away) and its permission bits; a symbolic
    // link stays and the file it points at is replaced. A read-only file is refused with
    // AccessDenied before anything is written; any other existing file is replaced
    // without asking. Where the folder takes no new file, or lets no one replace another's
    // file (a sticky folder such as /tmp), but the file may be written, the file is cut to
    // length 0 and written in place: then a failed write leaves it short. A loop of
    // symbolic links is an invalid name.
    virtual FileResult ReplaceContent(const std::string& path,
                                      std::span<const std::uint8_t> bytes) = 0;

    // What is true of `path` now. Looking opens nothing, so it never waits.
    virtual PathState StateOf(const std::string& path) const = 0;
};

}  // namespace de4
