// de4tool program: "ЧИТАННЯ" of a .dat file followed by "ПРОГРАМУВАННЯ", without the
// window; by default with a backup read before and a verify read after, each exchange
// journalled.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "commands/RecordCheck.h"
#include "commands/StationJobs.h"
#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "journal/LinkOutcome.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "text/Hex.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/Labels.h"
#include "tool/RecordFindings.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

// A byte of the tables, "**" where it would give the password away.
QString ShownHex(const TParamImage& image, std::size_t offset, bool showPassword) {
    const std::optional<std::uint8_t> byte = ShownByte(image, offset, showPassword);
    return byte ? Utf8Text(HexByte(*byte)) : QStringLiteral("**");
}

// Prints the fields in which the image read back differs from the one sent; returns
// whether any does.
bool ReportDifferences(QTextStream& out, const TParamImage& sent, const TParamImage& read,
                       bool showPassword) {
    std::vector<const ImageField*> differing;
    for (const ImageField& field : kImageLayout) {
        if (sent[field.offset] != read[field.offset]) {
            differing.push_back(&field);
        }
    }
    if (differing.empty()) {
        out << "Verified: the station holds the image sent.\n";
        return false;
    }
    out << "Verify failed: " << differing.size()
        << (differing.size() == 1 ? " field differs" : " fields differ") << ":\n";
    TextTable table(QStringLiteral("  "));
    table.Add({QStringLiteral("field"), QStringLiteral("sent"), QStringLiteral("read")});
    for (const ImageField* f : differing) {
        table.Add({Utf8Text(f->name), ShownHex(sent, f->offset, showPassword),
                   ShownHex(read, f->offset, showPassword)});
    }
    table.Print(out);
    return true;
}

// The fields of the sheet that differ between what was sent and what came back.
void ReportSheetDifferences(QTextStream& out, const RecordComparison& diff, bool showPassword) {
    if (diff.fields.empty()) {
        return;
    }
    out << "On the sheet:\n";
    TextTable table(QStringLiteral("  "));
    table.Add({QStringLiteral("field"), QStringLiteral("sent"), QStringLiteral("read")});
    for (const FieldChange& c : diff.fields) {
        table.Add({Utf8Text(SheetFieldTitle(*c.field)),
                   Utf8Text(ShownValue(*c.field, c.before, showPassword)),
                   Utf8Text(ShownValue(*c.field, c.after, showPassword))});
    }
    table.Print(out);
}

QJsonObject ImageJson(const TParamImage& image, bool showPassword) {
    QJsonObject o;
    InsertImage(o, image, showPassword);
    return o;
}

QJsonArray DifferencesJson(const RecordComparison& diff, const TParamImage& sent,
                           const TParamImage& read, bool showPassword) {
    QJsonArray list;
    for (const FieldChange& c : diff.fields) {
        list.append(
            QJsonObject{{QStringLiteral("key"), Utf8Text(c.field->key)},
                        {QStringLiteral("title"), Utf8Text(SheetFieldTitle(*c.field))},
                        {QStringLiteral("sent"), FieldJson(*c.field, c.before, showPassword)},
                        {QStringLiteral("read"), FieldJson(*c.field, c.after, showPassword)}});
    }
    for (const ByteChange& c : diff.bytes) {
        const std::size_t at = c.field->offset;
        list.append(QJsonObject{{QStringLiteral("field"), Utf8Text(c.field->name)},
                                {QStringLiteral("offset"), c.field->offset},
                                {QStringLiteral("sent"), ShownByteJson(sent, at, showPassword)},
                                {QStringLiteral("read"), ShownByteJson(read, at, showPassword)}});
    }
    return list;
}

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
    bool trace = false;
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
    const QCommandLineOption traceOption = TraceOption();
    parser.addOptions({helpOption, portOption, verifyOption, noVerifyOption, backupOption,
                       noBackupOption, forceOption, labelOption, bandOption, jsonOption,
                       showPasswordOption, traceOption});
    parser.addPositionalArgument(QStringLiteral("FILE.dat"),
                                 QStringLiteral("The parameter file to program."));

    const QString usage = QStringLiteral(
                              "Usage: %1 FILE.dat --port DEVICE [--label TEXT] [--no-verify] "
                              "[--no-backup | --backup FILE.dat] [--band vhf|hf] [--force] "
                              "[--json] [--show-password] [--trace]\n")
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
    std::vector<NamedFile> outputs = {JournalFile()};
    if (!backup.isEmpty()) {
        outputs.push_back({QStringLiteral("--backup"), backup});
    }
    if (const auto refused =
            RefuseOutputOverInput(command, usage, outputs,
                                  {{QStringLiteral("FILE.dat"), files.front()}, JournalFile()})) {
        return refused;
    }
    job = {files.front(), device, backup, parser.value(labelOption), *band, readFirst};
    job.verify = !parser.isSet(noVerifyOption);
    job.force = parser.isSet(forceOption);
    job.json = parser.isSet(jsonOption);
    job.trace = parser.isSet(traceOption);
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

