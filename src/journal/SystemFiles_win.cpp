#include <windows.h>

#include <cerrno>

#include <QDir>

#include "journal/SystemFiles.h"

namespace de4::journal::sys {
namespace {

// Writes all of `bytes` in one WriteFile, flushes and closes; the error number.
int WriteWholeAndClose(HANDLE file, const QByteArray& bytes) {
    DWORD written = 0;
    int error = 0;
    if (!::WriteFile(file, bytes.constData(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr)) {
        error = static_cast<int>(::GetLastError());
    } else if (written != static_cast<DWORD>(bytes.size())) {
        error = ERROR_DISK_FULL;
    } else if (!::FlushFileBuffers(file)) {
        error = static_cast<int>(::GetLastError());
    }
    ::CloseHandle(file);
    return error;
}

// The name as UTF-16, the system's own: no code page stands between.
std::wstring Wide(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

}  // namespace

int AppendOnce(const QString& path, const QByteArray& bytes) {
    // FILE_APPEND_DATA alone: every write goes to the end of the file, as O_APPEND does.
    const HANDLE file =
        ::CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return static_cast<int>(::GetLastError());
    }
    return WriteWholeAndClose(file, bytes);
}

int CreateExclusive(const QString& path, const QByteArray& bytes) {
    const std::wstring name = Wide(path);
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_EXISTS ? EEXIST : static_cast<int>(error);
    }
    const int error = WriteWholeAndClose(file, bytes);
    if (error != 0) {
        ::DeleteFileW(name.c_str());
    }
    return error;
}

QString UserName() {
    wchar_t name[256];
    DWORD size = 256;
    if (::GetUserNameW(name, &size) && size > 0) {
        return QString::fromWCharArray(name, static_cast<qsizetype>(size - 1));
    }
    return qEnvironmentVariable("USERNAME");
}

QString ErrorText(int error) {
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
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
