// Files that hold a station's password (a table of sheets, a read-out) are created
// readable and writable by their owner alone. One source file per system
// (OwnerOnlyFiles_unix.cpp, OwnerOnlyFiles_win.cpp), chosen by the build.
#pragma once

namespace de4 {

// While one lives, the files this program creates get no permission for the group or
// others (on POSIX the file mode creation mask 077, the earlier mask put back after; on
// Windows nothing changes, where a new file takes the rights of its folder). A file that
// is replaced keeps its own permissions, as FileAccess::ReplaceContent says.
class OwnerOnlyFiles {
  public:
    OwnerOnlyFiles();
    ~OwnerOnlyFiles();
    OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
    OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

  private:
    unsigned earlier_ = 0;
};

}  // namespace de4
