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
#include <functional>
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

struct AppendResult {
    int error = 0;  // 0, the error number (the system's own code on Windows), or
                    // kNotARegularFile
    Privacy privacy;
};

// Appends `line`, which ends in a newline, at the end of the journal (created with mode
// 0600 when missing) in one write, then flushes it to the disk. A file of this user's
// that others may use is narrowed to 0600 first.
//
// When the file does not end in a newline (a line cut short by a full disk, or an edit by
// hand), a newline goes ahead of the line in the same write, so that the line stays one
// of its own and what was there before stays as it was. Appenders lock the file while they
// look at its end and write, so that no line is written behind a piece of another that
// has not been seen yet; a lock that another keeps for long (or a file system without
// locks) is not waited for beyond about two seconds.
AppendResult AppendLine(const QString& path, const QByteArray& line);

// Reads the regular file at `path` from its start to its end, handing each piece to
// `take` as it comes. Returns 0, ENOENT when nothing is at the path, kNotARegularFile, or
// the error number.
int ReadPieces(const QString& path, const std::function<void(std::string_view)>& take);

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
