// The program's start and end, for main() and for the tests that run it in-process.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "platform/Arguments.h"
#include "platform/Language.h"

class QApplication;
class QCommandLineParser;

namespace de4 {

class TMainForm;

// What the command line may change: the devices behind the port buttons, and a file to
// open on the sheet at the start. An empty device means the platform's own port of that
// name (com1 /dev/ttyS0 and com2 /dev/ttyS1 on Linux, COM1 and COM2 on Windows).
struct StartOptions {
    QString com1Device;
    QString com2Device;
    std::string file = {};  // the name's bytes, as the file system takes them; empty: none
    bool classic = false;   // --classic: the window as designed, without "СЕРВІС"
    int instance = 1;       // which of the user's windows this is (WindowInstance.h)
    QString language = {};  // --lang: "en" or "uk"; empty: the setting, else the locale
};

// Adds --com1 DEVICE, --com2 DEVICE, --classic, --lang and the optional FILE.dat to the parser,
// with their help texts.
void AddStartOptions(QCommandLineParser& parser);

// The command line, `args` as ArgumentsOf gives them. Answers --help and --version on
// standard output and a wrong command line (an unknown option, --com1 or --com2 given
// twice, more than one file) on standard error, and returns the exit code: 0, or 2 for a
// wrong one. Returns nothing when the window should start, with `options` filled in.
// Before the toolkit has started (`toolkitStarted` false) the toolkit's own options
// (single-dash words such as -platform or -style) are not yet taken out of `args`; when
// one is there nothing is answered yet, and the command line is read again once the
// toolkit has started. Needs no application object and no display.
std::optional<int> ReadCommandLine(const QStringList& args, bool toolkitStarted,
                                   StartOptions& options);

// The options the parser found, the devices as the port layer opens them: a relative
// path to an existing file becomes absolute, "com1" / "com2" (either case) the platform's
// port of that name, anything else is kept ("ttyUSB0" is /dev/ttyUSB0 to the port layer).
StartOptions StartOptionsFrom(const QCommandLineParser& parser);

// Builds the main window (which runs FormCreate), gives it its commands (the system's
// serial port with the devices of `options`, the system's files, the window's file
// dialogs), shows it and processes messages until it is closed. What the window does not
// need to be drawn waits until its first exposure has been painted: the adapters
// remembered for the port buttons (the system's serial devices are listed only when one
// is remembered for a button that no option names). The About box is made the first time
// "ПРО ПРОГРАМУ" asks for it (TMainForm::N6Click), over the main window. A file of
// `options` is opened on the sheet after that by "ЧИТАННЯ" itself, its open dialog
// answered with the file's name; a failure shows in the error box. The painter's helper
// threads are kept to one, which ends a second after its last fill. Returns the exit
// code, 0.
int RunDe4prog(QApplication& app, const StartOptions& options = {});

// Runs `then` once what RunDe4prog leaves until the window is up has been done: at once
// when it has, or when `window` was not built by RunDe4prog.
void WhenStarted(TMainForm& window, std::function<void()> then);
// The language the window speaks: --lang when given, else the setting "window/language"
// ("en" or "uk") when there is one, else the locale's (LanguageOfEnvironment). Its English
// catalogue is installed for English; Qt's own Ukrainian texts for Ukrainian.
Language WindowLanguage(const StartOptions& options);

}  // namespace de4
