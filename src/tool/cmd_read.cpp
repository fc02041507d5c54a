// de4tool read: the read-out of "ЗЧИТУВАННЯ РПЗУ", saved to a .dat file.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>

#include "commands/Commands.h"
#include "files/ParamFile.h"
#include "journal/RecordedExchanges.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/Labels.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

int RunRead(const QStringList& args) {
    QTextStream out(stdout);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Reads the station's memory as de4prog's \"ЗЧИТУВАННЯ РПЗУ\" does (0x2A, 0x60 and\n"
        "block A, the port reopened, 0x61 and block B) and saves it to FILE.dat: the image\n"
        "exactly as received and the band byte. On success it prints \"РПЗУ зчитано\"; when\n"
        "the read fails it prints the station's message and writes nothing, so an existing\n"
        "FILE.dat stays as it was. An existing file is replaced whole, never half written.\n"
        "Messages go to standard output, file failures and the trace to standard error.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The .dat file to write."),
                                          QStringLiteral("FILE.dat"));
    const QCommandLineOption bandOption =
        BandOption(QStringLiteral("The band saved with the image (the image itself has none): "
                                  "vhf (УКХ, the default) or hf (КХ)."));
    const QCommandLineOption labelOption(QStringLiteral("label"),
                                         QStringLiteral("The station's name in the journal."),
                                         QStringLiteral("TEXT"));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object on standard output: the sheet by field key and "
                       "the image (the messages go to standard error)."));
    const QCommandLineOption traceOption = TraceOption();
    parser.addOptions(
        {helpOption, portOption, outputOption, bandOption, labelOption, jsonOption, traceOption});

    const QString usage = QStringLiteral(
                              "Usage: %1 --port DEVICE -o FILE.dat [--band vhf|hf] [--label TEXT] "
                              "[--json] [--trace]\n")
                              .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Link, 0)) {
        return *status;
    }
    const QString device = parser.value(portOption);
    const QString output = parser.value(outputOption);
    if (device.isEmpty()) {
        return UsageError(command, QStringLiteral("--port DEVICE is needed"), usage);
    }
    if (output.isEmpty()) {
        return UsageError(command, QStringLiteral("-o FILE.dat is needed"), usage);
    }
    const std::optional<Band> band = ParseBand(parser.value(bandOption));
    if (!band) {
        return UsageError(
            command, QStringLiteral("--band is vhf or hf, not '%1'").arg(parser.value(bandOption)),
            usage);
    }
    if (const auto status = RefuseLabelOption(command, parser.value(labelOption), usage)) {
        return *status;
    }
    out.flush();

    const bool json = parser.isSet(jsonOption);
    const QString file = QFileInfo(output).absoluteFilePath();
    TParamImage image;
    {
        CliLink cli(NativeName(device), parser.isSet(traceOption), json ? stderr : stdout);
        ToolJournal toolJournal(device);
        journal::Recorder recorder{cli.link(), cli.recording(), toolJournal.Journal(),
                                   toolJournal.Context()};
        const journal::ReadOutcome read = journal::ReadRecorded(recorder, journal::Exchange::Read,
                                                                parser.value(labelOption), file);
        toolJournal.Append(read.entry);
        if (!read.ok) {
            if (json) {
                cli.host().ClearStatus();
                PrintJson(FailureJson(command, read.entry.outcome, read.entry.message));
            }
            return ExitStatusOf(read.result);  // the link has said why
        }
        image = *read.received;
    }
    const TParamFileRecord record = RecordOfImage(image, *band);
    const auto files = MakeSystemFileAccess();
    const FileResult written = SaveRecord(*files, NativeName(output), record);
    if (!written.Succeeded()) {
        if (json) {
            QJsonObject o =
                FailureJson(command, FileFailureKind(written.failure), Q(written.Message()));
            o.insert(QStringLiteral("file"), output);
            PrintJson(o);
        } else {
            PrintFileFailure(command, output, written.Message());
        }
        return kExitFailure;
    }
    if (json) {
        QJsonObject o = SuccessJson(command);
        o.insert(QStringLiteral("file"), file);
        if (parser.isSet(labelOption)) {
            o.insert(QStringLiteral("label"), parser.value(labelOption));
        }
        InsertImage(o, image);
        o.insert(QStringLiteral("sheet"), SheetJson({image, record.BandByte()}, true));
        PrintJson(o);
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(read, "read", "read a station's memory into a .dat file (--port, -o, --band)", RunRead);

}  // namespace de4::tool
