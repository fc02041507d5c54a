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

const char* const kRestoreDescription =
    "Programs the station labelled LABEL with the image it held at TIME (now, without\n"
    "--at), as the journal tells it: the last line of the label up to then that shows\n"
    "what its station held (a programming that was done, a read-out or verify that came\n"
    "back whole). It says which line that is. A line that names a backup (the read before\n"
    "a programming) is restored only while the backup file is there and holds the line's\n"
    "image, unless --force; a line whose image no longer matches the SHA-256 it was\n"
    "written with is never restored. The programming is that of `de4tool program`: the\n"
    "station is read first and what it holds now kept in the backups folder, then the\n"
    "image written, read back and compared; each exchange is a line of the journal under\n"
    "LABEL. With a journal server (DE4_JOURNAL a postgresql:// URL) the lines of every\n"
    "bench count, and a server that cannot be read, or that has not taken every line of\n"
    "this bench, stops it before anything is programmed.";

struct RestoreOptions {
    QCommandLineOption help = HelpOption();
    QCommandLineOption port = PortOption();
    QCommandLineOption at{QStringLiteral("at"),
                          QStringLiteral("The time whose image to restore: ISO 8601 "
                                         "(2026-03-14T09:30:00), or a day (its midnight); "
                                         "now by default."),
                          QStringLiteral("TIME")};
    QCommandLineOption band = BandOption(
        QStringLiteral("The band saved in the backup of what the station holds now: vhf (УКХ) "
                       "or hf (КХ); by default that of the restored line's backup, else vhf."));
    QCommandLineOption force = ForceOption(
        QStringLiteral("Restore the journal's image even when the line's backup is missing or "
                       "holds another image, and program a station that could not be read "
                       "first."));
    QCommandLineOption json = JsonOption(
        QStringLiteral("Print one JSON object on standard output (the messages go to standard "
                       "error)."));
    QCommandLineOption showPassword = ShowPasswordOption(
        QStringLiteral("Show the password's digits and the image's bytes that hold it."));
    QCommandLineOption trace = TraceOption();
};

// The command line of `restore`: nothing when the job may go on, else the exit status.
std::optional<int> ParseRestore(const QStringList& args, RestoreJob& job) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kRestoreDescription));
    const RestoreOptions o;
    parser.addOptions({o.help, o.port, o.at, o.band, o.force, o.json, o.showPassword, o.trace});
    parser.addPositionalArgument(QStringLiteral("LABEL"),
                                 QStringLiteral("The station's label, as the journal names it."));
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
        return UsageError(command, QStringLiteral("no LABEL given"), usage);
    }
    if (const std::string problem = LabelProblem(job.label.toStdString()); !problem.empty()) {
        return UsageError(command, QStringLiteral("LABEL: ") + Utf8Text(problem), usage);
    }
    job.device = parser.value(o.port);
    if (job.device.isEmpty()) {
        return UsageError(command, QStringLiteral("--port DEVICE is needed"), usage);
    }
    if (parser.isSet(o.at)) {
        job.at = ParseDayOrTime(parser.value(o.at));
        if (!job.at) {
            return UsageError(command,
                              QStringLiteral("--at takes an ISO 8601 time or a date (YYYY-MM-DD), "
                                             "not '%1'")
                                  .arg(parser.value(o.at)),
                              usage);
        }
    }
    if (parser.isSet(o.band)) {
        job.band = ParseBand(parser.value(o.band));
        if (!job.band) {
            return UsageError(
                command, QStringLiteral("--band is vhf or hf, not '%1'").arg(parser.value(o.band)),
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

// Why nothing was programmed: said on standard error, or as the JSON object.
int Refuse(const QString& command, const RestoreJob& job, const QString& failure,
           const QString& message, const std::optional<HeldImage>& held = std::nullopt) {
    if (job.json) {
        QJsonObject o = FailureJson(command, failure, message);
        o.insert(QStringLiteral("label"), job.label);
        if (held) {
            o.insert(QStringLiteral("restored"), LineJson(*held));
        }
        PrintJson(o);
    } else {
        QTextStream(stderr) << command << ": " << message << ".\n";
    }
    return kExitFailure;
}

// The line as the technician reads it: its id, time, exchange, and who ran it where.
QString LineText(const journal::Entry& e) {
    return QStringLiteral("the journal line %1 (%2, %3 by %4 at %5)")
        .arg(e.id, e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
             journal::ExchangeName(e.exchange), e.context.user, e.context.host);
}

// What the label held then, or why it cannot be restored (the status, once said).
std::optional<int> FindHeld(const QString& command, const RestoreJob& job,
                            std::optional<HeldImage>& held) {
    const QString location = journal::JournalLocation();
    if (const QString refused = RefusedServer(location); !refused.isEmpty()) {
        return Refuse(command, job, QStringLiteral("journal-unreadable"),
                      refused + QStringLiteral(". Nothing was programmed"));
    }
    const OpenedStore opened = OpenStore(command, location, ServerDown::Refuse);
    if (!opened.store) {
        return Refuse(command, job, QStringLiteral("journal-unreadable"),
                      QStringLiteral("%1: %2. Nothing was programmed").arg(location, opened.error));
    }
    journal::HeldAt found = journal::ImageHeldAt(*opened.store, job.label, job.at);
    if (!found.held) {
        return Refuse(
            command, job, QStringLiteral("nothing-known"),
            QStringLiteral("%1: %2. Nothing was programmed").arg(opened.name, found.error));
    }
    held = std::move(found.held);
    return std::nullopt;
}

// Whether the line may be restored; the status when it may not, once said.
std::optional<int> CheckHeld(const QString& command, const RestoreJob& job, const HeldImage& held) {
    const journal::Entry& line = held.line;
    if (!journal::ImageIntact(line)) {
        return Refuse(command, job, QStringLiteral("journal-image-altered"),
                      QStringLiteral("the image of %1 does not match the SHA-256 it was written "
                                     "with: it was changed since. Nothing was programmed")
                          .arg(LineText(line)),
                      held);
    }
    if (held.backup != HeldImage::Backup::Missing && held.backup != HeldImage::Backup::Differs) {
        return std::nullopt;
    }
    const bool missing = held.backup == HeldImage::Backup::Missing;
    const bool elsewhere = line.context.host != journal::CurrentContext().host;
    QString problem =
        missing
            ? QStringLiteral("the backup %1 that %2 names is not there%3")
                  .arg(line.backup, LineText(line),
                       elsewhere
                           ? QStringLiteral(" (the line was written at %1)").arg(line.context.host)
                           : QString())
            : QStringLiteral("the backup %1 that %2 names holds another image than the line")
                  .arg(line.backup, LineText(line));
    if (job.force) {
        QTextStream(stderr) << command << ": " << problem
                            << "; --force: restoring the journal's image all the same.\n";
        return std::nullopt;
    }
    return Refuse(command, job,
                  missing ? QStringLiteral("backup-missing") : QStringLiteral("backup-differs"),
                  problem + QStringLiteral(". Nothing was programmed; --force restores the "
                                           "journal's image all the same"),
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
        << "Restoring " << job.label << " with " << LineText(held->line)
        << (held->backup == HeldImage::Backup::Same
                ? QStringLiteral(", kept in %1").arg(held->line.backup)
                : QString())
        << ".\n";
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
