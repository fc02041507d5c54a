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

// Checks a command line and a plan of station images, then drives fleet::FleetRun with one cable
// and one observer per port. RunFleet goes through ParseFleet, WhyWrong and LoadPlan before
// RunPlan builds a Bench, so a wrong option or a bad plan row ends the run before any port is set
// up. The Bench owns the traces, cables and observers that the run reaches through plain pointers,
// so it has to outlive the run. A dry run takes the same path with DryCable and DryRecord standing
// in for the device and the journal. Once the workers are done, the summary, the collected journal
// lines and the earlier history feed the optional report.
struct FleetOptions {
    QString command;
    // Built during parsing and kept, because errors found after ParseFleet has returned still
    // print it.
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

// Only marked for translation here; ParseFleet passes it to Words::tr at run time. A translation
// looked up in this initialiser would come before main() could install a translator.
const char* const kDescription = QT_TRANSLATE_NOOP(
    "Words",
    "Програмує парк радіостанцій за планом: таблицею CSV зі стовпцем \"label\" (назва кожної\n"
    "радіостанції, неповторна) і будь-якими ключами полів (band, squelch, ..., rx_tone_700);\n"
    "порожня клітинка бере значення базового аркуша (--base або порожній аркуш). Спершу\n"
    "перевіряється весь план, кожен рядок за правилами клітинок аркуша; поки хоч один рядок\n"
    "хибний, жодної радіостанції не зачеплено.\n"
    "Кожен --port має свого виконавця, і кожен виконавець бере наступний рядок плану, якого\n"
    "ще не взяв жоден порт: після запрошення, що чекає на Enter (s пропускає радіостанцію, q\n"
    "закінчує прогін; за кількох портів запрошення називає порт), або з --wait, щойно\n"
    "радіостанція на його кабелі відповість на 0x2A. Радіостанцію зчитано, а те, що вона\n"
    "містила, збережено в теці backups, її запрограмовано, зчитано знову й порівняно, а\n"
    "кожен обмін записано в журнал із міткою та пристроєм порту. Радіостанція, що містить\n"
    "саме те, що цей прогін чи журнал перевірив під іншою міткою, — це та сама радіостанція,\n"
    "подана знову: прогін питає (з --wait пропускає її, а рядок чекає на іншу), якщо немає\n"
    "--force. Порт, що не відкривається або чий пристрій зникає під час обмінів, віддає\n"
    "свій рядок іншому порту; з --wait на відсутній пристрій чекають, а той, що є, але не\n"
    "відкривається, виходить із прогону.\n"
    "Ctrl-C або SIGTERM зупиняє прогін: нової радіостанції не беруть, зчитану, але ще не\n"
    "записану лишають як була, ту, що записується, зчитують знову; --resume потім робить\n"
    "решту. Прогін закінчують таблиця наслідків кожного рядка, підсумки й час прогону; він\n"
    "вдається лише тоді, коли виконано кожен рядок.");

// Fills `o` from the command line; a status to exit with when the run ends here.
std::optional<int> ParseFleet(const QStringList& args, FleetOptions& o) {
    o.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(kDescription));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"),
        Words::tr("Послідовний пристрій із кабелем радіостанції (/dev/ttyUSB0, com1, лінія "
                  "віртуальної радіостанції); задайте його раз для кожного порту."),
        Words::tr("ПРИСТРІЙ"));
    const QCommandLineOption baseOption(
        QStringLiteral("base"), Words::tr("Аркуш, значення якого беруть порожні клітинки плану."),
        Words::tr("ФАЙЛ.dat"));
    const QCommandLineOption waitOption(
        QStringLiteral("wait"),
        Words::tr("Замість Enter: чекати, доки кожна радіостанція відповість (0x2A приблизно раз "
                  "на секунду), а після неї — доки її від'єднають."));
    const QCommandLineOption resumeOption(
        QStringLiteral("resume"), Words::tr("Пропускати радіостанції, останнє програмування яких у "
                                            "журналі було тим самим образом і пройшло перевірку."));
    const QCommandLineOption forceOption(
        QStringLiteral("force"),
        Words::tr("Програмувати й радіостанцію, яку не вдалося спершу зчитати (пам'ять, у яку "
                  "ніколи не записували, відповідає з хибними контрольними сумами), або яка "
                  "містить те, з чим перевірено іншу мітку; і брати файл --base, що не є файлом "
                  "параметрів у тому вигляді, як його зберігає de4prog."));
    const QCommandLineOption dryRunOption(
        QStringLiteral("dry-run"),
        Words::tr(
            "Зіграти весь план проти власних віртуальних радіостанцій програми, по одній на рядок, "
            "із базовим аркушем (або порожнім): жодного порту не відкрито, нічого не записано в "
            "журнал. Друкує зміни кожного рядка проти бази й час, який має зайняти прогін."));
    const QCommandLineOption uniqueOption(
        QStringLiteral("unique"),
        Words::tr("Жодні два рядки не можуть мати однакового значення цих ключів полів (password, "
                  "ok_number, ...), разом із базою."),
        Words::tr("КЛЮЧ[,КЛЮЧ...]"));
    const QCommandLineOption reportOption(
        QStringLiteral("report"),
        Words::tr("Також записати прогін на папері: сторінка підсумку кожного рядка, потім картка "
                  "кожної виконаної радіостанції (див. `de4tool card`)."),
        Words::tr("ФАЙЛ.pdf"));
    parser.addOptions({helpOption, portOption, baseOption, waitOption, resumeOption, forceOption,
                       dryRunOption, uniqueOption, reportOption, TraceFileOption(),
                       TraceSecretsOption()});
    parser.addPositionalArgument(Words::tr("ПЛАН.csv"), Words::tr("План."));
    // The usage text has to be complete before the parse, since the rules below carry it for the
    // errors that parsing reports.
    o.usage =
        Words::tr(
            "Використання: %1 ПЛАН.csv --port ПРИСТРІЙ [--port ПРИСТРІЙ...] [--base ФАЙЛ.dat] "
            "[--wait] [--resume] [--force] [--unique КЛЮЧ] [--report ФАЙЛ.pdf] [--dry-run] "
            "[--trace-file ФАЙЛ.jsonl [--trace-secrets]]\n")
            .arg(o.command);
    CommandLineRules rules{o.usage, StatusHelp::Plain, 1};
    rules.valueRequired = {portOption, baseOption, uniqueOption, reportOption, TraceFileOption()};
    // Only --port is listed as repeatable, and its values are read with values() below. The other
    // options are read with value(), which gives a single string and is empty when the option is
    // absent.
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
    // The trace options are read here and not in WhyWrong because this step needs the parser,
    // which is gone once ParseFleet returns.
    if (const auto refused = ReadTraceRequest(parser, false, o.trace)) {
        return UsageError(o.command, *refused, o.usage);
    }
    // "password, ok_number" becomes the keys "password" and "ok_number". Empty parts are dropped
    // before trimming, so "a,,b" gives two keys, while a part made only of blanks stays as an
    // empty key for WhyWrong to judge. Without --unique the list stays empty.
    for (const QString& key :
         parser.value(uniqueOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        o.unique.push_back(key.trimmed().toStdString());
    }
    return std::nullopt;
}

