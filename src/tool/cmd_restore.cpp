// de4tool restore: programs a station with the image its label held at a time, as the
// journal tells it, through the same safe programming as `program`.
#include <QCommandLineParser>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>
#include <optional>

#include "commands/Commands.h"
#include "commands/StationJobs.h"
#include "files/ParamFile.h"
#include "journal/HeldImage.h"
#include "journal/Journal.h"
#include "platform/Arguments.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JournalStore.h"
#include "tool/JsonOutput.h"
#include "tool/Labels.h"
#include "tool/ProgramReport.h"
#include "tool/ToolJournal.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

using journal::HeldImage;

struct RestoreJob {
    QString label;
    std::optional<QDateTime> at;  // now, when not given
    QString device;               // as given
    std::optional<Band> band;     // --band, when given
    bool force = false;
    bool json = false;
    bool trace = false;
    bool showPassword = false;
};

const char* const kRestoreDescription = QT_TRANSLATE_NOOP(
    "Words",
    "Програмує радіостанцію з міткою МІТКА образом, який вона містила в ЧАС (без --at —\n"
    "зараз), як про це каже журнал: останнім до того рядком мітки, що показує, що містила\n"
    "її радіостанція (програмування, яке завершилося, зчитування чи перевірка, що\n"
    "повернулися цілими). Вона каже, який це рядок. Рядок, що називає резервну копію\n"
    "(читання перед програмуванням), відновлюється, лише поки файл резервної копії є й\n"
    "містить образ рядка, якщо немає --force; рядок, образ якого більше не збігається з\n"
    "SHA-256, з яким його записано, не відновлюється ніколи. Програмування — те саме, що\n"
    "в `de4tool program`: радіостанцію спершу зчитано, а те, що вона містить зараз,\n"
    "збережено в теці backups, потім образ записано, зчитано знову й порівняно; кожен\n"
    "обмін — рядок журналу під МІТКОЮ. Із сервером журналу (DE4_JOURNAL — адреса\n"
    "postgresql://) зважають рядки кожного робочого місця, а сервер, якого не вдалося\n"
    "прочитати або який узяв не кожен рядок цього робочого місця, зупиняє її раніше, ніж\n"
    "щось запрограмовано.");

struct RestoreOptions {
    QCommandLineOption help = HelpOption();
    QCommandLineOption port = PortOption();
    QCommandLineOption at{QStringLiteral("at"),
                          Words::tr("Час, образ якого відновити: ISO 8601 (`2026-03-14T09:30:00`) "
                                    "або день (його північ); типово — зараз."),
                          Words::tr("ЧАС")};
    QCommandLineOption band = BandOption(
        Words::tr("Діапазон, що зберігається в резервній копії того, що радіостанція містить "
                  "зараз: vhf (УКХ) або hf (КХ); типово — той, що в резервній копії "
                  "відновлюваного рядка, інакше vhf."));
    QCommandLineOption force = ForceOption(
        Words::tr("Відновити образ журналу, навіть коли резервної копії рядка немає або вона "
                  "містить інший образ, і програмувати радіостанцію, яку не вдалося спершу "
                  "зчитати."));
    QCommandLineOption json = JsonOption(
        Words::tr("Надрукувати один об'єкт JSON на стандартний вивід (повідомлення йдуть на "
                  "стандартний вивід помилок)."));
    QCommandLineOption showPassword =
        ShowPasswordOption(Words::tr("Показати цифри пароля й байти образу, що його містять."));
    QCommandLineOption trace = TraceOption();
};

