// de4prog: the programmer's window.
#include <QApplication>
#include <QCommandLineParser>

#include "ProgramVersion.h"
#include "ui/Startup.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("de4prog"));
    QApplication::setApplicationVersion(QString::fromLatin1(de4::kProgramVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Sets up DE-4 and ZE-4 radio stations: fill in the parameter sheet, write it into a "
        "station over a serial line, read a station back, keep sheets in .dat files."));
    parser.addHelpOption();
    parser.addVersionOption();
    de4::AddStartOptions(parser);
    parser.process(app);  // --help, or a wrong option: prints and ends the program

    return de4::RunDe4prog(app, de4::StartOptionsFrom(parser));
}
