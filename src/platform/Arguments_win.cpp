#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <QCoreApplication>
#include <QFile>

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

std::string NativeName(const QString& argument) {
    return QFile::encodeName(argument).toStdString();
}

QString NameText(const std::string& native) {
    return QFile::decodeName(QByteArray::fromStdString(native));
}

}  // namespace de4