// The command line of `restore`: nothing when the job may go on, else the exit status.
std::optional<int> ParseRestore(const QStringList& args, RestoreJob& job) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(kRestoreDescription));
    const RestoreOptions o;
    parser.addOptions({o.help, o.port, o.at, o.band, o.force, o.json, o.showPassword, o.trace});
    parser.addPositionalArgument(Words::tr("МІТКА"),
                                 Words::tr("Мітка радіостанції, як її називає журнал."));
    const QString usage = Words::tr(
                              "Використання: %1 МІТКА --port ПРИСТРІЙ [--at ЧАС] [--band vhf|hf] "
                              "[--force] [--json] [--show-password] [--trace]\n"
                              "")
                              .arg(command);
    if (const auto status = ParseCommandLine(parser, args, o.help, usage, StatusHelp::Restore, 1)) {
        return status;
    }
    job.label = parser.positionalArguments().value(0);
    if (job.label.isEmpty()) {
        return UsageError(command, Words::tr("МІТКУ не задано"), usage);
    }
    if (const std::string problem = LabelProblem(job.label.toStdString()); !problem.empty()) {
        return UsageError(command, Words::tr("МІТКА: %1").arg(Utf8Text(problem)), usage);
    }
    job.device = parser.value(o.port);
    if (job.device.isEmpty()) {
        return UsageError(command, Words::tr("потрібен --port ПРИСТРІЙ"), usage);
    }
    if (parser.isSet(o.at)) {
        job.at = ParseDayOrTime(parser.value(o.at));
        if (!job.at) {
            return UsageError(command,
                              Words::tr("--at — це час ISO 8601 або дата (РРРР-ММ-ДД), а не «%1»")
                                  .arg(parser.value(o.at)),
                              usage);
        }
    }
    if (parser.isSet(o.band)) {
        job.band = ParseBand(parser.value(o.band));
        if (!job.band) {
            return UsageError(
                command, Words::tr("--band — це vhf або hf, а не «%1»").arg(parser.value(o.band)),
                usage);
        }
    }
    job.force = parser.isSet(o.force);
    job.json = parser.isSet(o.json);
    job.trace = parser.isSet(o.trace);
    job.showPassword = parser.isSet(o.showPassword);
    return std::nullopt;
}

// The line restored from, as --json names it.
QJsonObject LineJson(const HeldImage& held) {
    static const char* const kBackups[] = {"none", "same", "missing", "differs"};
    const journal::Entry& e = held.line;
    QJsonObject o{{QStringLiteral("id"), e.id},
                  {QStringLiteral("time"), journal::TimeText(e.time)},
                  {QStringLiteral("exchange"), journal::ExchangeName(e.exchange)},
                  {QStringLiteral("user"), e.context.user},
                  {QStringLiteral("host"), e.context.host},
                  {QStringLiteral("backup_state"),
                   QString::fromLatin1(kBackups[static_cast<int>(held.backup)])}};
    if (!e.backup.isEmpty()) {
        o.insert(QStringLiteral("backup"), e.backup);
    }
    return o;
}

// A refusal's words: the Ukrainian of the sources for --json, the spoken for people.
struct Said {
    QString source;
    QString spoken;
};

// Why nothing was programmed: said on standard error, or as the JSON object.
int Refuse(const QString& command, const RestoreJob& job, const QString& failure, const Said& said,
           const std::optional<HeldImage>& held = std::nullopt) {
    if (job.json) {
        QJsonObject o = FailureJson(command, failure, said.source);
        o.insert(QStringLiteral("label"), job.label);
        if (held) {
            o.insert(QStringLiteral("restored"), LineJson(*held));
        }
        PrintJson(o);
    } else {
        QTextStream(stderr) << command << ": " << said.spoken << ".\n";
    }
    return kExitFailure;
}

// `say` in both wordings.
template <typename Say>
Said BothWays(const Say& say) {
    return {say(Wording::Source), say(Wording::Spoken)};
}

// The line as the technician reads it: its id, time, exchange, and who ran it where.
QString LineText(const journal::Entry& e, Wording wording = Wording::Spoken) {
    return Worded(QT_TRANSLATE_NOOP("Words", "рядок журналу %1 (%2, %3, запустив %4 на %5)"),
                  wording)
        .arg(e.id, e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             journal::ExchangeName(e.exchange), e.context.user, e.context.host);
}

const char* const kNothingProgrammed = QT_TRANSLATE_NOOP("Words", "%1. Нічого не запрограмовано");

// What the label held then, or why it cannot be restored (the status, once said).
std::optional<int> FindHeld(const QString& command, const RestoreJob& job,
                            std::optional<HeldImage>& held) {
    const QString location = journal::JournalLocation();
    if (const QString refused = RefusedServer(location); !refused.isEmpty()) {
        return Refuse(command, job, QStringLiteral("journal-unreadable"), BothWays([&](Wording w) {
                          return Worded(kNothingProgrammed, w).arg(refused);
                      }));
    }
    const OpenedStore opened = OpenStore(command, location, ServerDown::Refuse);
    if (!opened.store) {
        return Refuse(command, job, QStringLiteral("journal-unreadable"), BothWays([&](Wording w) {
                          return Worded(kNothingProgrammed, w).arg(location + ": " + opened.error);
                      }));
    }
    journal::HeldAt found = journal::ImageHeldAt(*opened.store, job.label, job.at);
    if (!found.held) {
        return Refuse(
            command, job, QStringLiteral("nothing-known"), BothWays([&](Wording w) {
                return Worded(kNothingProgrammed, w).arg(opened.name + ": " + found.error);
            }));
    }
    held = std::move(found.held);
    return std::nullopt;
}

