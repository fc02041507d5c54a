#include "tool/CommandLine.h"

#include <QTextStream>

#include "journal/Journal.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"

namespace de4::tool {

QString Utf8Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void PrintFileFailure(const QString& command, const QString& name, std::string_view message,
                      std::string_view tail) {
    const std::string line = NativeName(command) + ": " + NativeName(name) + ": " +
                             std::string(message) + std::string(tail);
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

std::optional<Band> ParseBand(const QString& text) {
    const QString t = text.toLower();
    if (t == QLatin1String("vhf")) {
        return Band::VHF;
    }
    if (t == QLatin1String("hf")) {
        return Band::HF;
    }
    return std::nullopt;
}

int UsageError(const QString& command, const QString& message, const QString& usage) {
    if (JsonAsked()) {
        PrintJson(FailureJson(command, QStringLiteral("usage"), message));
    }
    QTextStream err(stderr);
    err << command << ": " << message << '\n' << usage;
    return kExitUsage;
}

std::optional<int> RefuseOutputOverInput(const QString& command, const QString& usage,
                                         const std::vector<NamedFile>& outputs,
                                         const std::vector<NamedFile>& inputs) {
    for (const NamedFile& output : outputs) {
        for (const NamedFile& input : inputs) {
            if (output.role == input.role || !SameFile(output.name, input.name)) {
                continue;
            }
            return UsageError(command,
                              QStringLiteral("%1 (%2) is the same file as %3 (%4): it would be "
                                             "written over")
                                  .arg(output.role, output.name, input.role, input.name),
                              usage);
        }
    }
    return std::nullopt;
}

NamedFile JournalFile() {
    return {QStringLiteral("the journal"), journal::JournalPath()};
}

QString ExitStatusTable(const std::vector<std::pair<QString, QString>>& rows) {
    TextTable table(QStringLiteral(" "));
    table.AlignRight(0);
    for (const auto& [status, meaning] : rows) {
        table.Add({status, meaning});
    }
    return QStringLiteral("Exit status:\n") + table.Text();
}

QString ExitStatusHelp(StatusHelp statuses) {
    std::vector<std::pair<QString, QString>> rows;
    const auto row = [&rows](int status, const char* meaning) {
        rows.emplace_back(QString::number(status), QString::fromUtf8(meaning));
    };
    if (statuses == StatusHelp::Comparison) {
        row(kExitOk, "A and B are identical");
        row(1, "they differ");
        row(kExitUsage, "the command line was wrong");
        row(3, "a file or the station could not be read");
    } else {
        row(kExitOk, "the job succeeded");
        row(kExitFailure,
            statuses == StatusHelp::Station
                ? "the line could not be served, or the memory file not read (the message says why)"
                : "a file could not be read or written (the message says why)");
        row(kExitUsage, "the command line was wrong");
    }
    if (statuses == StatusHelp::LinkAndVerify) {
        row(kExitMismatch, "the read-back found other values than were sent");
    }
    if (statuses == StatusHelp::Card) {
        row(kExitMismatch,
            "the card was written, but the journal line's image does not match its recorded "
            "SHA-256 (the card says so in red)");
    }
    if (statuses == StatusHelp::Link || statuses == StatusHelp::LinkAndVerify ||
        statuses == StatusHelp::Card) {
        for (const LinkExit& e : kLinkExits) {
            row(e.status, e.meaning);
        }
    }
    row(kExitOutput, "what it printed could not be written (standard output)");
    return ExitStatusTable(rows);
}

QCommandLineOption HelpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Show this help."));
}

QCommandLineOption PortOption() {
#ifdef _WIN32
    // Windows names its serial ports, USB adapters' too, COM1, COM2, ...
    const QString ports = QStringLiteral(
        "The station's serial port: COM1, COM3, \\\\.\\COM12 (de4tool ports lists them).");
#else
    const QString ports = QStringLiteral(
        "The station's serial port: /dev/ttyUSB0, /dev/serial/by-id/..., a "
        "virtual station's link, or com1/com2 for /dev/ttyS0, /dev/ttyS1.");
#endif
    return QCommandLineOption(QStringLiteral("port"), ports, QStringLiteral("DEVICE"));
}

QCommandLineOption TraceOption() {
    return QCommandLineOption(
        QStringLiteral("trace"),
        QStringLiteral("Show the exchange on standard error, one line per byte or block, "
                       "with milliseconds since the start."));
}

QCommandLineOption BandOption(const QString& description) {
    return QCommandLineOption(QStringLiteral("band"), description, QStringLiteral("vhf|hf"),
                              QStringLiteral("vhf"));
}

QCommandLineOption JsonOption(const QString& description) {
    return QCommandLineOption(QStringLiteral("json"), description);
}

QCommandLineOption ShowPasswordOption(const QString& description) {
    return QCommandLineOption(QStringLiteral("show-password"), description);
}

QCommandLineOption ForceOption(const QString& description) {
    return QCommandLineOption(QStringLiteral("force"), description);
}

QCommandLineOption OutputOption(const QString& description, const QString& valueName) {
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")}, description,
                              valueName);
}

QCommandLineOption LabelOption(const QString& description, const QString& valueName) {
    return QCommandLineOption(QStringLiteral("label"), description, valueName);
}

namespace {

QString Dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

}  // namespace

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& args,
                                    const QCommandLineOption& help, const CommandLineRules& rules) {
    const QString command = args.value(0);
    const QString& usage = rules.usage;
    SetJsonAsked(AsksForJson(args));
    if (!parser.parse(args)) {
        return UsageError(command, parser.errorText(), usage);
    }
    if (parser.isSet(help)) {
        QTextStream out(stdout);
        const QString text = parser.helpText();
        out << usage << text.mid(text.indexOf('\n') + 1) << '\n';
        if (!rules.moreHelp.isEmpty()) {
            out << rules.moreHelp << '\n';
        }
        out << ExitStatusHelp(rules.statuses);
        return kExitOk;
    }
    for (const QString& name : parser.optionNames()) {
        if (parser.values(name).size() > 1) {
            return UsageError(command, QStringLiteral("%1 given more than once").arg(Dashed(name)),
                              usage);
        }
    }
    for (const QCommandLineOption& option : rules.valueRequired) {
        if (parser.isSet(option) && parser.value(option).isEmpty()) {
            return UsageError(command,
                              QStringLiteral("%1 needs a value").arg(Dashed(option.names().back())),
                              usage);
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > rules.maxPositional) {
        return UsageError(command,
                          !rules.tooMany.isEmpty() ? rules.tooMany
                          : rules.maxPositional == 0
                              ? QStringLiteral("unexpected argument '%1'").arg(positional.front())
                              : QStringLiteral("one file at a time"),
                          usage);
    }
    return std::nullopt;
}

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& args,
                                    const QCommandLineOption& help, const QString& usage,
                                    StatusHelp statuses, int maxPositional) {
    return ParseCommandLine(parser, args, help, CommandLineRules{usage, statuses, maxPositional});
}

}  // namespace de4::tool
