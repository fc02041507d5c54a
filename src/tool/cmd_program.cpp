// de4tool program: "ЧИТАННЯ" of a .dat file followed by "ПРОГРАМУВАННЯ", without the
// window; by default with a backup read before and a verify read after, each exchange
// journalled.
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <optional>
#include <vector>

#include "commands/Commands.h"
#include "commands/RecordCheck.h"
#include "commands/StationJobs.h"
#include "files/ParamFile.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/Labels.h"
#include "tool/ProgramReport.h"
#include "tool/RecordFindings.h"
#include "tool/ToolJournal.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// What a programming run is asked to do, once the command line has been taken apart.
struct ProgramJob {
    QString file;    // as given
    QString device;  // as given
    QString backup;  // --backup, as given; "" for none
    QString label;
    Band backupBand = Band::VHF;
    bool readFirst = true;
    bool verify = true;
    bool force = false;
    bool json = false;
    TraceRequest trace{};
    bool showPassword = false;
};

const char* const kProgramDescription =
    "Programs the station with FILE.dat as de4prog does after \"ЧИТАННЯ\" of the file and\n"
    "\"ПРОГРАМУВАННЯ\": the sheet is loaded from the file, range-checked and built into\n"
    "the image, which goes out after 0x2A and 0xE8 with the window's pauses.\n"
    "A file that de4prog would not have saved so (not 31 bytes long, a band byte neither\n"
    "1 nor 0, a checksum that does not match its block) is refused unless --force.\n"
    "First it reads the station and keeps what it held in the backups folder beside the\n"
    "journal (a station that cannot be read is not programmed unless --force); after\n"
    "programming it reads the station back and lists every field that differs from what\n"
    "was sent. Each exchange is recorded in the journal (de4tool journal).\n"
    "It prints the window's messages on standard output and succeeds only when\n"
    "\"Програмування завершено\" is reached and the station holds what was sent. File\n"
    "failures and the trace go to standard error. Each failure of the link has an exit\n"
    "status of its own (below). The password and the bytes that hold or sum it are\n"
    "hidden in what it prints unless --show-password.";

// The command line of `program`: nothing when the job may go on, else the exit status.
std::optional<int> ParseProgram(const QStringList& args, ProgramJob& job) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(kProgramDescription);
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
    const QCommandLineOption verifyOption(
        QStringLiteral("verify"),
        QStringLiteral("Read the station back and compare (the default; kept for scripts)."));
    const QCommandLineOption noVerifyOption(QStringLiteral("no-verify"),
                                            QStringLiteral("Do not read the station back."));
    const QCommandLineOption backupOption(
        QStringLiteral("backup"),
        QStringLiteral("Also save what the station held to this file; when that read or save "
                       "fails, nothing is programmed."),
        QStringLiteral("FILE.dat"));
    const QCommandLineOption noBackupOption(
        QStringLiteral("no-backup"),
        QStringLiteral("Do not read the station first: program it straight away."));
    const QCommandLineOption forceOption = ForceOption(
        QStringLiteral("Program even a station that could not be read first, and a file that "
                       "is no parameter file as de4prog saves one."));
    const QCommandLineOption labelOption = LabelOption(
        QStringLiteral("The station's name in the journal and in the backup's file name."),
        QStringLiteral("TEXT"));
    const QCommandLineOption bandOption = BandOption(
        QStringLiteral("The band saved in the backup: vhf (УКХ, the default) or hf (КХ)."));
    const QCommandLineOption jsonOption = JsonOption(
        QStringLiteral("Print one JSON object on standard output (the messages go to standard "
                       "error)."));
    const QCommandLineOption showPasswordOption = ShowPasswordOption(
        QStringLiteral("Show the password's digits and the image's bytes that hold it."));
    parser.addOptions(QList<QCommandLineOption>{helpOption, portOption, verifyOption,
                                                noVerifyOption, backupOption, noBackupOption,
                                                forceOption, labelOption, bandOption, jsonOption,
                                                showPasswordOption} +
                      TraceOptions());
    parser.addPositionalArgument(QStringLiteral("FILE.dat"),
                                 QStringLiteral("The parameter file to program."));

    const QString usage =
        Words::tr(
            "Використання: %1 ФАЙЛ.dat --port ПРИСТРІЙ [--label ТЕКСТ] [--no-verify] [--no-backup "
            "| --backup ФАЙЛ.dat] [--band vhf|hf] [--force] [--json] [--show-password]\n"
            "              [--trace] [--trace-file ФАЙЛ] [--trace-secrets]\n"
            "")
            .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::LinkAndVerify, 1)) {
        return *status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(command, QStringLiteral("no file given"), usage);
    }
    const QString device = parser.value(portOption);
    if (device.isEmpty()) {
        return UsageError(command, QStringLiteral("--port DEVICE is needed"), usage);
    }
    const std::optional<Band> band = ParseBand(parser.value(bandOption));
    if (!band) {
        return UsageError(
            command, QStringLiteral("--band is vhf or hf, not '%1'").arg(parser.value(bandOption)),
            usage);
    }
    const QString backup = parser.value(backupOption);
    const bool readFirst = !parser.isSet(noBackupOption);
    if (!readFirst && (!backup.isEmpty() || parser.isSet(bandOption))) {
        return UsageError(
            command, QStringLiteral("--no-backup goes with neither --backup nor --band"), usage);
    }
    if (parser.isSet(verifyOption) && parser.isSet(noVerifyOption)) {
        return UsageError(command, QStringLiteral("--verify or --no-verify, not both"), usage);
    }
    if (const auto status = RefuseLabelOption(command, parser.value(labelOption), usage)) {
        return *status;
    }
    TraceRequest trace;
    if (const auto refused = ReadTraceRequest(parser, true, trace)) {
        return UsageError(command, *refused, usage);
    }
    std::vector<NamedFile> outputs = WithTraceFile({JournalFile()}, trace);
    if (!backup.isEmpty()) {
        outputs.push_back({QStringLiteral("--backup"), backup});
    }
    if (const auto refused = RefuseOutputOverInput(
            command, usage, outputs,
            WithTraceFile({{QStringLiteral("FILE.dat"), files.front()}, JournalFile()}, trace))) {
        return refused;
    }
    job = {files.front(), device, backup, parser.value(labelOption), *band, readFirst};
    job.trace = trace;
    job.verify = !parser.isSet(noVerifyOption);
    job.force = parser.isSet(forceOption);
    job.json = parser.isSet(jsonOption);
    job.showPassword = parser.isSet(showPasswordOption);
    return std::nullopt;
}