// How a run ended, in the words of --json and of standard error.
struct ProgramEndText {
    QString failure;  // the kind, for --json
    QString message;
    QString note;  // what the tool says about it, on standard error
};

// The kind --json gives a failed exchange, and its message.
void SayLinkFailure(const LinkResult& result, ProgramEndText& end) {
    end.failure = journal::OutcomeText(journal::OutcomeOf(result));
    end.message = Utf8Text(FailureMessage(result));
}

// A backup's name as the user reads it: in the system's own way of writing paths.
QString ShownPath(const std::string& native) {
    return QDir::toNativeSeparators(NameText(native));
}

// Why the station could not be read first, and whether the run went on.
QString ReadFirstNote(const ProgramOutcome& outcome) {
    QString note = QStringLiteral("the station could not be read first");
    if (outcome.before->BadChecksums()) {
        note = QStringLiteral(
                   "the station answered, but the checksums of its memory are wrong (a memory "
                   "never written reads so); what it sent is kept in %1")
                   .arg(outcome.backup.path.empty() ? QStringLiteral("no backup")
                                                    : ShownPath(outcome.backup.path));
    }
    return note +
           (outcome.end == ProgramEnd::ReadFirstFailed
                ? QStringLiteral(". Nothing was programmed; --force programs it all the same.")
                : QStringLiteral("; --force: programming it all the same."));
}

// What could not keep what the station held, "" when both backups were kept.
QString BackupError(const ProgramJob& job, const ProgramOutcome& outcome) {
    if (!outcome.backup.Succeeded()) {
        return Utf8Text(outcome.backup.error);
    }
    if (!outcome.extraBackup.Succeeded()) {
        return job.backup + ": " + Utf8Text(outcome.extraBackup.Message());
    }
    return {};
}

ProgramEndText EndOf(const ProgramJob& job, const ProgramOutcome& outcome) {
    ProgramEndText end;
    if (outcome.before && !outcome.before->Succeeded()) {
        SayLinkFailure(outcome.before->result, end);
        end.note = ReadFirstNote(outcome);
    }
    switch (outcome.end) {
        case ProgramEnd::Done:
        case ProgramEnd::ReadFirstFailed:
            break;
        case ProgramEnd::BackupFailed:
            end.failure = QStringLiteral("backup-failed");
            end.message = BackupError(job, outcome);
            end.note = end.message + QStringLiteral(". Nothing was programmed.");
            break;
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Withheld:
        case ProgramEnd::Busy:
            SayLinkFailure(outcome.result, end);
            break;
        case ProgramEnd::VerifyReadFailed:
            SayLinkFailure(outcome.result, end);
            end.note = QStringLiteral("verify: the station could not be read back.");
            break;
        case ProgramEnd::VerifyDiffers:
            end.failure = QStringLiteral("verify-differs");
            end.message = QStringLiteral("the station holds other values than were sent");
            break;
    }
    return end;
}

