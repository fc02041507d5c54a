// de4tool fleet: one base sheet and a plan of stations, each with its own values, programmed
// over one port or several at once (fleet::FleetRun, commands/FleetRun.h), each station
// read and backed up first, verified after, and journalled with its label; or, with
// --dry-run, played against virtual stations of the tool's own.
#include <unistd.h>

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTextStream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "card/CardPdf.h"
#include "commands/FleetRun.h"
#include "csv/FleetPlan.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "journal/FleetHistory.h"
#include "journal/Journal.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "platform/StopRequests.h"
#include "platform/System.h"
#include "platform/WorkerThreads.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/FleetCables.h"
#include "tool/FleetConsole.h"
#include "tool/FleetReport.h"
#include "tool/RecordFindings.h"
#include "tool/SheetTable.h"
#include "tool/ToolJournal.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

struct FleetOptions {
    QString command;
    QString usage;
    QString planPath;
    QStringList ports;  // as given, each once
    QString basePath;   // empty: no --base
    QString report;     // empty: no --report
    std::vector<std::string> unique;
    TraceRequest trace;  // --trace-file: each port's wire
    bool wait = false;
    bool resume = false;
    bool force = false;
    bool dryRun = false;
};

const char* const kDescription =
    "Programs a fleet of stations from a plan: a CSV table with a column \"label\" (each\n"
    "station's name, unique) and any of the field keys (band, squelch, ..., rx_tone_700); an\n"
    "empty cell takes the value of the base sheet (--base, or an empty sheet). The whole plan\n"
    "is checked first, every row through the sheet's cell rules; while any row is wrong no\n"
    "station is touched.\n"
    "Each --port has a worker of its own, and each worker takes the next row of the plan that\n"
    "no port has taken: at a prompt that waits for Enter (s skips the station, q ends the\n"
    "run; with several ports the prompt names the port), or with --wait once a station on\n"
    "its cable answers 0x2A. The station is read and what it held kept in the backups\n"
    "folder, programmed, read back and compared, and each exchange journalled with the\n"
    "label and the port's device. A station that holds exactly what this run or the journal\n"
    "verified into another label is that station presented again: the run asks (with --wait\n"
    "it passes the station over, and the row waits for another) unless --force. A port that\n"
    "does not open, or whose device goes away during the exchanges, gives its row back for\n"
    "another port; with --wait a device that is not there is waited for, and one that is\n"
    "there and does not open leaves the run.\n"
    "Ctrl-C or SIGTERM stops the run: no new station is taken, a station read but not yet\n"
    "written is left as it was, one being written is read back; --resume then does the rest.\n"
    "A table of every row's result, the counts and the run's times end the run; it succeeds\n"
    "only when every row was done.";