// What is wrong with the backup a line names.
QString BackupProblem(const journal::Entry& line, bool missing, Wording w) {
    if (!missing) {
        return Worded(QT_TRANSLATE_NOOP("Words",
                                        "резервна копія %1, яку називає %2, містить інший образ, "
                                        "ніж рядок"),
                      w)
            .arg(line.backup, LineText(line, w));
    }
    const bool elsewhere = line.context.host != journal::CurrentContext().host;
    return Worded(QT_TRANSLATE_NOOP("Words", "резервної копії %1, яку називає %2, немає%3"), w)
        .arg(line.backup, LineText(line, w),
             elsewhere ? Worded(QT_TRANSLATE_NOOP("Words", " (рядок записано на %1)"), w)
                             .arg(line.context.host)
                       : QString());
}

// Whether the line may be restored; the status when it may not, once said.
std::optional<int> CheckHeld(const QString& command, const RestoreJob& job, const HeldImage& held) {
    const journal::Entry& line = held.line;
    if (!journal::ImageIntact(line)) {
        return Refuse(command, job, QStringLiteral("journal-image-altered"),
                      BothWays([&](Wording w) {
                          return Worded(QT_TRANSLATE_NOOP("Words",
                                                          "образ, що його має %1, не збігається з "
                                                          "SHA-256, з яким його записано: його "
                                                          "відтоді змінено. Нічого не "
                                                          "запрограмовано"),
                                        w)
                              .arg(LineText(line, w));
                      }),
                      held);
    }
    if (held.backup != HeldImage::Backup::Missing && held.backup != HeldImage::Backup::Differs) {
        return std::nullopt;
    }
    const bool missing = held.backup == HeldImage::Backup::Missing;
    if (job.force) {
        QTextStream(stderr) << command << ": "
                            << Words::tr("%1; --force: образ журналу відновлюють все одно.\n")
                                   .arg(BackupProblem(line, missing, Wording::Spoken));
        return std::nullopt;
    }
    return Refuse(command, job,
                  missing ? QStringLiteral("backup-missing") : QStringLiteral("backup-differs"),
                  BothWays([&](Wording w) {
                      return Worded(QT_TRANSLATE_NOOP("Words",
                                                      "%1. Нічого не запрограмовано; --force "
                                                      "відновлює образ журналу все одно"),
                                    w)
                          .arg(BackupProblem(line, missing, w));
                  }),
                  held);
}

// The safe programming with the image held, each exchange journalled under the label.
ProgramOutcome ProgramHeld(const RestoreJob& job, const HeldImage& held) {
    ProgramOptions options;
    options.force = job.force;
    options.label = job.label.toStdString();
    if (held.backup == HeldImage::Backup::Same) {
        options.file = NativeName(held.line.backup);  // the image came from there too
    }
    options.backupBand = job.band                                 ? BandByte(*job.band)
                         : held.backup == HeldImage::Backup::Same ? held.backupBand
                                                                  : kBandByteVHF;
    ToolJournal toolJournal(job.device);
    CliLink cli(NativeName(job.device), job.trace, job.json ? stderr : stdout);
    ProgramOutcome outcome =
        ProgramStation(cli.link(), toolJournal.Observer(), held.image, options);
    cli.host().ClearStatus();
    return outcome;
}

int RunRestore(const QStringList& args) {
    const QString command = args.value(0);
    RestoreJob job;
    if (const auto status = ParseRestore(args, job)) {
        return *status;
    }
    std::optional<HeldImage> held;
    if (const auto status = FindHeld(command, job, held)) {
        return *status;
    }
    if (const auto status = CheckHeld(command, job, *held)) {
        return *status;
    }
    QTextStream(job.json ? stderr : stdout)
        << (held->backup == HeldImage::Backup::Same
                ? Words::tr("Відновлення %1 — %2, збережений у %3.\n")
                      .arg(job.label, LineText(held->line), held->line.backup)
                : Words::tr("Відновлення %1 — %2.\n").arg(job.label, LineText(held->line)));
    const ProgramSaying saying{job.label, {}, job.showPassword, job.json};
    return ReportProgramRun(command, saying, ProgramHeld(job, *held),
                            {{QStringLiteral("restored"), LineJson(*held)}});
}

}  // namespace

DE4_COMMAND(restore, "restore",
            QT_TRANSLATE_NOOP("Words",
                              "запрограмувати радіостанцію образом, який її мітка мала в певний "
                              "час, з журналу (--at, --port)"),
            RunRestore);

}  // namespace de4::tool