// What is wrong with a command line that parsed; "" when nothing is.
QString WhyWrong(const FleetOptions& o) {
    // The checks run in order and the first problem found is the only one reported. None of them
    // reads the plan or the base, so a wrong command line is refused before those files are
    // opened.
    if (o.planPath.isEmpty()) {
        return Words::tr("план не задано");
    }
    // A dry run may leave out --port, because SetUpPorts then makes one virtual station by itself.
    if (o.ports.isEmpty() && !o.dryRun) {
        return Words::tr("потрібен --port ПРИСТРІЙ");
    }
    if (o.dryRun && !o.report.isEmpty()) {
        return Words::tr("--report — для прогону, що програмує радіостанції, а не для --dry-run");
    }
    // The dry-run branch of SetUpPorts opens no trace, so accepting the option would leave the
    // user waiting for a file that is never made.
    if (o.dryRun && !o.trace.file.isEmpty()) {
        return Words::tr("--trace-file записує лінію справжнього порту, а не --dry-run");
    }
    for (const std::string& key : o.unique) {
        if (const std::string problem = csv::UniqueKeyProblem(key); !problem.empty()) {
            return Words::tr("--unique: %1").arg(Utf8Text(problem));
        }
    }
    // Each port is compared with the ones before it: for three ports the pairs are (1,0), (2,0)
    // and (2,1). Every port gets a worker of its own, and two workers on one line would mix their
    // exchanges. The resolved device names catch two spellings of one port; SameFile catches
    // different paths that lead to the same file.
    for (qsizetype i = 0; i < o.ports.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j) {
            const QString a = Utf8Text(DeviceForArgument(NativeName(o.ports[i])));
            const QString b = Utf8Text(DeviceForArgument(NativeName(o.ports[j])));
            if (a == b || SameFile(o.ports[i], o.ports[j])) {
                // The two-argument arg() fills both markers in one pass, so a percent sign
                // followed by a digit in a device path is not taken for a marker.
                return Words::tr("порт %1 задано двічі (як %2 і %1)").arg(o.ports[i], o.ports[j]);
            }
        }
    }
    return {};
}

