/*
 * Turns arguments and names into UTF-16 text and back through one pair of conversions, and finds
 * the program's folder through /proc.
 */
#include <QFileInfo>

#include "files/FileNames.h"
#include "platform/Arguments.h"

namespace de4 {

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromStdU16String(FileNameText(argv[i]));
    }
    return arguments;
}

std::string NativeName(const QString& argument) {
    return FileNameBytes(argument.toStdU16String());
}

QString NameText(const std::string& native) {
    return QString::fromStdU16String(FileNameText(native));
}

QString ProgramFolder() {
    // The link leads to the running file; canonicalPath is empty when it cannot be resolved.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void ReachParentConsole() {}

}  // namespace de4
