// The few system calls the journal and the backups need, kept apart so that another
// platform can have its own.
//
// The journal and the backups folder are a regular file and a folder or nothing: no open
// here waits (a FIFO, a terminal, a device), and anything else at the path is refused
// before a byte is read or written. A name goes to the system as the file layer's names
// do: in the encoding of file names on POSIX, as UTF-16 on Windows.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace de4::journal::sys {

// Returned instead of an error number when the path names something other than a regular
// file (a FIFO, a device, a socket) once it is opened.
inline constexpr int kNotARegularFile = -1;

// What was found of who else may read or write a file or folder of the journal's. On
// Windows, whose files are guarded by lists of users rather than mode bits, always
// "private".
struct Privacy {
    unsigned wideMode = 0;  // the permission bits, when others than the owner had some
    bool narrowed = false;  // those were this user's file's, and are the owner's alone now
};

// What tells one state of a file from another: its identity and size, and the times of
// its last change of content and of anything about it. A write by anyone changes them;
// the second time cannot be set back by the user. On Windows the identity is the
// volume's serial number and the file's index, the times those of NTFS (100 ns).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // in nanoseconds
    std::int64_t changed = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file at `path`; nothing when there is none (or it is no
// regular file).
std::optional<FileStamp> StampOf(const QString& path);

// The journal opened for appending (created with mode 0600 when missing), for reading too
// where this user may, so that its end can be looked at. A file of this user's that others
// may use is narrowed to 0600 first. Closed when it goes.
//
// Appenders lock the file while they look at its end and write, so that no line is
// written behind a piece of another that has not been seen yet, and the line before is
// the one the new line names; a lock that another keeps for long (or a file system without
// locks) is not waited for beyond about two seconds.
class AppendFile {
  public:
    explicit AppendFile(const QString& path);
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // 0, the error number (the system's own code on Windows), or kNotARegularFile.
    int OpenError() const { return error_; }
    const Privacy& FoundPrivacy() const { return privacy_; }

    // Takes the appenders' lock, waiting about two seconds at most; false when it could
    // not be had (the line then goes without it).
    bool Lock();
    // The file's size, and `length` bytes of it from `offset` (fewer at its end): empty
    // when this user may only append to it.
    std::int64_t Size() const;
    QByteArray ReadAt(std::int64_t offset, std::int64_t length) const;
    std::optional<FileStamp> Stamp() const;
    // Writes all of `bytes` at the end in one write; the error number.
    int Write(const QByteArray& bytes);
    // Flushes what was written to the disk; the error number.
    int Sync();
    // Lets go of the lock and closes; the error number of the close.
    int Close();

  private:
    struct System;
    std::unique_ptr<System> system_;
    int error_ = 0;
    Privacy privacy_;
};

// Reads the regular file at `path` from byte `from` to its end, handing each piece to
// `take` as it comes, until `take` returns false. Returns 0, ENOENT when nothing is at the
// path, kNotARegularFile, or the error number.
int ReadPieces(const QString& path, std::int64_t from,
               const std::function<bool(std::string_view)>& take);

// A small file of the journal's own (what a journal server has confirmed of it), created
// with mode 0600, and read and written by one process at a time.
class LockedFile {
  public:
    explicit LockedFile(const QString& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    int OpenError() const { return error_; }
    // Takes the file's lock, trying again every 50 ms until `giveUp` says so; false when
    // it was not had.
    bool Lock(const std::function<bool()>& giveUp);
    QByteArray ReadAll() const;
    // Replaces what the file holds with `bytes`, flushed to the disk; the error number.
    int Replace(const QByteArray& bytes);

  private:
    struct System;
    std::unique_ptr<System> system_;
    int error_ = 0;
};

struct FolderResult {
    int error = 0;  // 0, the error number, or ENOTDIR when the path is no folder
    Privacy privacy;
};

// Makes sure the folder at `path`, whose parent exists, is there and that only its owner
// may look into it: a missing one is created with mode 0700, one of this user's that
// others may read or enter is narrowed to 0700.
FolderResult PrivateFolder(const QString& path);

// Creates the file, which must not exist yet, with mode 0600 and `bytes` as its content,
// flushed to the disk. Returns 0, EEXIST when the name is taken, or the error number; a
// file that could not be written whole is removed again.
int CreateExclusive(const QString& path, const QByteArray& bytes);

// The name of the user this program runs as.
QString UserName();

// The system's text for an error number, without a closing full stop (the callers put
// their own punctuation after it); "not a regular file" for kNotARegularFile.
QString ErrorText(int error);

}  // namespace de4::journal::sys