// What a station whose memory no base gives holds in a dry run: an empty sheet's image.
TParamImage EmptySheetImage() {
    // PrintChanges and SetUpPorts both start from this image when there is no base, so the changes
    // listed and the memory of the virtual stations agree.
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    return csv::RecordOf(sheet).Image();
}

struct Plan {
    // Each row carries a finished image next to its label and its line in the plan, so later steps
    // need neither the table nor the base to know what a station should hold.
    std::vector<fleet::PlanRow> rows;
    // Empty when no --base was given; the users of the plan then fall back on EmptySheetImage().
    std::optional<TParamFileRecord> base;
};

// Reads the base and the plan and checks every row; prints what is wrong. A status to
// exit with when the run cannot go on.
std::optional<int> LoadPlan(const FleetOptions& o, Plan& plan) {
    QTextStream err(stderr);
    const auto fileAccess = MakeSystemFileAccess();
    if (!o.basePath.isEmpty()) {
        // The optional must hold a record before it is dereferenced for LoadSheetFile to fill. If
        // loading fails, the status ends the run and the partly filled record is not used.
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
    // Problems are collected into `errors` instead of ending at the first, so one run can show the
    // user several rows to correct. A null base tells CheckPlan that there is no base sheet. The
    // rows are assigned even when there are errors, but the caller then gets a failure status and
    // does not use them.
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
    // The last separator is needed to tell a dot in the file name from one in a directory name: in
    // "logs.d/fleet" the slash is at 6 and the dot at 4, so the name has no extension. Both kinds
    // of slash count.
    const qsizetype slash = std::max(o.trace.file.lastIndexOf(QLatin1Char('/')),
                                     o.trace.file.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = o.trace.file.lastIndexOf(QLatin1Char('.'));
    // lastIndexOf gives -1 when nothing is found, and the comparison covers that too: for "fleet"
    // both are -1, and -1 <= 0 appends the number at the end. For ".jsonl" the dot is at 0, again
    // <= 0, which gives ".jsonl-1".
    if (dot <= slash + 1) {  // no extension, or a name that starts with its only dot
        return o.trace.file + QLatin1Char('-') + number;
    }
    // For "run/fleet.jsonl" and index 1 the slash is at 3 and the dot at 9: left(9) is
    // "run/fleet", then "-2", then mid(9) is ".jsonl".
    return o.trace.file.left(dot) + QLatin1Char('-') + number + o.trace.file.mid(dot);
}

// The journal, the report and the traces must not be written into the plan or the base (DE4_JOURNAL
// naming one of them, or a link to it), nor the report into the journal.
std::optional<int> RefuseOutputsOverInputs(const FleetOptions& o, const QString& journal) {
    // The journal is compared by itself because its path does not come from an option of this
    // command, and this must hold even when neither a report nor a trace is asked for. An absent
    // base is an empty path and is skipped.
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
    // The names compared are the numbered ones that SetUpPorts will open, not the one the user
    // typed. With two ports and --trace-file fleet.csv, a plan called fleet-1.csv clashes although
    // the typed names differ. The loop adds nothing when no trace is wanted.
    for (std::size_t i = 0; !o.trace.file.isEmpty() && i < std::size_t(o.ports.size()); ++i) {
        outputs.push_back({QStringLiteral("--trace-file"), TraceFileOfPort(o, i)});
    }
    if (outputs.empty()) {
        return std::nullopt;
    }
    // The journal is passed among the inputs, so a report or trace aimed at it is refused along
    // with one aimed at the plan or the base.
    return RefuseOutputOverInput(o.command, o.usage, outputs,
                                 {{QStringLiteral("the plan"), o.planPath},
                                  {QStringLiteral("--base"), o.basePath},
                                  JournalFile()});
}

// The dry run's account of the plan before it is played: each row's changes against the
// base sheet.
void PrintChanges(const Plan& plan) {
    QTextStream out(stdout);
    // Every row is compared with this one image, not with the row before it, so the order of the
    // plan has no effect on the changes shown.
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
    // `ports` below holds plain pointers to these cables and to the observers in `records`. They
    // stay valid while the vectors grow, because growth moves the unique_ptrs and not the objects
    // they own. An element must not be removed or replaced while a run uses the bench.
    std::vector<std::unique_ptr<fleet::Cable>> cables;
    std::vector<std::unique_ptr<ExchangeObserver>> records;
    std::vector<fleet::PortSetup> ports;
    QStringList names;
    // This run's journal lines, kept for the report (told under the run's record lock).
    std::vector<journal::Entry> lines;
};

// False, said on standard error, when a trace file cannot be made; no port is used then.
bool SetUpPorts(const FleetOptions& o, const Plan& plan, ToolJournal& journal, Bench& bench) {
    // A dry run without --port still needs one worker, hence the minimum of 1; with three ports
    // given it plays on three virtual stations. A real run has at least one port by now, as
    // WhyWrong has refused an empty list.
    const std::size_t count = o.dryRun ? std::max<std::size_t>(1, o.ports.size())
                                       : static_cast<std::size_t>(o.ports.size());
    const TParamImage memory = plan.base ? plan.base->Image() : EmptySheetImage();
    for (std::size_t i = 0; i < count; ++i) {
        // value() gives an empty string past the end of the list, which is the case for a dry run
        // without ports; the name below then falls back on "virtual station".
        const QString given = o.ports.value(static_cast<qsizetype>(i));
        if (o.dryRun) {
            bench.names << (given.isEmpty() ? QStringLiteral("virtual station") : given);
            // The cable and the observer go into their vectors first, because the port entry takes
            // its pointers from back().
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
            // The request is copied so that the other trace settings carry over, with only the
            // file name changed for this port.
            TraceRequest request = o.trace;
            request.file = TraceFileOfPort(o, i);
            bool failed = false;
            bench.traces.push_back(WireTrace::Open(o.command, request, given, failed));
            // Returning here leaves the bench partly filled. That does no harm, as RunPlan gives
            // up before it creates a FleetRun, and the bench frees what it already owns.
            if (failed) {
                return false;
            }
            // The device cable moves inside the traced one, so from here on the run sees only the
            // wrapper. Its recorder comes from the trace held in bench.traces, which is why that
            // vector is declared before the cables and so destroyed after them.
            cable =
                std::make_unique<TracedCable>(std::move(cable), bench.traces.back()->Recorder());
        }
        bench.cables.push_back(std::move(cable));
        // Kept as a JournalObserver until lineDone is set, because `records` stores the base type.
        // The move at the end of the loop hands over ownership without moving the object, so the
        // pointer given to the port stays good.
        std::unique_ptr<journal::JournalObserver> record = journal.ObserverFor(given);
        // The callback holds a reference to the bench, so the bench must stay in place and alive
        // for as long as an observer may report a line.
        record->lineDone = [&bench](const journal::Entry& e) {
            journal::Entry kept = e;
            // The entry arrives as const, so the hash is put into a copy. An entry without an
            // image keeps its hash field as it came.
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
    // An unreadable history is reported but does not end the run; the labels that were returned
    // are used as they are. The caller has no status to check.
    if (!read.error.isEmpty()) {
        PrintFileFailure(o.command, path,
                         "could not be read (" + read.error.toStdString() +
                             "): no station counts as done before, and none is known again");
    }
    earlier = std::move(read.lines);
    return std::move(read.labels);
}

fleet::Arrival ArrivalOf(const FleetOptions& o) {
    // --dry-run is tested first, so it wins when --wait is given as well. The console and the run
    // both take their mode from here, which keeps the prompts in step with what the workers do.
    return o.dryRun ? fleet::Arrival::Ready
           : o.wait ? fleet::Arrival::Wait
                    : fleet::Arrival::Prompt;
}

// The report's PDF, written whole or not at all; false (said on standard error) when it
// could not be.
bool WriteReport(const FleetOptions& o, const FleetReportFacts& facts) {
    const card::RenderedPdf pdf = card::RenderPdf(FleetReportDocument(facts));
    const auto files = MakeSystemFileAccess();
    // The span only points into pdf.bytes, so `pdf` has to live until the write has returned.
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
    // The journal object is made from the first port given, or from an empty name in a dry run
    // without ports.
    ToolJournal journal(o.ports.value(0));
    // This has to come before SetUpPorts, which opens the trace files: by then a trace named over
    // the plan or the base could no longer be refused in time.
    if (const auto status = RefuseOutputsOverInputs(o, journal.Path())) {
        return *status;
    }
    FleetReportFacts facts;
    // The call fills facts.earlier as well as returning the labels, and moves the lines out
    // instead of copying them. The lines serve only the report; the labels go on to the run.
    LabelHistory history = HistoryOf(o, journal.Path(), facts.earlier);
    Bench bench;
    if (!SetUpPorts(o, plan, journal, bench)) {
        return kExitFailure;
    }
    // The run is given this console, so the console is declared first and is destroyed after it.
    // isatty(1) tells it whether standard output is a terminal.
    FleetConsole console(plan.rows, bench.names, ArrivalOf(o), ::isatty(1) == 1, o.dryRun);
    fleet::FleetRun run(plan.rows, bench.ports,
                        {ArrivalOf(o), o.resume, o.force,
                         NativeName(QFileInfo(o.planPath).absoluteFilePath()), StartQtThread},
                        std::move(history), console);
    facts.started = QDateTime::currentDateTime();
    // Declared outside the block because the block exists to end the life of `stops` as soon as
    // the workers are done, while the summary is needed after it.
    fleet::RunSummary summary;
    {
        // Taken before the workers start, so that they leave the signals to it.
        StopRequests stops([&console, &run] {
            // The handler refers to both the console and the run, so it must be gone before either
            // of them is destroyed; the enclosing block sees to that.
            console.Line(QStringLiteral(
                "Stopping: no new station is taken; the stations under way are finished."));
            // A stop is a request and not an end: Wait() below still has to return, and its
            // summary is printed in the usual way.
            run.Stop();
        });
        run.Start();
        // The bench lines are read further down without a lock, which relies on the workers having
        // finished when Wait() returns.
        summary = run.Wait();
    }
    console.Wipe();
    const int status = PrintFleetSummary(summary, plan.rows, bench.names,
                                         {o.dryRun, static_cast<std::size_t>(bench.names.size())});
    if (o.report.isEmpty()) {
        return status;
    }
    facts.plan = QFileInfo(o.planPath).absoluteFilePath();
    // The empty path is kept empty, so the report can tell a run without a base from one that had
    // a base file.
    facts.base = o.basePath.isEmpty() ? QString() : QFileInfo(o.basePath).absoluteFilePath();
    facts.ports = bench.names;
    facts.rows = plan.rows;
    facts.summary = summary;
    facts.lines = bench.lines;
    facts.here = journal::CurrentContext();
    facts.ended = QDateTime::currentDateTime();
    // A report that cannot be written turns even a successful run into a failure, while a written
    // one leaves the status of the run as it was: a run with undone rows does not become a
    // success.
    return WriteReport(o, facts) ? status : kExitFailure;
}

int RunFleet(const QStringList& args) {
    FleetOptions o;
    if (const auto status = ParseFleet(args, o)) {
        return *status;
    }
    // An empty string means that nothing is wrong, so the test has to be on the text and not on a
    // status.
    if (const QString wrong = WhyWrong(o); !wrong.isEmpty()) {
        return UsageError(o.command, wrong, o.usage);
    }
    // The report is drawn only after the stations have been programmed, so missing fonts are
    // looked for now, while stopping still costs nothing.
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
    // Printed before RunPlan, so the changes stand above the output of the played run.
    if (o.dryRun) {
        PrintChanges(plan);
    }
    return RunPlan(o, plan);
}

// Only a run with a report draws; --help and a wrong command line need no window system.
bool FleetPaints(const QStringList& args) {
    // This works on the raw arguments and not on parsed options, so both spellings are matched by
    // hand: "--report x.pdf" as a whole word and "--report=x.pdf" by its prefix. The equals sign
    // in the prefix keeps a longer option name that merely starts with "--report" from matching.
    return !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("-h")) &&
           std::any_of(args.begin(), args.end(), [](const QString& a) {
               return a == QLatin1String("--report") || a.startsWith(QLatin1String("--report="));
           });
}

}  // namespace

// FleetPaints is registered beside RunFleet because the need for a window system depends on the
// arguments and not on the command alone.
DE4_PAINTING_COMMAND(
    fleet, "fleet",
    QT_TRANSLATE_NOOP("Words",
                      "запрограмувати радіостанції за планом, через один порт або кілька водночас "
                      "(--port, --base, --wait, --dry-run, --report)"),
    RunFleet, FleetPaints);

}  // namespace de4::tool
