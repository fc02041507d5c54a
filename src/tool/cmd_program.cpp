// de4tool program: "ЧИТАННЯ" of a .dat file followed by "ПРОГРАМУВАННЯ", without the
// window; by default with a backup read before and a verify read after, each exchange
// journalled.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "image/ParamImage.h"
#include "journal/RecordedExchanges.h"
#include "platform/System.h"
#include "text/Hex.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/Labels.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

// Prints the fields in which the image read back differs from the one sent; returns
// whether any does.
bool ReportDifferences(QTextStream& out, const TParamImage& sent, const TParamImage& read) {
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
        table.Add({Q(f->name), Q(HexByte(sent[f->offset])), Q(HexByte(read[f->offset]))});
    }
    table.Print(out);
    return true;
}

// The fields of the sheet that differ between what was sent and what came back.
void ReportSheetDifferences(QTextStream& out, const RecordComparison& diff) {
    if (diff.fields.empty()) {
        return;
    }
    out << "On the sheet:\n";
    TextTable table(QStringLiteral("  "));
    table.Add({QStringLiteral("field"), QStringLiteral("sent"), QStringLiteral("read")});
    for (const FieldChange& c : diff.fields) {
        table.Add({Q(SheetFieldTitle(*c.field)), Q(ShownValue(*c.field, c.before, false)),
                   Q(ShownValue(*c.field, c.after, false))});
    }
    table.Print(out);
}

QJsonObject ImageJson(const TParamImage& image) {
    QJsonObject o;
    InsertImage(o, image);
    return o;
}

QJsonArray DifferencesJson(const RecordComparison& diff) {
    QJsonArray list;
    for (const FieldChange& c : diff.fields) {
        list.append(QJsonObject{{QStringLiteral("key"), Q(c.field->key)},
                                {QStringLiteral("title"), Q(SheetFieldTitle(*c.field))},
                                {QStringLiteral("sent"), FieldJson(*c.field, c.before, false)},
                                {QStringLiteral("read"), FieldJson(*c.field, c.after, false)}});
    }
    for (const ByteChange& c : diff.bytes) {
        list.append(QJsonObject{{QStringLiteral("field"), Q(c.field->name)},
                                {QStringLiteral("offset"), c.field->offset},
                                {QStringLiteral("sent"), c.before},
                                {QStringLiteral("read"), c.after}});
    }
    return list;
}

