/*
 * Holds the command-line handling that de4tool's commands share: the option builders, the checks
 * on what was typed, and the help text. ParseCommandLine notes whether JSON was asked for, parses,
 * answers help, then refuses repeated options, empty values and surplus arguments, in that order.
 * A status in its result, or in that of RefuseOutputOverInput, is what the command should exit
 * with; an empty result means carry on. ReadTraceRequest returns a message instead, which its
 * caller still has to report. It finds options by name, so those names must match the ones the
 * builders give.
 */
#include "tool/CommandLine.h"

#include <QTextStream>

#include "journal/Journal.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"
#include "tool/Words.h"

namespace de4::tool {

QString Utf8Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The line is built from native bytes, so a file name prints as it was given even when it is not
// valid text. Standard output is flushed first to keep the order when both streams go to one
// place. No newline is added here: `message` or `tail` has to bring it.
void PrintFileFailure(const QString& command, const QString& name, std::string_view message,
                      std::string_view tail) {
    const std::string line = NativeName(command) + ": " + NativeName(name) + ": " +
                             std::string(message) + std::string(tail);
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

// Case is ignored but blanks are not: "VHF" is accepted, " vhf" is not.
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

std::optional<QDateTime> ParseDayOrTime(const QString& text) {
    // A capital "T" decides the form, and a text with one that fails to parse is not tried again
    // as a day. A plain day means its first moment in local time; startOfDay finds that even where
    // a clock change skips midnight.
    if (text.contains('T')) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date.startOfDay()) : std::nullopt;
}

// With JSON asked for, the refusal goes to standard output as JSON and still to standard error as
// text. JsonAsked answers from what ParseCommandLine stored, so that has to run first. `usage` is
// printed as it stands and brings its own newline.
int UsageError(const QString& command, const QString& message, const QString& usage) {
    if (JsonAsked()) {
        PrintJson(FailureJson(command, QStringLiteral("usage"), message));
    }
    QTextStream err(stderr);
    err << command << ": " << message << '\n' << usage;
    return kExitUsage;
}

// Has to run before an output is opened, since opening for writing can already empty the input.
// Each output is compared with each input, but outputs are not compared with one another; the
// first clash is the one reported.
std::optional<int> RefuseOutputOverInput(const QString& command, const QString& usage,
                                         const std::vector<NamedFile>& outputs,
                                         const std::vector<NamedFile>& inputs) {
    for (const NamedFile& output : outputs) {
        for (const NamedFile& input : inputs) {
            // The same role on both sides means one file that the command both reads and writes,
            // such as the journal, so that pair is let through.
            if (output.role == input.role || !SameFile(output.name, input.name)) {
                continue;
            }
            return UsageError(
                command,
                Words::tr("%1 (%2) — той самий файл, що й %3 (%4): його було б переписано")
                    .arg(output.role, output.name, input.role, input.name),
                usage);
        }
    }
    return std::nullopt;
}

// Taking the journal from here for both lists gives it equal roles, which RefuseOutputOverInput
// relies on to skip it.
NamedFile JournalFile() {
    return {Words::tr("журнал"), journal::JournalPath()};
}

std::vector<NamedFile> WithTraceFile(std::vector<NamedFile> files, const TraceRequest& trace) {
    if (!trace.file.isEmpty()) {
        files.push_back({QStringLiteral("--trace-file"), trace.file});
    }
    return files;
}

QString ExitStatusTable(const std::vector<std::pair<QString, QString>>& rows) {
    TextTable table(QStringLiteral(" "));
    table.AlignRight(0);
    for (const auto& [status, meaning] : rows) {
        table.Add({status, meaning});
    }
    return Words::tr("Код завершення:\n") + table.Text();
}

QString ExitStatusHelp(StatusHelp statuses) {
    std::vector<std::pair<QString, QString>> rows;
    // `meaning` is the untranslated key and is looked up only now, so each literal passed in needs
    // its QT_TRANSLATE_NOOP mark to be found for translation.
    const auto row = [&rows](int status, const char* meaning) {
        rows.emplace_back(QString::number(status), Words::tr(meaning));
    };
    if (statuses == StatusHelp::Comparison) {
        row(kExitOk, QT_TRANSLATE_NOOP("Words", "A і B однакові"));
        // Plain 1 and 3 are used here because a comparison gives these statuses other meanings
        // than kExitFailure and kExitMismatch name.
        row(1, QT_TRANSLATE_NOOP("Words", "вони різняться"));
        row(kExitUsage, QT_TRANSLATE_NOOP("Words", "командний рядок хибний"));
        row(3, QT_TRANSLATE_NOOP("Words", "файл або радіостанцію не вдалося прочитати"));
    } else if (statuses == StatusHelp::Station) {
        row(kExitOk, QT_TRANSLATE_NOOP("Words", "завдання виконано"));
        row(kExitFailure,
            QT_TRANSLATE_NOOP("Words",
                              "лінію не вдалося обслужити, файл пам'яті або трасу не прочитано,"));
        // An empty status makes this row continue the sentence of the row above.
        rows.emplace_back(QString(), Words::tr("або відтворення зійшло зі своєї траси чи спинилося "
                                               "до її кінця (повідомлення каже чому)"));
        row(kExitUsage, QT_TRANSLATE_NOOP("Words", "командний рядок хибний"));
    } else {
        row(kExitOk, QT_TRANSLATE_NOOP("Words", "завдання виконано"));
        row(kExitFailure,
            statuses == StatusHelp::Restore
                ? QT_TRANSLATE_NOOP(
                      "Words",
                      "нічого не запрограмовано: журнал не вдалося прочитати або він не знає "
                      "образу мітки на той час, резервної копії за ним немає чи вона інша, або "
                      "вміст радіостанції не вдалося зберегти (повідомлення каже чому)")
                : QT_TRANSLATE_NOOP(
                      "Words", "файл не вдалося прочитати або записати (повідомлення каже чому)"));
        row(kExitUsage, QT_TRANSLATE_NOOP("Words", "командний рядок хибний"));
    }
    // Status 3 depends on the kind of command. `statuses` holds a single value, so at most one of
    // these three blocks adds its row.
    if (statuses == StatusHelp::LinkAndVerify || statuses == StatusHelp::Restore) {
        row(kExitMismatch,
            QT_TRANSLATE_NOOP("Words", "зворотне читання знайшло не ті значення, що надіслано"));
    }
    if (statuses == StatusHelp::Journal) {
        row(kExitMismatch, QT_TRANSLATE_NOOP("Words",
                                             "--verify: рядок не називає попереднього, у файлі або "
                                             "на сервері (повідомлення називає його)"));
    }
    if (statuses == StatusHelp::Card) {
        row(kExitMismatch,
            QT_TRANSLATE_NOOP("Words",
                              "картку записано, але образ рядка журналу не збігається із записаним "
                              "SHA-256 (картка каже це червоним)"));
    }
    if (statuses == StatusHelp::Link || statuses == StatusHelp::LinkAndVerify ||
        statuses == StatusHelp::Card || statuses == StatusHelp::Restore) {
        // The same table feeds ExitStatusOf, so a failure added there shows up in this help by
        // itself.
        for (const LinkExit& e : kLinkExits) {
            row(e.status, e.meaning);
        }
    }
    // Added last for every kind of command, which keeps the statuses in rising order.
    row(kExitOutput,
        QT_TRANSLATE_NOOP("Words", "надруковане не вдалося записати (стандартний вивід)"));
    return ExitStatusTable(rows);
}

QCommandLineOption HelpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              Words::tr("Показати цю довідку."));
}

