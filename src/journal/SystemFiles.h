// The few system calls the journal and the backups need, kept apart so that another
// platform can have its own.
#pragma once

#include <QByteArray>
#include <QString>

namespace de4::journal::sys {

// Appends `bytes` at the end of the file (created with mode 0600 when missing) in one
// write, then flushes it to the disk. Returns 0, or the error number (the system's own
// error code on Windows). The name goes to the system as the file layer's names do: in
// the encoding of file names on POSIX, as UTF-16 on Windows.
int AppendOnce(const QString& path, const QByteArray& bytes);

// Creates the file, which must not exist yet, with mode 0600 and `bytes` as its content,
// flushed to the disk. Returns 0, EEXIST when the name is taken, or the error number; a
// file that could not be written whole is removed again.
int CreateExclusive(const QString& path, const QByteArray& bytes);

// The name of the user this program runs as.
QString UserName();

// The system's text for an error number, without a closing full stop (the callers put
// their own punctuation after it).
QString ErrorText(int error);

}  // namespace de4::journal::sys