// Fills `o` from the command line; a status to exit with when the run ends here.
std::optional<int> ParseFleet(const QStringList& args, FleetOptions& o) {
    o.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        QStringLiteral("A serial device with a station's cable (/dev/ttyUSB0, com1, a virtual "
                       "station's link); give it once for each port."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption baseOption(
        QStringLiteral("base"),
        QStringLiteral("The sheet whose values the plan's empty cells take."),
        QStringLiteral("FILE.dat"));
    const QCommandLineOption waitOption(
        QStringLiteral("wait"),
        QStringLiteral("Instead of Enter: wait for each station to answer (0x2A about once a "
                       "second), and after it for it to be disconnected."));
    const QCommandLineOption resumeOption(
        QStringLiteral("resume"),
        QStringLiteral("Pass over stations whose latest programming in the journal was with "
                       "the same image and was verified."));
    const QCommandLineOption forceOption(
        QStringLiteral("force"),
        QStringLiteral("Program even a station that could not be read first (a memory never "
                       "written answers with wrong checksums), or that holds what another "
                       "label was verified with; and take a --base file that is no parameter "
                       "file as de4prog saves one."));
    const QCommandLineOption dryRunOption(
        QStringLiteral("dry-run"),
        QStringLiteral("Play the whole plan against virtual stations of the tool's own, one "
                       "for each row, holding the base sheet (or an empty one): no port is "
                       "opened and nothing is journalled. Prints each row's changes against "
                       "the base and the time the run is expected to take."));
    const QCommandLineOption uniqueOption(
        QStringLiteral("unique"),
        QStringLiteral("No two rows may have the same value of these field keys "
                       "(password, ok_number, ...), the base's included."),
        QStringLiteral("KEY[,KEY...]"));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        QStringLiteral("Also write the run on paper: a summary page of every row, then the "
                       "card of each station done (see `de4tool card`)."),
        QStringLiteral("FILE.pdf"));
    parser.addOptions({helpOption, portOption, baseOption, waitOption, resumeOption, forceOption,
                       dryRunOption, uniqueOption, reportOption, TraceFileOption(),
                       TraceSecretsOption()});
    parser.addPositionalArgument(QStringLiteral("PLAN.csv"), QStringLiteral("The plan."));
    o.usage =
        Words::tr(
            "Використання: %1 ПЛАН.csv --port ПРИСТРІЙ [--port ПРИСТРІЙ...] [--base ФАЙЛ.dat] "
            "[--wait] [--resume] [--force] [--unique КЛЮЧ] [--report ФАЙЛ.pdf] [--dry-run] "
            "[--trace-file ФАЙЛ.jsonl [--trace-secrets]]\n")
            .arg(o.command);
    CommandLineRules rules{o.usage, StatusHelp::Plain, 1};
    rules.valueRequired = {portOption, baseOption, uniqueOption, reportOption, TraceFileOption()};
    rules.repeatable = {QStringLiteral("port")};
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        return status;
    }
    o.planPath = parser.positionalArguments().value(0);
    o.ports = parser.values(portOption);
    o.basePath = parser.value(baseOption);
    o.report = parser.value(reportOption);
    o.wait = parser.isSet(waitOption);
    o.resume = parser.isSet(resumeOption);
    o.force = parser.isSet(forceOption);
    o.dryRun = parser.isSet(dryRunOption);
    if (const auto refused = ReadTraceRequest(parser, false, o.trace)) {
        return UsageError(o.command, *refused, o.usage);
    }
    for (const QString& key :
         parser.value(uniqueOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        o.unique.push_back(key.trimmed().toStdString());
    }
    return std::nullopt;
}

// What is wrong with a command line that parsed; "" when nothing is.
QString WhyWrong(const FleetOptions& o) {
    if (o.planPath.isEmpty()) {
        return QStringLiteral("no plan given");
    }
    if (o.ports.isEmpty() && !o.dryRun) {
        return QStringLiteral("--port DEVICE is needed");
    }
    if (o.dryRun && !o.report.isEmpty()) {
        return QStringLiteral("--report is for a run that programs stations, not --dry-run");
    }
    if (o.dryRun && !o.trace.file.isEmpty()) {
        return QStringLiteral("--trace-file records a real port's wire, not --dry-run");
    }
    for (const std::string& key : o.unique) {
        if (const std::string problem = csv::UniqueKeyProblem(key); !problem.empty()) {
            return QStringLiteral("--unique: ") + Utf8Text(problem);
        }
    }
    for (qsizetype i = 0; i < o.ports.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            const QString a = Utf8Text(DeviceForArgument(NativeName(o.ports[i])));
            const QString b = Utf8Text(DeviceForArgument(NativeName(o.ports[j])));
            if (a == b || SameFile(o.ports[i], o.ports[j])) {
                return QStringLiteral("the port %1 is given twice (as %2 and %1)")
                    .arg(o.ports[i], o.ports[j]);
            }
        }
    }
    return {};
}

// What a station whose memory no base gives holds in a dry run: an empty sheet's image.
TParamImage EmptySheetImage() {
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    return csv::RecordOf(sheet).Image();
}

struct Plan {
    std::vector<fleet::PlanRow> rows;
    std::optional<TParamFileRecord> base;
};