void PrintProgramJson(const QString& command, const ProgramJob& job, const QString& file,
                      const ProgramOutcome& outcome, const ProgramEndText& end) {
    const bool shown = job.showPassword;
    const TParamImage& sent = outcome.image;
    QJsonObject o = outcome.end == ProgramEnd::Done
                        ? SuccessJson(command)
                        : FailureJson(command, end.failure, end.message);
    o.insert(QStringLiteral("file"), file);
    if (!job.label.isEmpty()) {
        o.insert(QStringLiteral("label"), job.label);
    }
    if (outcome.before && outcome.before->received) {
        QJsonObject before = ImageJson(*outcome.before->received, shown);
        before.insert(QStringLiteral("sheet"),
                      SheetJson({*outcome.before->received, std::nullopt}, shown));
        o.insert(QStringLiteral("before"), before);
    }
    if (!outcome.backup.path.empty()) {
        o.insert(QStringLiteral("backup"), ShownPath(outcome.backup.path));
    }
    o.insert(QStringLiteral("sent"), ImageJson(sent, shown));
    o.insert(QStringLiteral("programmed"), outcome.Programmed());
    if (outcome.after && outcome.after->received) {
        const TParamImage& read = *outcome.after->received;
        o.insert(QStringLiteral("verify"),
                 QJsonObject{{QStringLiteral("matches"), outcome.differences.Identical()},
                             {QStringLiteral("read"), ImageJson(read, shown)},
                             {QStringLiteral("differences"),
                              DifferencesJson(outcome.differences, sent, read, shown)}});
    }
    PrintJson(o);
}

void PrintProgramText(const ProgramJob& job, const ProgramOutcome& outcome) {
    QTextStream out(stdout);
    if (!outcome.backup.path.empty() && outcome.end != ProgramEnd::ReadFirstFailed) {
        out << "What the station held is kept in " << ShownPath(outcome.backup.path) << '\n';
    }
    if (outcome.after && outcome.after->Succeeded()) {
        if (ReportDifferences(out, outcome.image, *outcome.after->received, job.showPassword)) {
            ReportSheetDifferences(out, outcome.differences, job.showPassword);
        }
    }
}

int ExitStatusOfRun(const ProgramOutcome& outcome) {
    switch (outcome.end) {
        case ProgramEnd::Done:
            return kExitOk;
        case ProgramEnd::VerifyDiffers:
            return kExitMismatch;
        case ProgramEnd::ReadFirstFailed:
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::VerifyReadFailed:
            // The status of the exchange that failed (each of these ends carries one).
            return outcome.result.Succeeded() ? kExitFailure : ExitStatusOf(outcome.result);
        case ProgramEnd::BackupFailed:
        case ProgramEnd::Withheld:
        case ProgramEnd::Busy:
            break;
    }
    return kExitFailure;
}

// The sheet the window shows after "ЧИТАННЯ" of the file, programmed as "ПРОГРАМУВАННЯ"
// does, safely unless the command line says otherwise (ProgramSheet,
// commands/StationJobs.h), each exchange journalled.
ProgramOutcome ProgramFile(const ProgramJob& job, const TParamFileRecord& record,
                           FileAccess& files) {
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
    CliLink cli(NativeName(job.device), job.trace, job.json ? stderr : stdout);
    ProgramOutcome outcome = ProgramSheet(cli.link(), toolJournal.Observer(), sheet, options);
    cli.host().ClearStatus();
    return outcome;
}

int ReportProgram(const QString& command, const ProgramJob& job, const ProgramOutcome& outcome) {
    const ProgramEndText end = EndOf(job, outcome);
    if (!end.note.isEmpty()) {
        QTextStream(stderr) << command << ": " << end.note << '\n';
    }
    if (job.json) {
        PrintProgramJson(command, job, QFileInfo(job.file).absoluteFilePath(), outcome, end);
    } else {
        PrintProgramText(job, outcome);
    }
    return ExitStatusOfRun(outcome);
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
    return ReportProgram(command, job, ProgramFile(job, loaded.record, *fileAccess));
}

}  // namespace

DE4_COMMAND(program, "program",
            "program a station with a .dat file, backed up first and verified after (--port)",
            RunProgram);

}  // namespace de4::tool
