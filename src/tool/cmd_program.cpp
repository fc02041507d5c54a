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

const char* const kProgramDescription = QT_TRANSLATE_NOOP(
    "Words",
    "Програмує радіостанцію файлом ФАЙЛ.dat так, як це робить de4prog після \"ЧИТАННЯ\" файлу й\n"
    "\"ПРОГРАМУВАННЯ\": аркуш завантажується з файлу, перевіряється на діапазони й\n"
    "збирається в образ, який іде після 0x2A і 0xE8 з паузами вікна.\n"
    "Файл, якого de4prog так би не зберіг (не 31 байт завдовжки, байт діапазону ні 1, ні 0,\n"
    "контрольна сума не збігається зі своїм блоком), відхиляється, якщо немає --force.\n"
    "Спершу радіостанцію зчитано, а те, що вона містила, збережено в теці backups поруч із\n"
    "журналом (радіостанцію, яку не вдалося зчитати, не програмують, якщо немає --force);\n"
    "після програмування її зчитано знову й перелічено кожне поле, що різниться від\n"
    "надісланого. Кожен обмін записано в журнал (de4tool journal).\n"
    "Повідомлення вікна друкуються на стандартний вивід; успіх лише тоді, коли досягнуто\n"
    "\"Програмування завершено\" і радіостанція містить надіслане. Помилки файлів і\n"
    "трасування йдуть на стандартний вивід помилок. Кожна помилка лінії має свій код\n"
    "завершення (нижче). Пароль і байти, що його містять або підсумовують, у надрукованому\n"
    "приховано, якщо немає --show-password.");

// The command line of `program`: nothing when the job may go on, else the exit status.
std::optional<int> ParseProgram(const QStringList& args, ProgramJob& job) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(kProgramDescription));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
    const QCommandLineOption verifyOption(
        QStringLiteral("verify"),
        Words::tr("Зчитати радіостанцію знову й порівняти (типово; залишено для сценаріїв)."));
    const QCommandLineOption noVerifyOption(QStringLiteral("no-verify"),
                                            Words::tr("Не зчитувати радіостанцію знову."));
    const QCommandLineOption backupOption(
        QStringLiteral("backup"),
        Words::tr("Також зберегти те, що містила радіостанція, у цей файл; коли це читання чи "
                  "збереження не вдається, нічого не програмується."),
        Words::tr("ФАЙЛ.dat"));
    const QCommandLineOption noBackupOption(
        QStringLiteral("no-backup"),
        Words::tr("Не зчитувати радіостанцію спершу: програмувати її відразу."));
    const QCommandLineOption forceOption = ForceOption(
        Words::tr("Програмувати й радіостанцію, яку не вдалося спершу зчитати, і файл, що не є "
                  "файлом параметрів у тому вигляді, як його зберігає de4prog."));
    const QCommandLineOption labelOption =
        LabelOption(Words::tr("Назва радіостанції в журналі та в назві файлу резервної копії."),
                    Words::tr("ТЕКСТ"));
    const QCommandLineOption bandOption = BandOption(
        Words::tr("Діапазон, що зберігається в резервній копії: vhf (УКХ, типово) або hf (КХ)."));
    const QCommandLineOption jsonOption = JsonOption(
        Words::tr("Надрукувати один об'єкт JSON на стандартний вивід (повідомлення йдуть на "
                  "стандартний вивід помилок)."));
    const QCommandLineOption showPasswordOption =
        ShowPasswordOption(Words::tr("Показати цифри пароля й байти образу, що його містять."));
    parser.addOptions(QList<QCommandLineOption>{helpOption, portOption, verifyOption,
                                                noVerifyOption, backupOption, noBackupOption,
                                                forceOption, labelOption, bandOption, jsonOption,
                                                showPasswordOption} +
                      TraceOptions());
    parser.addPositionalArgument(Words::tr("ФАЙЛ.dat"),
                                 Words::tr("Файл параметрів, яким програмувати."));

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
        return UsageError(command, Words::tr("файл не задано"), usage);
    }
    const QString device = parser.value(portOption);
    if (device.isEmpty()) {
        return UsageError(command, Words::tr("потрібен --port ПРИСТРІЙ"), usage);
    }
    const std::optional<Band> band = ParseBand(parser.value(bandOption));
    if (!band) {
        return UsageError(
            command, Words::tr("--band — це vhf або hf, а не «%1»").arg(parser.value(bandOption)),
            usage);
    }
    const QString backup = parser.value(backupOption);
    const bool readFirst = !parser.isSet(noBackupOption);
    if (!readFirst && (!backup.isEmpty() || parser.isSet(bandOption))) {
        return UsageError(
            command, Words::tr("--no-backup не поєднується ні з --backup, ні з --band"), usage);
    }
    if (parser.isSet(verifyOption) && parser.isSet(noVerifyOption)) {
        return UsageError(command, Words::tr("--verify або --no-verify, не обидва"), usage);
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
                         Words::tr("; --force: його програмують все одно.\n").toStdString());
        return std::nullopt;
    }
    if (job.json) {
        QJsonObject o = FailureJson(command, QStringLiteral("not-a-parameter-file"), faults);
        o.insert(QStringLiteral("file"), job.file);
        o.insert(QStringLiteral("record_faults"), RecordFaultsJson(loaded));
        PrintJson(o);
    } else {
        PrintFileFailure(command, job.file, faults.toStdString(),
                         Words::tr(". Нічого не запрограмовано; --force програмує його все одно.\n")
                             .toStdString());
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
