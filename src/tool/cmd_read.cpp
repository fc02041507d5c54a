// de4tool read: the read-out of "ЗЧИТУВАННЯ РПЗУ", saved to a .dat file.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

#include "commands/Commands.h"
#include "commands/LinkMessages.h"
#include "commands/StationJobs.h"
#include "files/ParamFile.h"
#include "journal/LinkOutcome.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/Labels.h"
#include "tool/ToolJournal.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// What a read-out is asked to do, once the command line has been taken apart.
struct ReadJob {
    QString device;  // as given
    QString output;  // as given
    QString label;
    Band band = Band::VHF;
    bool json = false;
    TraceRequest trace;
};

// Prints a failure to save the file, in --json or as a line on standard error.
void ReportSaveFailure(const QString& command, const ReadJob& job, const FileResult& written) {
    if (job.json) {
        QJsonObject o =
            FailureJson(command, FileFailureKind(written.failure), Utf8Text(written.Message()));
        o.insert(QStringLiteral("file"), job.output);
        PrintJson(o);
    } else {
        PrintFileFailure(command, job.output, written.Message());
    }
}

// What the read-out came to, in --json or as a line on standard error (the link has said
// its messages); the exit status.
int ReportRead(const QString& command, const ReadJob& job, const QString& file,
               const ReadOutcome& read) {
    if (!read.Succeeded()) {
        if (job.json) {
            PrintJson(FailureJson(command, journal::OutcomeText(journal::OutcomeOf(read.result)),
                                  Utf8Text(FailureMessage(read.result))));
        }
        return ExitStatusOf(read.result);
    }
    if (!read.saved.Succeeded()) {
        ReportSaveFailure(command, job, read.saved);
        return kExitFailure;
    }
    if (job.json) {
        const TParamImage& image = *read.received;
        QJsonObject o = SuccessJson(command);
        o.insert(QStringLiteral("file"), file);
        if (!job.label.isEmpty()) {
            o.insert(QStringLiteral("label"), job.label);
        }
        InsertImage(o, image, true);  // the sheet beside it shows the password
        o.insert(QStringLiteral("sheet"), SheetJson({image, BandByte(job.band)}, true));
        PrintJson(o);
    }
    return kExitOk;
}

// The read-out with its save (ReadStation, commands/StationJobs.h): the journal's line
// names the file only once it holds what was read. A failed read writes nothing; a new
// file is the user's alone, since it holds the station's password.
int ReadAndSave(const QString& command, const ReadJob& job) {
    const QString file = QFileInfo(job.output).absoluteFilePath();
    ToolJournal toolJournal(job.device);
    const auto files = MakeSystemFileAccess(NewFiles::OwnerOnly);
    const ReadSave save{*files, NativeName(job.output), job.band, NativeName(file)};
    bool traceFailed = false;
    const std::unique_ptr<WireTrace> wire =
        WireTrace::Open(command, job.trace, job.device, traceFailed);
    if (traceFailed) {
        return kExitFailure;
    }
    ReadOutcome read;
    {
        CliLink cli(NativeName(job.device),
                    {job.trace.text, job.trace.secrets, wire ? &wire->Recorder() : nullptr},
                    job.json ? stderr : stdout);
        read = ReadStation(cli.link(), toolJournal.Observer(), {job.label.toStdString(), &save});
        cli.host().ClearStatus();
    }
    return ReportRead(command, job, file, read);
}

int RunRead(const QStringList& args) {
    QTextStream out(stdout);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(
        "Зчитує пам'ять радіостанції так, як це робить \"ЗЧИТУВАННЯ РПЗУ\" в de4prog (0x2A, 0x60 "
        "і\n"
        "блок A, порт відкрито знову, 0x61 і блок B), і зберігає її у ФАЙЛ.dat: образ точно "
        "таким,\n"
        "як його отримано, і байт діапазону. Коли все вдалося, друкує \"РПЗУ зчитано\"; коли "
        "читання\n"
        "не вдалося, друкує повідомлення радіостанції й нічого не пише, тож наявний ФАЙЛ.dat\n"
        "лишається як був. Наявний файл замінюється цілим, ніколи не напівзаписаним, і зберігає\n"
        "свої права; новий може читати лише власник, бо в ньому пароль радіостанції. Рядок\n"
        "журналу називає файл, щойно його збережено. Повідомлення йдуть на стандартний вивід,\n"
        "помилки файлів і траса — на стандартний вивід помилок."));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
    const QCommandLineOption outputOption =
        OutputOption(Words::tr("Файл .dat, який записати."), Words::tr("ФАЙЛ.dat"));
    const QCommandLineOption bandOption =
        BandOption(Words::tr("Діапазон, що зберігається з образом (сам образ його не має): vhf "
                             "(УКХ, типово) або hf (КХ)."));
    const QCommandLineOption labelOption =
        LabelOption(Words::tr("Назва радіостанції в журналі."), QStringLiteral("TEXT"));
    const QCommandLineOption jsonOption =
        JsonOption(Words::tr("Надрукувати один об'єкт JSON на стандартний вивід: аркуш за ключами "
                             "полів і образ (повідомлення йдуть на стандартний вивід помилок)."));
    parser.addOptions(QList<QCommandLineOption>{helpOption, portOption, outputOption, bandOption,
                                                labelOption, jsonOption} +
                      TraceOptions());

    const QString usage = Words::tr(
                              "Використання: %1 --port ПРИСТРІЙ -o ФАЙЛ.dat [--band vhf|hf] "
                              "[--label ТЕКСТ] [--json]\n"
                              "              [--trace] [--trace-file ФАЙЛ] [--trace-secrets]\n"
                              "")
                              .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Link, 0)) {
        return *status;
    }
    const QString device = parser.value(portOption);
    const QString output = parser.value(outputOption);
    if (device.isEmpty()) {
        return UsageError(command, Words::tr("потрібен --port ПРИСТРІЙ"), usage);
    }
    if (output.isEmpty()) {
        return UsageError(command, Words::tr("потрібен -o ФАЙЛ.dat"), usage);
    }
    const std::optional<Band> band = ParseBand(parser.value(bandOption));
    if (!band) {
        return UsageError(
            command, Words::tr("--band — це vhf або hf, а не «%1»").arg(parser.value(bandOption)),
            usage);
    }
    if (const auto status = RefuseLabelOption(command, parser.value(labelOption), usage)) {
        return *status;
    }
    ReadJob job{device, output, parser.value(labelOption), *band, parser.isSet(jsonOption), {}};
    if (const auto refused = ReadTraceRequest(parser, true, job.trace)) {
        return UsageError(command, *refused, usage);
    }
    out.flush();
    if (const auto refused =
            RefuseOutputOverInput(command, usage, WithTraceFile({{"-o", output}}, job.trace),
                                  WithTraceFile({JournalFile()}, job.trace))) {
        return *refused;
    }
    return ReadAndSave(command, job);
}

}  // namespace

DE4_COMMAND(read, "read",
            QT_TRANSLATE_NOOP("Words",
                              "зчитати пам'ять радіостанції у файл .dat (--port, -o, --band)"),
            RunRead);

}  // namespace de4::tool
