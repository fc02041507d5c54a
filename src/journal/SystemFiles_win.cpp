/*
 * Does the journal's file work through Win32 calls: appending to a shared file, reading it in
 * pieces, rewriting a locked file whole, and creating folders and new files. AppendFile and
 * LockedFile open their file in the constructor and keep the outcome in error_, and the caller
 * then takes the lock before it reads or writes. Both use the same one-byte lock range, and each
 * keeps its handle in a System object that closes it on destruction. Error results are 0 for
 * success, otherwise a GetLastError code, kNotARegularFile or one of a few errno values.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include <QDir>

#include "journal/SystemFiles.h"

// Windows guards files with lists of users, not with mode bits: the user's data folder
// is the user's alone, and nothing here widens or narrows it, so every Privacy found is
// "private". A FIFO's counterparts are named pipes and devices (NUL, CON, COM1), which
// GetFileType tells from a file on a disk.
namespace de4::journal::sys {
namespace {

// As on POSIX: about two seconds for a lock another appender holds.
constexpr int kLockTries = 400;
constexpr DWORD kLockPauseMs = 5;

// The name as UTF-16, the system's own: no code page stands between.
std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

// Must directly follow the call that failed, as later system calls may overwrite the thread's
// error. In `return LastError();` the value is taken before a local Handle closes.
int LastError() {
    return static_cast<int>(::GetLastError());
}

// Closes the handle when it goes.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (IsOpen()) {
            ::CloseHandle(handle_);
        }
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not with null, so a null test would
    // miss it.
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

// A file on a disk, not a pipe or a device: Windows' regular file.
bool IsDiskFile(const Handle& file) {
    return ::GetFileType(file.Get()) == FILE_TYPE_DISK;
}

// The lock the appenders share: one byte far beyond any end of the journal, since a
// locked range of a Windows file cannot be read by others, and readers must not wait.
OVERLAPPED LockPlace() {
    // The two halves make the offset 0x7FFFFFFFFFFFFFFE. Locking and unlocking must name exactly
    // the same range, so both take it from here.
    OVERLAPPED place{};
    place.Offset = 0xFFFFFFFE;
    place.OffsetHigh = 0x7FFFFFFF;
    return place;
}

// Range locks belong to the handle, so two handles in one program exclude each other as two
// programs do. False after the last try means that another holder still has the lock.
bool Lock(const Handle& file) {
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        OVERLAPPED place = LockPlace();
        if (::LockFileEx(file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                         &place)) {
            return true;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION) {
            return false;  // a file system without locks
        }
        ::Sleep(kLockPauseMs);
    }
    return false;
}

void Unlock(const Handle& file) {
    OVERLAPPED place = LockPlace();
    ::UnlockFileEx(file.Get(), 0, 1, 0, &place);
}

// Writes all of `bytes` in one WriteFile; the error number.
int WriteOnce(const Handle& file, const QByteArray& bytes) {
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.constData(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr)) {
        return LastError();
    }
    // A write that succeeds but comes up short is reported as a full disk, so callers need not
    // compare counts.
    return written == static_cast<DWORD>(bytes.size()) ? 0 : ERROR_DISK_FULL;
}

// The journal opened for appending: FILE_APPEND_DATA without FILE_WRITE_DATA sends every
// write to the end of the file, as O_APPEND does; reading too where this user may.
HANDLE OpenJournal(const std::wstring& name) {
    // Without FILE_SHARE_DELETE, others may read and append while the journal is open here, but
    // not delete or rename it.
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE file = ::CreateFileW(name.c_str(), FILE_READ_DATA | FILE_APPEND_DATA | SYNCHRONIZE,
                                kShare, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a refusal of access leads to the second, append-only try; any other failure would just
    // repeat itself.
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
        file = ::CreateFileW(name.c_str(), FILE_APPEND_DATA | SYNCHRONIZE, kShare, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return file;
}

std::int64_t FileTimeNs(const FILETIME& time) {
    const auto ticks = (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<std::int64_t>(ticks) * 100;
}

std::optional<FileStamp> StampOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    // The first query does not report the change time, so a second one fetches it. If either fails
    // there is no stamp at all, rather than a half-filled one.
    if (!::GetFileInformationByHandle(file, &info) ||
        !::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    stamp.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                           info.nFileSizeLow);
    stamp.modified = FileTimeNs(info.ftLastWriteTime);
    stamp.changed = static_cast<std::int64_t>(basic.ChangeTime.QuadPart) * 100;
    return stamp;
}

}  // namespace

std::optional<FileStamp> StampOf(const QString& path) {
    // Asks for attributes only, so a file whose contents this user may not read can still be
    // stamped. OPEN_EXISTING keeps the query from creating the file.
    const Handle file(::CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen() || !IsDiskFile(file)) {
        return std::nullopt;
    }
    return StampOfHandle(file.Get());
}

struct AppendFile::System {
    explicit System(HANDLE handle) : file(handle) {}
    Handle file;
    bool locked = false;
    // Also set when opening failed or found no disk file, so that Lock and Close then leave the
    // handle alone.
    bool closed = false;
};

AppendFile::AppendFile(const QString& path)
    : system_(std::make_unique<System>(OpenJournal(Wide(path)))) {
    if (!system_->file.IsOpen()) {
        error_ = LastError();
        system_->closed = true;
    } else if (!IsDiskFile(system_->file)) {
        error_ = kNotARegularFile;
        system_->closed = true;
    }
}

AppendFile::~AppendFile() {
    Close();
}

// Call it only while the lock is not held: exclusive range locks do not nest, even on one handle.
// The `sys::` is needed because the member's name hides the free function.
bool AppendFile::Lock() {
    system_->locked = !system_->closed && sys::Lock(system_->file);
    return system_->locked;
}

// A failed query gives 0 too, so 0 does not prove that the file is empty.
std::int64_t AppendFile::Size() const {
    LARGE_INTEGER size{};
    return ::GetFileSizeEx(system_->file.Get(), &size) ? size.QuadPart : 0;
}

// Reads at explicit offsets until `length` bytes are there or no more come; a negative length
// counts as 0. With a 10-byte file, offset 8 and length 5, the first read brings 2 bytes, the next
// one at offset 10 brings none, and 2 bytes are returned.
QByteArray AppendFile::ReadAt(std::int64_t offset, std::int64_t length) const {
    QByteArray bytes(static_cast<qsizetype>(std::max<std::int64_t>(length, 0)), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        OVERLAPPED at{};
        const auto place = static_cast<std::uint64_t>(offset + got);
        at.Offset = static_cast<DWORD>(place & 0xFFFFFFFF);
        at.OffsetHigh = static_cast<DWORD>(place >> 32);
        DWORD n = 0;
        if (!::ReadFile(system_->file.Get(), bytes.data() + got,
                        static_cast<DWORD>(bytes.size() - got), &n, &at) ||
            n == 0) {
            break;  // the end, or a file this user may only append to
        }
        got += static_cast<qsizetype>(n);
    }
    // The buffer was never initialised, so the part no read has filled must be cut off.
    bytes.truncate(got);
    return bytes;
}

// Asks the open handle and not the path, so the stamp is that of the file being appended to.
std::optional<FileStamp> AppendFile::Stamp() const {
    return StampOfHandle(system_->file.Get());
}

// Does not check for the lock; taking it first is up to the caller. Success means that the system
// has accepted the bytes, and Sync then flushes them to the disk.
int AppendFile::Write(const QByteArray& bytes) {
    return WriteOnce(system_->file, bytes);
}

int AppendFile::Sync() {
    return ::FlushFileBuffers(system_->file.Get()) ? 0 : LastError();
}

// A repeated call does nothing, so the destructor may follow an explicit Close.
int AppendFile::Close() {
    if (system_->closed) {
        return 0;
    }
    system_->closed = true;
    if (system_->locked) {
        Unlock(system_->file);
        system_->locked = false;
    }
    return 0;  // the handle itself closes with System
}

// Hands the file to `take` from offset `from` on, in pieces of up to 64 KiB that may split a line
// anywhere. The view is valid only during the call, since the next read reuses the buffer. When
// `take` returns false, reading stops and the result is still 0.
int ReadPieces(const QString& path, std::int64_t from,
               const std::function<bool(std::string_view)>& take) {
    const Handle file(::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) {
        // A missing file and a missing folder on the way both become ENOENT, so a caller can test
        // for one value.
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? ENOENT
                   : static_cast<int>(error);
    }
    if (!IsDiskFile(file)) {
        return kNotARegularFile;
    }
    LARGE_INTEGER start{};
    start.QuadPart = from;
    // Seeking past the end is no error: the first read then brings nothing and the result is 0.
    if (from > 0 && !::SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN)) {
        return LastError();
    }
    std::array<char, 64 * 1024> buffer{};
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        nullptr)) {
            return LastError();
        }
        if (got == 0 || !take(std::string_view(buffer.data(), got))) {
            return 0;
        }
    }
}

struct LockedFile::System {
    explicit System(HANDLE handle) : file(handle) {}
    Handle file;
    bool locked = false;
};

LockedFile::LockedFile(const QString& path)
    : system_(std::make_unique<System>(::CreateFileW(
          Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
          nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {
    if (!system_->file.IsOpen()) {
        error_ = LastError();
    } else if (!IsDiskFile(system_->file)) {
        error_ = kNotARegularFile;
    }
}

// Closing the handle would release the lock as well, but at a moment the system chooses; unlocking
// first frees it for the next waiter at once.
LockedFile::~LockedFile() {
    if (system_->locked) {
        Unlock(system_->file);
    }
}

// Has no limit of its own: `giveUp` is asked after each try that finds the lock held, about every
// 50 ms. If the holder lets go after 120 ms, the tries at 0, 50 and 100 ms fail and the one at
// about 150 ms succeeds. After a failed open it returns false without asking.
bool LockedFile::Lock(const std::function<bool()>& giveUp) {
    while (error_ == 0) {
        OVERLAPPED place = LockPlace();
        if (::LockFileEx(system_->file.Get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                         0, 1, 0, &place)) {
            system_->locked = true;
            return true;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION || giveUp()) {
            return false;
        }
        ::Sleep(50);
    }
    return false;
}

// A read error ends the loop just as the end of the file does, so the result is whatever was read
// until then.
QByteArray LockedFile::ReadAll() const {
    QByteArray bytes;
    std::array<char, 4096> buffer{};
    for (std::uint64_t at = 0;;) {
        OVERLAPPED place{};
        place.Offset = static_cast<DWORD>(at & 0xFFFFFFFF);
        place.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!::ReadFile(system_->file.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got,
                        &place) ||
            got == 0) {
            return bytes;
        }
        bytes.append(buffer.data(), static_cast<qsizetype>(got));
        at += got;
    }
}

// Rewrites the file in place, so the handle and its lock stay good. The old content is gone once
// the file is cut to nothing; an error after that leaves it empty or partly written.
int LockedFile::Replace(const QByteArray& bytes) {
    const HANDLE file = system_->file.Get();
    LARGE_INTEGER start{};
    // ReadAll moves the file position, so it is set back to the start before the cut and the
    // write.
    if (!::SetFilePointerEx(file, start, nullptr, FILE_BEGIN) || !::SetEndOfFile(file)) {
        return LastError();
    }
    if (const int error = WriteOnce(system_->file, bytes); error != 0) {
        return error;
    }
    return ::FlushFileBuffers(file) ? 0 : LastError();
}

FolderResult PrivateFolder(const QString& path) {
    FolderResult result;
    const std::wstring name = Wide(path);
    // Makes only the last folder of the path; a missing parent is an error.
    if (!::CreateDirectoryW(name.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
        result.error = LastError();
        return result;
    }
    // ERROR_ALREADY_EXISTS also comes when a file has that name, so the attributes must show that
    // it is a folder.
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        result.error = LastError();
    } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        result.error = ENOTDIR;
    }
    return result;
}

int CreateExclusive(const QString& path, const QByteArray& bytes) {
    const std::wstring name = Wide(path);
    int error = 0;
    {
        const Handle file(::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.IsOpen()) {
            const DWORD failed = ::GetLastError();
            // Returns before the clean-up below, so a file that was already there is not deleted.
            return failed == ERROR_FILE_EXISTS ? EEXIST : static_cast<int>(failed);
        }
        error = WriteOnce(file, bytes);
        if (error == 0 && !::FlushFileBuffers(file.Get())) {
            error = LastError();
        }
    }
    // The block above has closed the handle by now. It was opened without sharing, so deleting the
    // file while it was open would fail.
    if (error != 0) {
        ::DeleteFileW(name.c_str());
    }
    return error;
}

QString UserName() {
    wchar_t name[256];
    DWORD size = 256;
    if (::GetUserNameW(name, &size) && size > 0) {
        // On success `size` counts the closing null: for "anna" it is 5, and 4 characters are
        // taken.
        return QString::fromWCharArray(name, static_cast<qsizetype>(size - 1));
    }
    return qEnvironmentVariable("USERNAME");
}

QString ErrorText(int error) {
    if (error == kNotARegularFile) {
        return QStringLiteral("not a regular file");
    }
    // ENOTDIR comes from PrivateFolder and is an errno value, so it is caught before the system
    // would look it up as a Windows code.
    if (error == ENOTDIR) {
        return QStringLiteral("not a folder");
    }
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in `text`, hence the
    // cast and the LocalFree. IGNORE_INSERTS leaves placeholders as they are, since no arguments
    // are passed.
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Trimming must come before the full stops are cut, because system messages end in a line
    // break: "Access is denied.\r\n" becomes "Access is denied".
    QString message = n > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(n)).trimmed()
                            : QStringLiteral("error %1").arg(error);
    ::LocalFree(text);
    // The system ends its sentences with a full stop; the callers add their own.
    while (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    return message;
}

}  // namespace de4::journal::sys
