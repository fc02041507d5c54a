// de4tool: the command-line companion of de4prog.
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ProgramVersion.h"
#include "card/PaintingApplication.h"
#include "platform/Arguments.h"
#include "platform/Language.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/TextTable.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// A function-local static is built on its first use, so a command can register from the
// initialiser of another source file whatever order those initialisers run in. It is handed out by
// reference: RegisterCommand grows the same list that Paints and RunCommandLine search.
std::vector<Command>& Registry() {
    static std::vector<Command> commands;
    return commands;
}

void PrintUsage(QTextStream& out) {
    out << Words::tr(
        "Використання: de4tool [--lang en|uk] КОМАНДА [ПАРАМЕТРИ]\n"
        "Супутник de4prog для командного рядка: програматор радіостанцій "
        "DE-4/ZE-4.\n\n"
        "Команди:\n");
    // `auto` drops the reference, so the sort works on a copy and the registry keeps its order of
    // registration.
    auto commands = Registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return qstrcmp(a.name, b.name) < 0; });
    TextTable list(QStringLiteral("  "));
    for (const Command& c : commands) {
        list.Add({QString::fromUtf8(c.name), Words::tr(c.summary)});
    }
    // A row with an empty first cell goes on with the status above it: the diff, journal and card
    // rows all explain status 3.
    std::vector<std::pair<QString, QString>> statuses = {
        {QStringLiteral("0"), Words::tr("завдання виконано")},
        {QStringLiteral("1"), Words::tr("файл не вдалося прочитати або записати (повідомлення "
                                        "каже чому)")},
        {QStringLiteral("2"), Words::tr("командний рядок хибний")},
        {QStringLiteral("3"),
         Words::tr("program, restore: зворотне читання знайшло не ті значення, що надіслано;")},
        {QString(), Words::tr("diff: файл або радіостанцію не вдалося прочитати;")},
        {QString(), Words::tr("journal --verify: рядок не називає попереднього;")},
        {QString(), Words::tr("card: записано, але образ рядка журналу не збігається зі своїм "
                              "SHA-256")},
    };
    for (const LinkExit& e : kLinkExits) {
        statuses.emplace_back(QString::number(e.status), Words::tr(e.meaning));
    }
    statuses.emplace_back(QString::number(kExitOutput),
                          Words::tr("надруковане не вдалося записати (стандартний вивід)"));
    out << list.Text()
        << Words::tr(
               "\n`de4tool КОМАНДА --help` описує команду та її параметри.\n"
               "--lang en|uk: мова текстів (без нього англійська, коли її обрано "
               "в LC_ALL, LC_MESSAGES або LANG, інакше українська).\n\n")
        << ExitStatusTable(statuses);
}

}  // namespace

// The constant result lets a call initialise a variable. A name already registered is not refused,
// but the searches stop at the first match, so a second command of that name would be listed and
// not run.
bool RegisterCommand(const Command& command) {
    Registry().push_back(command);
    return true;
}

// Whether the command line runs a command that draws.
bool Paints(const QStringList& args) {
    for (const Command& c : Registry()) {
        if (args.size() >= 2 && args[1] == QLatin1String(c.name)) {
            // The callback gets the words from the command's name on: "card", "x" for `de4tool
            // card x`. A null `paints` counts as not drawing.
            return c.paints != nullptr && c.paints(args.mid(1));
        }
    }
    return false;
}

}  // namespace de4::tool

namespace {

using namespace de4::tool;

// Both streams are locals, so their destructors pass on what they still hold when this returns.
// That has to happen before main checks standard output.
int RunCommandLine(QStringList args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() < 2 || args[1] == "--help" || args[1] == "-h" || args[1] == "help") {
        // Help that was asked for is a result and goes to standard output; the same text for a
        // missing command is a complaint, on standard error with the usage status.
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
            // `de4tool card x` reaches the command as "de4tool card", "x", so its own parameters
            // start at index 1.
            args.removeAt(1);
            args[0] = QStringLiteral("de4tool ") + name;
            out.flush();
            return c.run(args);
        }
    }
    err << Words::tr("de4tool: невідома команда «%1»\n").arg(name);
    PrintUsage(err);
    return kExitUsage;
}

// Whether everything printed on standard output reached it. A write that failed on the
// way (a full disk, /dev/full, a closed pipe) leaves the stream's error set.
bool OutputWritten(int& error) {
    // Cleared so that an error left by some earlier call is not reported as the reason. If the
    // flush itself succeeds but `ferror` remembers an earlier failure, `error` can stay 0 and main
    // prints no reason.
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    error = errno;
    return flushed && std::ferror(stdout) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args = de4::ArgumentsOf(argc, argv);
    bool languageMissing = false;
    // This comes first because Paints and RunCommandLine look for the command at args[1], where a
    // leading --lang would stand.
    const QString languageAsked = de4::TakeLanguageOption(args, languageMissing);
    // Only a command that draws pays for a window system's start. Its application sees no
    // arguments but the program's name, so that none is taken for one of Qt's own options.
    static int paintingArgc = 1;
    // Qt keeps a reference to the argument count for the application's whole life, which is why
    // `paintingArgc` is static.
    const std::unique_ptr<QCoreApplication> app =
        Paints(args) ? de4::card::MakePaintingApplication(paintingArgc, argv)
                     : std::make_unique<QCoreApplication>(argc, argv);
    if (!app) {
        return kExitFailure;  // the painting cannot be had, and has said why
    }
    QCoreApplication::setApplicationName("de4tool");
    QCoreApplication::setApplicationVersion(QString::fromLatin1(de4::kProgramVersion));
    // The environment decides only when the option is absent; with `languageMissing` set, even an
    // empty name goes to LanguageNamed.
    const std::optional<de4::Language> language = languageAsked.isEmpty() && !languageMissing
                                                      ? de4::LanguageOfEnvironment()
                                                      : de4::LanguageNamed(languageAsked);
    // Installed before a wrong --lang is reported, with the environment's language standing in, so
    // that the refusal itself can be translated.
    de4::InstallCatalogue(*app, QStringLiteral("de4tool"),
                          language.value_or(de4::LanguageOfEnvironment()));
    if (!language) {
        QTextStream(stderr) << Words::tr("de4tool: --lang бере en або uk\n");
        return kExitUsage;
    }

    const int status = RunCommandLine(args);
    int error = 0;
    // Lost output outweighs the command's own status: a command that returned 0 still ends with
    // kExitOutput.
    if (!OutputWritten(error)) {
        const QString reason =
            error != 0 ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error))
                       : QString();
        QTextStream(stderr)
            << Words::tr("de4tool: стандартний вивід не вдалося записати%1\n").arg(reason);
        return kExitOutput;
    }
    return status;
}
