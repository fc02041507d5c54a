#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/Arguments.h"

namespace de4 {

QStringList ArgumentsOf(int argc, char** argv) {
    // argv is in the ANSI code page, which cannot hold every name; the wide command line
    // can. Once the application object exists, its list is that line without the
    // toolkit's own options.
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::arguments();
    }
    QStringList arguments;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) {
        for (int i = 0; i < argc; ++i) {
            arguments << QString::fromLocal8Bit(argv[i]);
        }
        return arguments;
    }
    for (int i = 0; i < count; ++i) {
        arguments << QString::fromWCharArray(wide[i]);
    }
    ::LocalFree(wide);
    return arguments;
}

// The file layer's names are UTF-8 here, which the file and device calls turn into the
// system's UTF-16 (QtFileAccess.cpp, SerialDevice_win.cpp): the ANSI code page, which
// cannot hold every name, is never in between.
std::string NativeName(const QString& argument) {
    return argument.toStdString();
}

QString NameText(const std::string& native) {
    return QString::fromStdString(native);
}

QString ProgramFolder() {
    // Room for the longest path the system has (32767 characters); a path the call had to
    // cut short fills the buffer whole.
    wchar_t path[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    if (length == 0 || length >= std::size(path)) {
        return {};
    }
    return QFileInfo(QString::fromWCharArray(path, static_cast<qsizetype>(length))).canonicalPath();
}

namespace {

UINT consoleCodePage = 0;

void RestoreConsoleCodePage() {
    ::SetConsoleOutputCP(consoleCodePage);
}

}  // namespace

void ReachParentConsole() {
    static bool tried = false;
    if (tried) {
        return;
    }
    tried = true;
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if ((out != nullptr && out != INVALID_HANDLE_VALUE) ||
        !::AttachConsole(ATTACH_PARENT_PROCESS)) {
        return;  // redirected, a console program's, or started from Explorer: no console
    }
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
    consoleCodePage = ::GetConsoleOutputCP();
    if (consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreConsoleCodePage);  // the console is the user's, not ours
    }
}

}  // namespace de4
