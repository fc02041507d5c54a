// de4tool program: "ЧИТАННЯ" of a .dat file followed by "ПРОГРАМУВАННЯ", without the
// window; optionally a backup read before and a verify read after.
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "files/ParamFile.h"
#include "image/Codec.h"
#include "image/ParamImage.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"

namespace de4::tool {
namespace {

// The image programming sends for the file, as the window builds it: a fresh sheet (its
// headings and titles written), the file loaded onto it, the range checks, BuildImage.
TParamImage ImageToSend(const TParamFileRecord& record) {
    TParamSheet sheet;
    sheet.FormCreate();
    sheet.SetBand(LoadRecordIntoSheet(sheet, record));
    sheet.ValidateSettings(1, 10);
    return BuildImage(sheet);
}

QString HexByte(std::uint8_t byte) {
    return QString::asprintf("0x%02X", static_cast<unsigned>(byte));
}

// Prints the fields in which the image read back differs from the one sent; returns
// whether any does.
bool ReportDifferences(QTextStream& out, const TParamImage& sent, const TParamImage& read) {
    std::vector<const TImageField*> differing;
    for (const TImageField& field : kImageLayout) {
        if (sent[field.offset] != read[field.offset]) {
            differing.push_back(&field);
        }
    }
    if (differing.empty()) {
        out << "Verified: the station holds the image sent.\n";
        return false;
    }
    qsizetype width = 0;
    for (const TImageField* f : differing) {
        width = std::max(width, Q(f->name).size());
    }
    out << "Verify failed: " << differing.size()
        << (differing.size() == 1 ? " field differs" : " fields differ") << ":\n";
    out << "  " << QStringLiteral("field").leftJustified(width) << "  sent  read\n";
    for (const TImageField* f : differing) {
        out << "  " << Q(f->name).leftJustified(width) << "  " << HexByte(sent[f->offset]) << "  "
            << HexByte(read[f->offset]) << '\n';
    }
    return true;
}

int RunProgram(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Programs the station with FILE.dat as de4prog does after \"ЧИТАННЯ\" of the file and\n"
        "\"ПРОГРАМУВАННЯ\": the sheet is loaded from the file, range-checked and built into\n"
        "the image, which goes out after 0x2A and 0xE8 with the window's pauses. It prints\n"
        "the window's messages on standard output and succeeds only when \"Програмування\n"
        "завершено\" is reached. File failures and the trace go to standard error.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
    const QCommandLineOption verifyOption(
        QStringLiteral("verify"),
        QStringLiteral("After programming, read the station back and list every field that "
                       "differs from what was sent (exit status 3 if any does)."));
    const QCommandLineOption backupOption(
        QStringLiteral("backup"),
        QStringLiteral("Before programming, read the station and save what it held to this "
                       "file; when that read fails, nothing is programmed."),
        QStringLiteral("FILE.dat"));
    const QCommandLineOption bandOption = BandOption(
        QStringLiteral("The band saved in the backup file: vhf (УКХ, the default) or hf (КХ)."));
    const QCommandLineOption traceOption = TraceOption();
    parser.addOptions(
        {helpOption, portOption, verifyOption, backupOption, bandOption, traceOption});
    parser.addPositionalArgument(QStringLiteral("FILE.dat"),
                                 QStringLiteral("The parameter file to program."));

    const QString usage = QStringLiteral(
                              "Usage: %1 FILE.dat --port DEVICE [--verify] [--backup FILE.dat "
                              "[--band vhf|hf]] [--trace]\n")
                              .arg(command);
    if (const auto status = ParseCommandLine(parser, args, helpOption, usage, true, 1)) {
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
    if (parser.isSet(bandOption) && backup.isEmpty()) {
        return UsageError(command, QStringLiteral("--band goes with --backup"), usage);
    }
    out.flush();

    const auto fileAccess = MakeSystemFileAccess();
    TParamFileRecord record;
    const FileResult loaded =
        ReadParamFile(*fileAccess, QFile::encodeName(files.front()).toStdString(), record);
    if (!loaded.ok()) {
        err << command << ": " << files.front() << ": " << Q(loaded.Message()) << ".\n";
        return kExitFailure;
    }
    const TParamImage image = ImageToSend(record);

    CliLink cli(QFile::encodeName(device).toStdString(), parser.isSet(traceOption));
    TLink& link = cli.link();

    if (!backup.isEmpty()) {
        TParamImage held;
        if (!link.ReadImage(held)) {
            cli.host().ClearStatus();
            err << command
                << ": the station could not be read for the backup; nothing was "
                   "programmed.\n";
            return kExitFailure;
        }
        TParamFileRecord saved;
        saved.SetImage(held);
        saved.SetBandByte(BandByte(*band));
        const FileResult written =
            WriteParamFile(*fileAccess, QFile::encodeName(backup).toStdString(), saved);
        if (!written.ok()) {
            cli.host().ClearStatus();
            err << command << ": " << backup << ": " << Q(written.Message())
                << ". Nothing was programmed.\n";
            return kExitFailure;
        }
    }

    if (!link.ProgramImage(image)) {
        return kExitFailure;  // the link has said why
    }

    if (parser.isSet(verifyOption)) {
        TParamImage read;
        if (!link.ReadImage(read)) {
            cli.host().ClearStatus();
            err << command << ": verify: the station could not be read back.\n";
            return kExitFailure;
        }
        cli.host().ClearStatus();
        if (ReportDifferences(out, image, read)) {
            return kExitMismatch;
        }
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(program, "program", "program a station with a .dat file (--port; --verify, --backup)",
            RunProgram);

}  // namespace de4::tool
