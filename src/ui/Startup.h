// The program's start and end, for main() and for the tests that run it in-process.
#pragma once

#include <QString>

class QApplication;
class QCommandLineParser;

namespace de4 {

// What the command line may change: the devices behind the port buttons. Empty means the
// platform's own port of that name (com1 /dev/ttyS0 and com2 /dev/ttyS1 on Linux, COM1
// and COM2 on Windows).
struct TStartOptions {
    QString com1Device;
    QString com2Device;
};

// Adds --com1 DEVICE and --com2 DEVICE to the parser, with their help texts.
void AddStartOptions(QCommandLineParser& parser);

// The options the parser found, the devices as the port layer opens them: a relative
// path to an existing file becomes absolute, "com1" / "com2" (either case) the platform's
// port of that name, anything else is kept ("ttyUSB0" is /dev/ttyUSB0 to the port layer).
TStartOptions StartOptionsFrom(const QCommandLineParser& parser);

// Builds the main window (which runs FormCreate) and then the hidden About box, gives the
// window its commands (the system's serial port with the devices of `options`, the
// system's files, the window's file dialogs), shows the main window and processes
// messages until it is closed. Returns the exit code, 0.
int RunDe4prog(QApplication& app, const TStartOptions& options = {});

}  // namespace de4
