// The questions about a path whose answers differ between systems. One source file per
// system (FileSystem_unix.cpp, FileSystem_win.cpp), chosen by the build.
#pragma once

#include <string>

namespace de4 {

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