QCommandLineOption PortOption() {
#ifdef _WIN32
    // Windows names its serial ports, USB adapters' too, COM1, COM2, ...
    const QString ports = Words::tr(
        "Послідовний порт радіостанції: COM1, COM3, \\\\.\\COM12 (їх перелічує de4tool ports).");
#else
    const QString ports = Words::tr(
        "Послідовний порт радіостанції: /dev/ttyUSB0, /dev/serial/by-id/..., лінія віртуальної "
        "радіостанції або com1/com2 для /dev/ttyS0, /dev/ttyS1.");
#endif
    return QCommandLineOption(QStringLiteral("port"), ports, Words::tr("ПРИСТРІЙ"));
}

QCommandLineOption TraceOption() {
    return QCommandLineOption(QStringLiteral("trace"),
                              Words::tr("Показати обмін на стандартному виводі помилок для людей: "
                                        "рядок на байт або блок, з мілісекундами від початку."));
}

QCommandLineOption TraceFileOption() {
    return QCommandLineOption(
        QStringLiteral("trace-file"),
        Words::tr("Записати обмін у ФАЙЛ як трасу лінії (JSON Lines, кожен байт із часом у "
                  "мікросекундах), щоб зберегти або надіслати; `de4tool simulate --replay ФАЙЛ` "
                  "відтворює її."),
        Words::tr("ФАЙЛ"));
}

QCommandLineOption TraceSecretsOption() {
    return QCommandLineOption(
        QStringLiteral("trace-secrets"),
        Words::tr("Лишити пароль радіостанції в трасах. Без цього --trace і --trace-file показують "
                  "його три байти як 00, а ChecksumA — без того, що вони містили."));
}

// `text` is false for a command without --trace; ReadTraceRequest has to be given the same value.
QList<QCommandLineOption> TraceOptions(bool text) {
    QList<QCommandLineOption> options;
    if (text) {
        options << TraceOption();
    }
    return options << TraceFileOption() << TraceSecretsOption();
}