// Reads the base and the plan and checks every row; prints what is wrong. A status to
// exit with when the run cannot go on.
std::optional<int> LoadPlan(const FleetOptions& o, Plan& plan) {
    QTextStream err(stderr);
    const auto fileAccess = MakeSystemFileAccess();
    if (!o.basePath.isEmpty()) {
        plan.base.emplace();
        if (const auto status =
                LoadSheetFile(o.command, *fileAccess, o.basePath, o.force, *plan.base)) {
            return status;
        }
    }
    csv::Table table;
    QString error;
    if (!ReadSheetTable(*fileAccess, o.planPath, table, error)) {
        PrintFileFailure(o.command, o.planPath, error.toStdString());
        return kExitFailure;
    }
    NoteEncoding(o.command, o.planPath, table);
    std::vector<csv::CellError> errors;
    plan.rows = csv::CheckPlan(table, plan.base ? &*plan.base : nullptr, o.unique, errors);
    if (!errors.empty()) {
        for (const csv::CellError& e : errors) {
            err << o.command << ": " << o.planPath << ": " << Utf8Text(csv::ErrorText(e)) << '\n';
        }
        err << o.command << ": the plan is not right; no station was touched.\n";
        return kExitFailure;
    }
    return std::nullopt;
}

// The wire trace of the port `index` (from 0): the file --trace-file names when the run
// has one port; with several, each port's trace beside it with the port's number before
// the extension ("fleet.jsonl": "fleet-1.jsonl", "fleet-2.jsonl", ...).
QString TraceFileOfPort(const FleetOptions& o, std::size_t index) {
    if (o.ports.size() <= 1) {
        return o.trace.file;
    }
    const QString number = QString::number(index + 1);
    const qsizetype slash = std::max(o.trace.file.lastIndexOf(QLatin1Char('/')),
                                     o.trace.file.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = o.trace.file.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1) {  // no extension, or a name that starts with its only dot
        return o.trace.file + QLatin1Char('-') + number;
    }
    return o.trace.file.left(dot) + QLatin1Char('-') + number + o.trace.file.mid(dot);
}

// The journal, the report and the traces must not be written into the plan or the base (DE4_JOURNAL
// naming one of them, or a link to it), nor the report into the journal.
std::optional<int> RefuseOutputsOverInputs(const FleetOptions& o, const QString& journal) {
    for (const QString& input : {o.planPath, o.basePath}) {
        if (!input.isEmpty() && SameFile(journal, input)) {
            PrintFileFailure(o.command, input,
                             "is the journal (" + NativeName(journal) +
                                 "), which the run would write into; no station was touched");
            return kExitFailure;
        }
    }
    std::vector<NamedFile> outputs;
    if (!o.report.isEmpty()) {
        outputs.push_back({QStringLiteral("--report"), o.report});
    }
    for (std::size_t i = 0; !o.trace.file.isEmpty() && i < std::size_t(o.ports.size()); ++i) {
        outputs.push_back({QStringLiteral("--trace-file"), TraceFileOfPort(o, i)});
    }
    if (outputs.empty()) {
        return std::nullopt;
    }
    return RefuseOutputOverInput(o.command, o.usage, outputs,
                                 {{QStringLiteral("the plan"), o.planPath},
                                  {QStringLiteral("--base"), o.basePath},
                                  JournalFile()});
}

// The dry run's account of the plan before it is played: each row's changes against the
// base sheet.
void PrintChanges(const Plan& plan) {
    QTextStream out(stdout);
    const TParamImage base = plan.base ? plan.base->Image() : EmptySheetImage();
    out << "Each row against " << (plan.base ? "the base sheet" : "an empty sheet") << ":\n";
    for (std::size_t i = 0; i < plan.rows.size(); ++i) {
        const RecordComparison changes =
            CompareRecords({base, std::nullopt}, {plan.rows[i].image, std::nullopt});
        out << QStringLiteral("  [%1/%2] %3 (line %4): ")
                   .arg(i + 1)
                   .arg(plan.rows.size())
                   .arg(Utf8Text(plan.rows[i].label))
                   .arg(plan.rows[i].line)
            << (changes.Identical() ? QStringLiteral("no change") : Utf8Text(ChangeList(changes)))
            << '\n';
    }
    out << '\n';
    out.flush();
}

}  // namespace