// Loads the file and checks that it is a record as de4prog saves one. Nothing when it
// may be programmed, else the exit status, once the failure has been reported.
std::optional<int> LoadFile(const QString& command, const ProgramJob& job, FileAccess& files,
                            LoadedRecord& loaded) {
    const FileResult result = LoadCheckedRecord(files, NativeName(job.file), loaded);
    if (!result.Succeeded()) {
        if (job.json) {
            QJsonObject o =
                FailureJson(command, FileFailureKind(result.failure), Utf8Text(result.Message()));
            o.insert(QStringLiteral("file"), job.file);
            PrintJson(o);
        } else {
            PrintFileFailure(command, job.file, result.Message());
        }
        return kExitFailure;
    }
    if (loaded.Sound()) {
        return std::nullopt;
    }
    const QString faults = RecordFaultsText(loaded);
    if (job.force) {
        PrintFileFailure(command, job.file, faults.toStdString(),
                         "; --force: programming it all the same.\n");
        return std::nullopt;
    }
    if (job.json) {
        QJsonObject o = FailureJson(command, QStringLiteral("not-a-parameter-file"), faults);
        o.insert(QStringLiteral("file"), job.file);
        o.insert(QStringLiteral("record_faults"), RecordFaultsJson(loaded));
        PrintJson(o);
    } else {
        PrintFileFailure(command, job.file, faults.toStdString(),
                         ". Nothing was programmed; --force programs it all the same.\n");
    }
    return kExitFailure;
}

// The sheet the window shows after "ЧИТАННЯ" of the file, programmed as "ПРОГРАМУВАННЯ"
// does, safely unless the command line says otherwise (ProgramSheet,
// commands/StationJobs.h), each exchange journalled.
ProgramOutcome ProgramFile(const ProgramJob& job, const TParamFileRecord& record, FileAccess& files,
                           TraceRecorder* wire) {
    ParamSheet sheet;
    ShowRecordOnSheet(sheet, record);
    ProgramOptions options;
    options.readFirst = job.readFirst;
    options.verify = job.verify;
    options.force = job.force;
    options.label = job.label.toStdString();
    options.file = NativeName(QFileInfo(job.file).absoluteFilePath());
    options.backupBand = BandByte(job.backupBand);
    if (!job.backup.isEmpty()) {
        options.files = &files;
        options.extraBackup = NativeName(job.backup);
    }
    ToolJournal toolJournal(job.device);
    CliLink cli(NativeName(job.device), {job.trace.text, job.trace.secrets, wire},
                job.json ? stderr : stdout);
    ProgramOutcome outcome = ProgramSheet(cli.link(), toolJournal.Observer(), sheet, options);
    cli.host().ClearStatus();
    return outcome;
}

int RunProgram(const QStringList& args) {
    const QString command = args.value(0);
    ProgramJob job;
    if (const auto status = ParseProgram(args, job)) {
        return *status;
    }
    const auto fileAccess = MakeSystemFileAccess(NewFiles::OwnerOnly);
    LoadedRecord loaded;
    if (const auto status = LoadFile(command, job, *fileAccess, loaded)) {
        return *status;
    }
    bool traceFailed = false;
    const std::unique_ptr<WireTrace> wire =
        WireTrace::Open(command, job.trace, job.device, traceFailed);
    if (traceFailed) {
        return kExitFailure;
    }
    const ProgramSaying saying{job.label, job.backup, job.showPassword, job.json};
    return ReportProgramRun(
        command, saying,
        ProgramFile(job, loaded.record, *fileAccess, wire ? &wire->Recorder() : nullptr),
        {{QStringLiteral("file"), QFileInfo(job.file).absoluteFilePath()}});
}

}  // namespace

DE4_COMMAND(program, "program",
            QT_TRANSLATE_NOOP("Words",
                              "запрограмувати радіостанцію файлом .dat, спершу зберігши її вміст, "
                              "а потім перевіривши (--port)"),
            RunProgram);

}  // namespace de4::tool
