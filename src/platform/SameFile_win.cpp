/*
 * Opens each name just long enough to read its volume serial number and file index, then compares
 * the two identities, so different spellings and links meet at their target.
 */
#include <windows.h>

#include <optional>
#include <string>

#include "platform/SameFile.h"

namespace de4 {
namespace {

struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
};

// Empty when the name cannot be opened or queried. The backup flag lets a folder be opened too.
std::optional<FileIdentity> IdentityOf(const QString& name) {
    const std::wstring wide = name.toStdWString();
    // Opened for no access at all: a file another program holds still answers.
    HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(h, &info);
    // Closed before the result is tested, so a failed query leaks no handle.
    CloseHandle(h);
    if (!ok) {
        return std::nullopt;
    }
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool SameFile(const QString& a, const QString& b) {
    const std::optional<FileIdentity> ia = IdentityOf(a);
    const std::optional<FileIdentity> ib = IdentityOf(b);
    // Both must be present first: two missing names are not one file.
    return ia && ib && ia->volume == ib->volume && ia->indexHigh == ib->indexHigh &&
           ia->indexLow == ib->indexLow;
}

}  // namespace de4
