// de4prog: the programmer's window.
#include <QApplication>
#include <algorithm>

#include "ProgramVersion.h"
#include "ui/Startup.h"
#include "ui/WindowInstance.h"

int main(int argc, char* argv[]) {
    de4::StartOptions options;
    // --help, --version and a wrong command line are answered before the toolkit starts,
    // so that they need no display.
    if (const auto done = de4::ReadCommandLine(de4::ArgumentsOf(argc, argv), false, options)) {
        return *done;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("de4prog"));
    QApplication::setApplicationVersion(QString::fromLatin1(de4::kProgramVersion));
    // The toolkit has taken its own options out of argv: what is left is ours.
    if (const auto done = de4::ReadCommandLine(de4::ArgumentsOf(argc, argv), true, options)) {
        return *done;
    }
    const de4::WindowInstance instance;  // held until the window has ended
    options.instance = std::max(1, instance.Number());
    return de4::RunDe4prog(app, options);
}