int RunProgram(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Programs the station with FILE.dat as de4prog does after \"ЧИТАННЯ\" of the file and\n"
        "\"ПРОГРАМУВАННЯ\": the sheet is loaded from the file, range-checked and built into\n"
        "the image, which goes out after 0x2A and 0xE8 with the window's pauses.\n"
        "First it reads the station and keeps what it held in the backups folder beside the\n"
        "journal (a station that cannot be read is not programmed unless --force); after\n"
        "programming it reads the station back and lists every field that differs from what\n"
        "was sent. Each exchange is recorded in the journal (de4tool journal).\n"
        "It prints the window's messages on standard output and succeeds only when\n"
        "\"Програмування завершено\" is reached and the station holds what was sent. File\n"
        "failures and the trace go to standard error. Each failure of the link has an exit\n"
        "status of its own (below).");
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
    const QCommandLineOption forceOption(
        QStringLiteral("force"),
        QStringLiteral("Program even a station that could not be read first."));
    const QCommandLineOption labelOption(
        QStringLiteral("label"),
        QStringLiteral("The station's name in the journal and in the backup's file name."),
        QStringLiteral("TEXT"));
    const QCommandLineOption bandOption = BandOption(
        QStringLiteral("The band saved in the backup: vhf (УКХ, the default) or hf (КХ)."));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object on standard output (the messages go to standard "
                       "error)."));
    const QCommandLineOption traceOption = TraceOption();
    parser.addOptions({helpOption, portOption, verifyOption, noVerifyOption, backupOption,
                       noBackupOption, forceOption, labelOption, bandOption, jsonOption,
                       traceOption});
    parser.addPositionalArgument(QStringLiteral("FILE.dat"),
                                 QStringLiteral("The parameter file to program."));

    const QString usage = QStringLiteral(
                              "Usage: %1 FILE.dat --port DEVICE [--label TEXT] [--no-verify] "
                              "[--no-backup | --backup FILE.dat] [--band vhf|hf] [--force] "
                              "[--json] [--trace]\n")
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
    const bool json = parser.isSet(jsonOption);
    out.flush();

    const auto fileAccess = MakeSystemFileAccess();
    TParamFileRecord record;
    const FileResult loaded = ReadParamFile(*fileAccess, NativeName(files.front()), record);
    if (!loaded.Succeeded()) {
        if (json) {
            QJsonObject o =
                FailureJson(command, FileFailureKind(loaded.failure), Q(loaded.Message()));
            o.insert(QStringLiteral("file"), files.front());
            PrintJson(o);
        } else {
            PrintFileFailure(command, files.front(), loaded.Message());
        }
        return kExitFailure;
    }
    // The sheet the window shows after "ЧИТАННЯ" of the file, programmed as it does.
    ParamSheet sheet;
    ShowRecordOnSheet(sheet, record);
    const TParamImage image = CheckedImage(sheet);

    CliLink cli(NativeName(device), parser.isSet(traceOption), json ? stderr : stdout);
    ToolJournal toolJournal(device);
    journal::Recorder recorder{cli.link(), cli.recording(), toolJournal.Journal(),
                               toolJournal.Context()};

    journal::SafeProgramOptions options;
    options.readFirst = readFirst;
    options.verify = !parser.isSet(noVerifyOption);
    options.force = parser.isSet(forceOption);
    options.label = parser.value(labelOption);
    options.file = QFileInfo(files.front()).absoluteFilePath();
    options.backupsFolder = toolJournal.BackupsFolder();
    options.backupBand = BandByte(*band);
    if (!backup.isEmpty()) {
        options.saveExtraBackup = [&](const TParamFileRecord& held) -> QString {
            const FileResult written = SaveRecord(*fileAccess, NativeName(backup), held);
            return written.Succeeded() ? QString() : backup + ": " + Q(written.Message());
        };
    }

    const journal::SafeProgramResult result = journal::ProgramSafely(recorder, image, options);
    cli.host().ClearStatus();

    using End = journal::SafeProgramResult::End;
    QString failure;  // the kind, for --json
    QString message;
    QString note;  // what the tool says about it, on standard error
    if (result.before && !result.before->ok) {
        failure = result.before->entry.outcome;
        message = result.before->entry.message;
        if (result.before->BadChecksums()) {
            note = QStringLiteral(
                       "the station answered, but the checksums of its memory are "
                       "wrong (a memory never written reads so); what it sent is kept "
                       "in %1")
                       .arg(result.backupPath.isEmpty() ? QStringLiteral("no backup")
                                                        : result.backupPath);
        } else {
            note = QStringLiteral("the station could not be read first");
        }
        note += result.end == End::ReadFirstFailed
                    ? QStringLiteral(". Nothing was programmed; --force programs it all the same.")
                    : QStringLiteral("; --force: programming it all the same.");
    }
    switch (result.end) {
        case End::Done:
            break;
        case End::ReadFirstFailed:
            break;
        case End::BackupFailed:
            failure = QStringLiteral("backup-failed");
            message = result.backupError;
            note = result.backupError + QStringLiteral(". Nothing was programmed.");
            break;
        case End::ProgramFailed:
        case End::VerifyReadFailed: {
            const journal::Entry* line =
                result.end == End::VerifyReadFailed ? &result.after->entry : nullptr;
            failure = line ? line->outcome : journal::LinkFailureKind(*result.link.failure);
            message = line ? line->message : Q(FailureMessage(result.link));
            if (result.end == End::VerifyReadFailed) {
                note = QStringLiteral("verify: the station could not be read back.");
            }
            break;
        }
        case End::VerifyDiffers:
            failure = QStringLiteral("verify-differs");
            message = QStringLiteral("the station holds other values than were sent");
            break;
    }
    if (!note.isEmpty()) {
        err << command << ": " << note << '\n';
    }

    if (json) {
        QJsonObject o =
            result.end == End::Done ? SuccessJson(command) : FailureJson(command, failure, message);
        o.insert(QStringLiteral("file"), options.file);
        if (!options.label.isEmpty()) {
            o.insert(QStringLiteral("label"), options.label);
        }
        if (result.before && result.before->received) {
            QJsonObject before = ImageJson(*result.before->received);
            before.insert(QStringLiteral("sheet"),
                          SheetJson({*result.before->received, std::nullopt}, false));
            o.insert(QStringLiteral("before"), before);
        }
        if (!result.backupPath.isEmpty()) {
            o.insert(QStringLiteral("backup"), result.backupPath);
        }
        o.insert(QStringLiteral("sent"), ImageJson(image));
        o.insert(QStringLiteral("programmed"), result.end == End::Done ||
                                                   result.end == End::VerifyReadFailed ||
                                                   result.end == End::VerifyDiffers);
        if (result.after && result.after->received) {
            o.insert(
                QStringLiteral("verify"),
                QJsonObject{{QStringLiteral("matches"), result.differences.Identical()},
                            {QStringLiteral("read"), ImageJson(*result.after->received)},
                            {QStringLiteral("differences"), DifferencesJson(result.differences)}});
        }
        PrintJson(o);
    } else {
        if (!result.backupPath.isEmpty() && result.end != End::ReadFirstFailed) {
            out << "What the station held is kept in " << result.backupPath << '\n';
        }
        if (result.after && result.after->ok) {
            if (ReportDifferences(out, image, *result.after->received)) {
                ReportSheetDifferences(out, result.differences);
            }
        }
    }

    switch (result.end) {
        case End::Done:
            return kExitOk;
        case End::VerifyDiffers:
            return kExitMismatch;
        case End::ReadFirstFailed:
        case End::ProgramFailed:
        case End::VerifyReadFailed:
            // The status of the exchange that failed (each of these ends carries one).
            return result.link.Succeeded() ? kExitFailure : ExitStatusOf(result.link);
        case End::BackupFailed:
            break;
    }
    return kExitFailure;
}

}  // namespace

DE4_COMMAND(program, "program",
            "program a station with a .dat file, backed up first and verified after (--port)",
            RunProgram);

}  // namespace de4::tool
