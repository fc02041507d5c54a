// The system calls behind the parameter file on a POSIX system, each in a small function
// of its own (FileCalls_unix.cpp).
//
// A path is the bytes the file system takes, passed on unchanged: a name that is not
// valid in any text encoding (one written on an old machine in its own code page) is
// found and created under exactly that name. Each call returns the system's error number
// of what failed, 0 when all went well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace de4::files {

// Returned instead of an error number when the path turned out to be something other
// than a regular file (a FIFO, a device, a socket, a folder) once it was opened.
inline constexpr int kNotARegularFile = -1;

enum class PathKind : std::uint8_t {
    Missing,  // nothing there (or a symbolic link to nothing)
    Regular,
    Folder,
    Other,  // a FIFO, a character or block device, a socket
};

// What a path names, symbolic links followed, and the owner and mode a replacement must
// keep. Looking does not open anything, so it never waits.
struct PathFacts {
    PathKind kind = PathKind::Missing;
    unsigned mode = 0;  // the permission bits
    unsigned owner = 0;
    unsigned group = 0;
    int error = 0;  // why the look failed (ENOENT, ELOOP for a loop of links, ...)
};
PathFacts Examine(const std::string& path);

// True when the system refuses this user write access to the existing `path`: write bits
// for others only, or a read-only medium.
bool WriteRefused(const std::string& path);

// The file a save must replace: the end of a chain of symbolic links (the links stay, and
// point at the new content), or the path itself when it is no link.
std::string LinkTarget(const std::string& path);

// An open descriptor, closed when the handle goes.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle();
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int Fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Hands the descriptor over to `to` (closing what `to` held) and holds none itself.
    void MoveTo(FileHandle& to);
    // Closes now; the error number of the close (a write that failed late shows here).
    int Close();

  private:
    int fd_ = -1;
};

// Opens `path` with the open(2) flags `flags` (O_CREAT making a missing file with the
// permission bits `newMode`, less the umask) without waiting, and makes sure a regular
// file was opened: anything else is closed again and kNotARegularFile returned. The
// descriptor is then in blocking mode.
int OpenRegular(const std::string& path, int flags, unsigned newMode, FileHandle& out);

// Opens an existing file for reading. The open does not wait (a FIFO with no writer, a
// terminal without carrier), and what it opened is checked before anything is read:
// anything but a regular file is closed again and kNotARegularFile returned.
int OpenForReading(const std::string& path, FileHandle& out);

// Reads up to `max` bytes; `got` is how many came (0 at the end of the file).
int ReadSome(const FileHandle& file, std::uint8_t* buffer, std::size_t max, std::size_t& got);

// Creates a new file beside `target` in its folder, under a name of its own that starts
// with the target's name, for the new content. It is created with the permission bits a
// new file gets, or readable and writable by the owner alone when `ownerOnly` or when it
// is to replace an existing file (KeepOwnerAndMode then gives it the old file's).
int CreateBeside(const std::string& target, bool replacing, bool ownerOnly, FileHandle& out,
                 std::string& created);

// Gives the new file the old one's permission bits and group, and, where the system lets
// this user, its owner. A user who may not give a file away leaves it with their own.
void KeepOwnerAndMode(const FileHandle& file, const PathFacts& old);

// Opens an existing regular file for writing in place and cuts it to length 0, for a
// folder that takes no new file. Does not wait; anything but a regular file is refused
// with kNotARegularFile before it is cut.
int OpenInPlace(const std::string& path, FileHandle& out);

// Writes all of `bytes`; `written` is how many the system took (fewer when the disk or a
// size limit was reached; the error number then says which, or is 0).
int WriteAll(const FileHandle& file, std::span<const std::uint8_t> bytes, std::size_t& written);

// Makes the content durable: what the system reports only now (a full disk on a network
// folder) fails here.
int Sync(const FileHandle& file);

// Puts `from` in the place of `to` in one step: whoever opens `to` finds the old file or
// the new one, never a part of either.
int PutInPlace(const std::string& from, const std::string& to);

void Remove(const std::string& path);

}  // namespace de4::files
