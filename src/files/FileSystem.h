// The questions about a path whose answers differ between systems. One source file per
// system (FileSystem_unix.cpp, FileSystem_win.cpp), chosen by the build.
#pragma once

#include <string>

namespace de4 {

// The file layer's names are bytes on POSIX and UTF-8 on Windows, where the functions
// below take them to the system as UTF-16.

// stat() of `path`: 0 and its mode (the file type and permission bits of <sys/stat.h>), or
// the error number when the path cannot be looked at.
int PathMode(const std::string& path, unsigned& mode);

// The folder that holds `path` ("." for a bare name), as a name of the same kind.
std::string FolderOfPath(const std::string& path);

// True for a path such as "Q:\sheet.dat" whose drive is not there. Only Windows has drive
// letters; elsewhere "Q:" is an ordinary folder name and this is always false.
bool OnMissingDrive(const std::string& path);

// True when the system refuses this user write access to the existing file `path` although
// its mode has write bits: they are for others only, or the medium is read-only. Always
// false where the mode's write bit is the whole story (Windows).
bool WriteAccessRefused(const std::string& path);

// True when the error number `osError` says the disk (or this user's share of it) is full
// or the file has grown as large as the system allows: ENOSPC and EFBIG, and EDQUOT where
// the system has disk quotas.
bool OutOfSpaceError(int osError);

}  // namespace de4