std::optional<QString> ReadTraceRequest(const QCommandLineParser& parser, bool text,
                                        TraceRequest& request) {
    // `text` is tested first because Qt prints a warning when asked about an option the parser was
    // never given.
    request.text = text && parser.isSet(QStringLiteral("trace"));
    request.file = parser.value(QStringLiteral("trace-file"));
    request.secrets = parser.isSet(QStringLiteral("trace-secrets"));
    // "--trace-file=" is set but empty. Without this check it would pass for no trace at all,
    // since an empty name means that elsewhere.
    if (parser.isSet(QStringLiteral("trace-file")) && request.file.isEmpty()) {
        return Words::tr("--trace-file потребує назви файлу");
    }
    if (request.secrets && !request.text && request.file.isEmpty()) {
        return text ? Words::tr("--trace-secrets іде разом із --trace або --trace-file")
                    : Words::tr("--trace-secrets іде разом із --trace-file");
    }
    return std::nullopt;
}

// The default makes an absent option read as "vhf", while isSet still tells whether it was typed.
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
    return QCommandLineOption(QStringLiteral("label"), description,
                              valueName.isEmpty() ? Words::tr("ТЕКСТ") : valueName);
}

namespace {

// "o" gives "-o", "output" gives "--output".
QString Dashed(const QString& name) {
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// QCommandLineParser's refusal in the program's words: it says it in English, the only
// language it has without Qt's own catalogue, which de4tool does not load.
QString ParseRefusal(const QCommandLineParser& parser) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        return Words::tr("невідомий параметр «%1»").arg(unknown.front());
    }
    const QString text = parser.errorText();
    // The name is cut from between the first and last apostrophe, so "Missing value after
    // '--port'." gives "--port", and an apostrophe inside the name does no harm. Without a pair of
    // them the whole text stands in.
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
    const QString name = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : text;
    // These prefixes are Qt's English wording and have to match it exactly; any other message is
    // passed on unchanged.
    if (text.startsWith(QLatin1String("Missing value after"))) {
        return Words::tr("бракує значення після «%1»").arg(name);
    }
    if (text.startsWith(QLatin1String("Unexpected value after"))) {
        return Words::tr("зайве значення після «%1»").arg(name);
    }
    return text;
}

// The help's list of options under the program's own heading.
QString OptionsHelp(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    // Drops Qt's own usage line, since the caller has printed the command's usage already. With no
    // newline in the text indexOf gives -1, and mid(0) keeps it whole.
    text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
    text.replace(QLatin1String("\nOptions:\n"), Words::tr("\nПараметри:\n"));
    text.replace(QLatin1String("\nArguments:\n"), Words::tr("\nАргументи:\n"));
    return text;
}

}  // namespace

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& args,
                                    const QCommandLineOption& help, const CommandLineRules& rules) {
    const QString command = args.value(0);
    const QString& usage = rules.usage;
    // Comes before parsing, so that a refusal by the parser is also reported as JSON.
    SetJsonAsked(AsksForJson(args));
    if (!parser.parse(args)) {
        return UsageError(command, ParseRefusal(parser), usage);
    }
    // Help is answered ahead of the checks below, so it also works on a line they would refuse,
    // though not on one that failed to parse.
    if (parser.isSet(help)) {
        QTextStream out(stdout);
        out << usage << OptionsHelp(parser) << '\n';
        if (!rules.moreHelp.isEmpty()) {
            out << rules.moreHelp << '\n';
        }
        out << ExitStatusHelp(rules.statuses);
        return kExitOk;
    }
    for (const QString& name : parser.optionNames()) {
        // Values are counted under the option, not the spelling: "-o a --output b" holds two under
        // either name and is refused. A flag holds no values, so "--json --json" passes.
        // `repeatable` is matched against the name as typed.
        if (parser.values(name).size() > 1 && !rules.repeatable.contains(name)) {
            return UsageError(command, Words::tr("%1 задано більше одного разу").arg(Dashed(name)),
                              usage);
        }
    }
    for (const QCommandLineOption& option : rules.valueRequired) {
        if (parser.isSet(option) && parser.value(option).isEmpty()) {
            // The last name is the long one where an option has both, so an empty -o is reported
            // as "--output".
            return UsageError(command,
                              Words::tr("%1 потребує значення").arg(Dashed(option.names().back())),
                              usage);
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > rules.maxPositional) {
        // A command's own wording wins. Otherwise the surplus argument is named when none are
        // allowed, and the message about one file at a time is used when some are.
        return UsageError(command,
                          !rules.tooMany.isEmpty() ? rules.tooMany
                          : rules.maxPositional == 0
                              ? Words::tr("зайвий аргумент «%1»").arg(positional.front())
                              : Words::tr("по одному файлу за раз"),
                          usage);
    }
    return std::nullopt;
}

std::optional<int> ParseCommandLine(QCommandLineParser& parser, const QStringList& args,
                                    const QCommandLineOption& help, const QString& usage,
                                    StatusHelp statuses, int maxPositional) {
    // Fills the rules by position, so the first three fields of CommandLineRules must stay in this
    // order; the others keep their defaults.
    return ParseCommandLine(parser, args, help, CommandLineRules{usage, statuses, maxPositional});
}

}  // namespace de4::tool
