// de4tool: the command-line companion of de4prog.
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "ProgramVersion.h"
#include "card/PaintingApplication.h"
#include "platform/Arguments.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/TextTable.h"

namespace de4::tool {
namespace {

std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void PrintUsage(QTextStream& out) {
    out << "Usage: de4tool COMMAND [OPTIONS]\n"
           "The command-line companion of de4prog, the DE-4/ZE-4 station programmer.\n\n"
           "Commands:\n";
    auto commands = Registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    TextTable list(QStringLiteral("  "));
    for (const Command& c : commands) {
        list.Add({QString::fromUtf8(c.name), QString::fromUtf8(c.summary)});
    }
    std::vector<std::pair<QString, QString>> statuses = {
        {QStringLiteral("0"), QStringLiteral("the job succeeded")},
        {QStringLiteral("1"), QStringLiteral("a file could not be read or written (the message "
                                             "says why)")},
        {QStringLiteral("2"), QStringLiteral("the command line was wrong")},
        {QStringLiteral("3"),
         QStringLiteral("program, restore: the read-back found other values than were sent;")},
        {QString(), QStringLiteral("diff: a file or the station could not be read;")},
        {QString(), QStringLiteral("journal --verify: a line does not name the one before it;")},
        {QString(), QStringLiteral("card: written, but its journal line's image fails its "
                                   "SHA-256")},
    };
    for (const LinkExit& e : kLinkExits) {
        statuses.emplace_back(QString::number(e.status), QString::fromUtf8(e.meaning));
    }
    statuses.emplace_back(QString::number(kExitOutput),
                          QStringLiteral("what it printed could not be written (standard output)"));
    out << list.Text() << "\n`de4tool COMMAND --help` describes a command and its options.\n\n"
        << ExitStatusTable(statuses);
}

}  // namespace

bool RegisterCommand(const Command& command) {
    Registry().push_back(command);
    return true;
}

// Whether the command line runs a command that draws.
bool Paints(const QStringList& args) {
    for (const Command& c : Registry()) {
        if (args.size() >= 2 && args[1] == QLatin1String(c.name)) {
            return c.paints != nullptr && c.paints(args.mid(1));
        }
    }
    return false;
}

}  // namespace de4::tool

namespace {

using namespace de4::tool;

int RunCommandLine(QStringList args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h" || args[1] == "help") {
        PrintUsage(args.size() < 2 ? err : out);
        return args.size() < 2 ? kExitUsage : kExitOk;
    }
    if (args[1] == "--version") {
        out << "de4tool " << de4::kProgramVersion << '\n';
        return kExitOk;
    }
    const QString name = args[1];
    for (const Command& c : Registry()) {
        if (name == QLatin1String(c.name)) {
            args.removeAt(1);
            args[0] = QStringLiteral("de4tool ") + name;
            out.flush();
            return c.run(args);
        }
    }
    err << "de4tool: unknown command '" << name << "'\n";
    PrintUsage(err);
    return kExitUsage;
}

// Whether everything printed on standard output reached it. A write that failed on the
// way (a full disk, /dev/full, a closed pipe) leaves the stream's error set.
bool OutputWritten(int& error) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    error = errno;
    return flushed && std::ferror(stdout) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const QStringList args = de4::ArgumentsOf(argc, argv);
    // Only a command that draws pays for a window system's start. Its application sees no
    // arguments but the program's name, so that none is taken for one of Qt's own options.
    static int paintingArgc = 1;
    const std::unique_ptr<QCoreApplication> app =
        Paints(args) ? de4::card::MakePaintingApplication(paintingArgc, argv)
                     : std::make_unique<QCoreApplication>(argc, argv);
    if (!app) {
        return kExitFailure;  // the painting cannot be had, and has said why
    }
    QCoreApplication::setApplicationName("de4tool");
    QCoreApplication::setApplicationVersion(QString::fromLatin1(de4::kProgramVersion));

    const int status = RunCommandLine(args);
    int error = 0;
    if (!OutputWritten(error)) {
        std::fprintf(stderr, "de4tool: standard output could not be written%s%s\n",
                     error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
        return kExitOutput;
    }
    return status;
}
