// The command line as text, and a file or device name given on it back as the name the
// system's file calls take. One source file per system (Arguments_unix.cpp,
// Arguments_win.cpp), chosen by the build.
#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace de4 {

// The program's arguments, argv[0] first, as text that loses nothing of a name. On POSIX
// an argument is bytes: valid UTF-8 becomes its characters and any other byte a code unit
// of its own (FileNameText), so that a name written in an old code page stays itself;
// Qt's own list would replace those bytes. On Windows the arguments are the wide command
// line's. Needs no application object; once one has taken its own options out of argv,
// they are not in the list either.
QStringList ArgumentsOf(int argc, char** argv);

// The name an argument stands for, as the file layer takes it: on POSIX the argument's
// bytes exactly (FileNameBytes), on Windows the name in UTF-8, which the file layer turns
// into the system's UTF-16 (no code page in between).
std::string NativeName(const QString& argument);

// The other way: a name as the file layer has it, as text that NativeName turns back into
// the same name.
QString NameText(const std::string& native);

// The folder of the running program's file, links followed; needs no application object
// (Qt's applicationDirPath does), so that a program can find what lies beside it before it
// makes one.
QString ProgramFolder();

// For a window program started from a console with nothing redirected: where Windows
// gives such a program no standard output, standard output and error are joined to the
// console it was started from (in UTF-8 until the program ends), so that --help and a
// usage error are seen. Elsewhere, and where they already lead somewhere, nothing.
void ReachParentConsole();

}  // namespace de4