// ---- The run. ----

namespace {

// The ports, their records and the history of labels, made for one run.
struct Bench {
    std::vector<std::unique_ptr<WireTrace>> traces;  // outlive the cables that record in them
    std::vector<std::unique_ptr<fleet::Cable>> cables;
    std::vector<std::unique_ptr<ExchangeObserver>> records;
    std::vector<fleet::PortSetup> ports;
    QStringList names;
    // This run's journal lines, kept for the report (told under the run's record lock).
    std::vector<journal::Entry> lines;
};

// False, said on standard error, when a trace file cannot be made; no port is used then.
bool SetUpPorts(const FleetOptions& o, const Plan& plan, ToolJournal& journal, Bench& bench) {
    const std::size_t count = o.dryRun ? std::max<std::size_t>(1, o.ports.size())
                                       : static_cast<std::size_t>(o.ports.size());
    const TParamImage memory = plan.base ? plan.base->Image() : EmptySheetImage();
    for (std::size_t i = 0; i < count; ++i) {
        const QString given = o.ports.value(static_cast<qsizetype>(i));
        if (o.dryRun) {
            bench.names << (given.isEmpty() ? QStringLiteral("virtual station") : given);
            bench.cables.push_back(std::make_unique<DryCable>(memory));
            bench.records.push_back(std::make_unique<DryRecord>());
            bench.ports.push_back({bench.names.back().toStdString(), "com1", "virtual station",
                                   bench.cables.back().get(), bench.records.back().get()});
            continue;
        }
        bench.names << given;
        const PortOfDevice names = PortNames(NativeName(given));
        std::unique_ptr<fleet::Cable> cable = std::make_unique<fleet::DeviceCable>(
            SystemDevices(), names.portName, DeviceForArgument(NativeName(given)));
        if (!o.trace.file.isEmpty()) {
            TraceRequest request = o.trace;
            request.file = TraceFileOfPort(o, i);
            bool failed = false;
            bench.traces.push_back(WireTrace::Open(o.command, request, given, failed));
            if (failed) {
                return false;
            }
            cable =
                std::make_unique<TracedCable>(std::move(cable), bench.traces.back()->Recorder());
        }
        bench.cables.push_back(std::move(cable));
        std::unique_ptr<journal::JournalObserver> record = journal.ObserverFor(given);
        record->lineDone = [&bench](const journal::Entry& e) {
            journal::Entry kept = e;
            if (kept.image) {
                kept.recordedSha256 = journal::ImageSha256(*kept.image);  // as it is journalled
            }
            bench.lines.push_back(kept);
        };
        bench.ports.push_back({NativeName(given), names.portName, names.caption,
                               bench.cables.back().get(), record.get()});
        bench.records.push_back(std::move(record));
    }
    return true;
}

// What the journal shows of the labels so far; the journal's lines themselves, for the
// report.
LabelHistory HistoryOf(const FleetOptions& o, const QString& path,
                       std::vector<journal::Entry>& earlier) {
    journal::FleetHistory read = journal::ReadFleetHistory(path);
    if (!read.error.isEmpty()) {
        PrintFileFailure(o.command, path,
                         "could not be read (" + read.error.toStdString() +
                             "): no station counts as done before, and none is known again");
    }
    earlier = std::move(read.lines);
    return std::move(read.labels);
}

fleet::Arrival ArrivalOf(const FleetOptions& o) {
    return o.dryRun ? fleet::Arrival::Ready
           : o.wait ? fleet::Arrival::Wait
                    : fleet::Arrival::Prompt;
}

// The report's PDF, written whole or not at all; false (said on standard error) when it
// could not be.
bool WriteReport(const FleetOptions& o, const FleetReportFacts& facts) {
    const card::RenderedPdf pdf = card::RenderPdf(FleetReportDocument(facts));
    const auto files = MakeSystemFileAccess();
    const FileResult written = files->ReplaceContent(
        NativeName(o.report),
        std::span(reinterpret_cast<const std::uint8_t*>(pdf.bytes.constData()),
                  static_cast<std::size_t>(pdf.bytes.size())));
    if (!written.Succeeded()) {
        PrintFileFailure(o.command, o.report, written.Message() + "; no report was written");
        return false;
    }
    QTextStream(stdout) << "Report written to " << o.report << " (" << pdf.pages
                        << (pdf.pages == 1 ? " page).\n" : " pages).\n");
    return true;
}

int RunPlan(const FleetOptions& o, const Plan& plan) {
    ToolJournal journal(o.ports.value(0));
    if (const auto status = RefuseOutputsOverInputs(o, journal.Path())) {
        return *status;
    }
    FleetReportFacts facts;
    LabelHistory history = HistoryOf(o, journal.Path(), facts.earlier);
    Bench bench;
    if (!SetUpPorts(o, plan, journal, bench)) {
        return kExitFailure;
    }
    FleetConsole console(plan.rows, bench.names, ArrivalOf(o), ::isatty(1) == 1, o.dryRun);
    fleet::FleetRun run(plan.rows, bench.ports,
                        {ArrivalOf(o), o.resume, o.force,
                         NativeName(QFileInfo(o.planPath).absoluteFilePath()), StartQtThread},
                        std::move(history), console);
    facts.started = QDateTime::currentDateTime();
    fleet::RunSummary summary;
    {
        // Taken before the workers start, so that they leave the signals to it.
        StopRequests stops([&console, &run] {
            console.Line(QStringLiteral(
                "Stopping: no new station is taken; the stations under way are finished."));
            run.Stop();
        });
        run.Start();
        summary = run.Wait();
    }
    console.Wipe();
    const int status = PrintFleetSummary(summary, plan.rows, bench.names,
                                         {o.dryRun, static_cast<std::size_t>(bench.names.size())});
    if (o.report.isEmpty()) {
        return status;
    }
    facts.plan = QFileInfo(o.planPath).absoluteFilePath();
    facts.base = o.basePath.isEmpty() ? QString() : QFileInfo(o.basePath).absoluteFilePath();
    facts.ports = bench.names;
    facts.rows = plan.rows;
    facts.summary = summary;
    facts.lines = bench.lines;
    facts.here = journal::CurrentContext();
    facts.ended = QDateTime::currentDateTime();
    return WriteReport(o, facts) ? status : kExitFailure;
}

int RunFleet(const QStringList& args) {
    FleetOptions o;
    if (const auto status = ParseFleet(args, o)) {
        return *status;
    }
    if (const QString wrong = WhyWrong(o); !wrong.isEmpty()) {
        return UsageError(o.command, wrong, o.usage);
    }
    if (!o.report.isEmpty()) {
        if (const QStringList missing = card::MissingFonts(); !missing.isEmpty()) {
            QTextStream(stderr) << o.command << ": the fonts " << missing.join(QStringLiteral(", "))
                                << " of the report are not installed (fonts-urw-base35, "
                                   "fonts-dejavu-core); no station was touched.\n";
            return kExitFailure;
        }
    }
    Plan plan;
    if (const auto status = LoadPlan(o, plan)) {
        return *status;
    }
    if (o.dryRun) {
        PrintChanges(plan);
    }
    return RunPlan(o, plan);
}

// Only a run with a report draws; --help and a wrong command line need no window system.
bool FleetPaints(const QStringList& args) {
    return !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("-h")) &&
           std::any_of(args.begin(), args.end(), [](const QString& a) {
               return a == QLatin1String("--report") || a.startsWith(QLatin1String("--report="));
           });
}

}  // namespace

DE4_PAINTING_COMMAND(
    fleet, "fleet",
    QT_TRANSLATE_NOOP("Words",
                      "запрограмувати радіостанції за планом, через один порт або кілька водночас "
                      "(--port, --base, --wait, --dry-run, --report)"),
    RunFleet, FleetPaints);

}  // namespace de4::tool
