// Whether two names given on a command line reach the same file, so that a command never
// writes its output over its own input. One source file per system (SameFile_unix.cpp,
// SameFile_win.cpp), chosen by the build.
#pragma once

#include <QString>

namespace de4 {

// True when both names, as ArgumentsOf gives them, reach one existing file: the same
// device and inode on POSIX (a hard link, a symbolic link, "./a" and "a" alike), the same
// volume and file index on Windows. False when either is missing or cannot be looked at.
bool SameFile(const QString& a, const QString& b);

}  // namespace de4
