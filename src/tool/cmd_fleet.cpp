// de4tool fleet: one base sheet and a plan of stations, each with its own values, programmed
// one after the other on one port; each station read and backed up first, verified after,
// and journalled with its label.
#include <unistd.h>

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/LinkMessages.h"
#include "commands/StationJobs.h"
#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "journal/Journal.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "platform/Arguments.h"
#include "platform/SameFile.h"
#include "platform/SerialSystem.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/LabelHistory.h"
#include "tool/Labels.h"
#include "tool/RecordFindings.h"
#include "tool/SheetTable.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

using Clock = std::chrono::steady_clock;

// --wait: a probe goes out this often, so that a station is noticed within a second of
// being connected; each probe gives the echo this long.
constexpr auto kProbeEvery = std::chrono::milliseconds(800);
constexpr auto kEchoWait = std::chrono::milliseconds(300);
constexpr auto kEchoLook = std::chrono::milliseconds(10);
// --wait on a device that is not there: said at once, and again this often.
constexpr auto kMissingTold = std::chrono::seconds(5);

// One station of the plan, checked and built.
struct Station {
    int line = 0;
    QString label;
    TParamFileRecord record;
};

enum class Result : std::uint8_t { Pending, Done, DoneEarlier, Failed, Skipped };

struct Outcome {
    Result result = Result::Pending;
    QString reason;
};

// What the run prints on standard output: lines, and on a terminal one line of the step
// under way that is redrawn until the next line is printed.
class FleetOutput {
  public:
    explicit FleetOutput(bool terminal) : terminal_(terminal) {}

    void Line(const QString& text) {
        Wipe();
        const QByteArray bytes = text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    // A step: redrawn on a terminal, a line of its own otherwise unless `detail` (the link's
    // own steps are shown on a terminal only).
    void Step(const QString& text, bool detail) {
        if (!terminal_) {
            if (!detail) {
                Line(text);
            }
            return;
        }
        const QByteArray bytes = "\r\033[K" + text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
        shown_ = true;
    }
    void Wipe() {
        if (shown_) {
            std::fputs("\r\033[K", stdout);
            shown_ = false;
        }
    }

  private:
    bool terminal_;
    bool shown_ = false;
};

// The link's host in a fleet run: the messages are kept by the recording host for the
// result line; the steps become the progress line, named by the station and its phase.
class FleetHost final : public LinkHost {
  public:
    explicit FleetHost(FleetOutput& output) : output_(output) {}

    void StartStation(const QString& prefix) {
        prefix_ = prefix;
        exchanges_ = 0;
    }
    void ShowFailure(const LinkResult& /*failure*/) override {}
    void ShowDone(LinkExchange /*exchange*/) override {}
    void ProcessMessages(std::uint32_t waitMs) override {
        if (waitMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        }
    }
    void ShowPortChosen() override {}
    void ExchangeStarted() override {
        static const char* const kPhases[] = {"reading and backing up", "programming",
                                              "reading back"};
        phase_ = QString::fromLatin1(kPhases[std::min(exchanges_, 2)]);
        ++exchanges_;
        output_.Step(prefix_ + phase_, false);
    }
    void Progress(const LinkStep& step) override {
        output_.Step(prefix_ + phase_ + QStringLiteral(" (") + Utf8Text(step.text) + ')', true);
    }

  private:
    FleetOutput& output_;
    QString prefix_;
    QString phase_;
    int exchanges_ = 0;
};

// ---- Waiting for a station (--wait). ----

enum class Probe : std::uint8_t {
    Answered,    // something came back to 0x2A
    Silent,      // the port opened, nothing came back
    Missing,     // the device is not there (an adapter unplugged, a station's link gone)
    Unopenable,  // the device is there and does not open
};

// Sends 0x2A on `portName`, opened for this probe only (the link reopens it for each
// exchange), and says whether anything came back within kEchoWait, or why the port did
// not open.
Probe ProbeStation(CommPort& port, const std::string& portName) {
    const std::int16_t id = port.OpenComm(portName, kQueueSize, kQueueSize);
    if (id < 0) {
        return DeviceMissing(port.DeviceName(portName)) ? Probe::Missing : Probe::Unopenable;
    }
    TDCB dcb;
    BuildCommDCB(portName + ": 4800,E,8,1", dcb);
    port.SetCommState(dcb);
    bool answered = false;
    if (port.TransmitCommChar(id, CmdAttention) == 0) {
        const auto until = Clock::now() + kEchoWait;
        while (Clock::now() < until) {
            std::this_thread::sleep_for(kEchoLook);
            TComStat stat{0, 0, 0};
            if ((port.GetCommError(id, stat) & (kCeIoe | kCeMode)) != 0) {
                break;
            }
            if (stat.cbInQue > 0) {
                std::uint8_t bytes[kQueueSize];
                answered = port.ReadComm(id, bytes, std::min<int>(stat.cbInQue, kQueueSize)) > 0;
                break;
            }
        }
    }
    port.CloseComm(id);
    return answered ? Probe::Answered : Probe::Silent;
}

// ---- The plan. ----

// The sheet's settings rows 1..8 as they stand.
std::vector<std::string> SettingsTexts(const ParamSheet& sheet) {
    std::vector<std::string> texts;
    for (int row = 1; row <= 8; ++row) {
        texts.push_back(sheet.StringGrid2.Cells(1, row));
    }
    return texts;
}

// The row's label: present, free of control characters, not one of an earlier row
// (`labels`: label -> line). Errors go to `errors`.
QString CheckLabel(const csv::Row& row, int column, std::map<std::string, int>& labels,
                   std::vector<csv::CellError>& errors) {
    const auto at = static_cast<std::size_t>(column);
    const std::string label = at < row.cells.size() ? csv::TextOfCell(row.cells[at]) : "";
    const std::string problem = LabelProblem(label);
    if (label.empty()) {
        errors.push_back({row.line, column + 1, "label", "the station has no label"});
    } else if (!problem.empty()) {
        errors.push_back({row.line, column + 1, "label", problem});
    } else if (const auto [it, fresh] = labels.emplace(label, row.line); !fresh) {
        errors.push_back(
            {row.line, column + 1, "label",
             "'" + label + "' is the label of line " + std::to_string(it->second) + " already"});
    }
    return Utf8Text(label);
}

// The row on the base sheet through the cell rules and the range checks; errors go to
// `errors`.
TParamFileRecord RowRecord(const csv::Table& table, const csv::Row& row,
                           const TParamFileRecord* base, std::vector<csv::CellError>& errors) {
    ParamSheet sheet;
    csv::ResetSheet(sheet);
    if (base != nullptr) {
        csv::ShowRecord(sheet, *base);
    }
    for (csv::CellError& e : csv::ApplyRow(sheet, table, row)) {
        errors.push_back(std::move(e));
    }
    // A base value that the range checks wipe would be lost without a word.
    const std::vector<std::string> before = SettingsTexts(sheet);
    sheet.ValidateSettings(1, 10);
    const std::vector<std::string> after = SettingsTexts(sheet);
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            const SheetField& field = kSheetFields[i + 1];
            errors.push_back({row.line,
                              0,
                              {},
                              "the base's " + std::string(field.key) + " '" + before[i] +
                                  "' is out of range; give the row a value for it"});
        }
    }
    return csv::RecordOf(sheet);
}

// Every row through the cell rules on the base sheet and the image build; the labels
// unique, the columns known. Errors go to `errors`.
std::vector<Station> CheckPlan(const csv::Table& table, const TParamFileRecord* base,
                               std::vector<csv::CellError>& errors) {
    std::vector<Station> stations;
    const int labelColumn = table.Column("label");
    if (table.header.cells.empty()) {
        errors.push_back({1, 0, {}, "the plan is empty"});
        return stations;
    }
    if (labelColumn < 0) {
        errors.push_back({table.header.line, 0, {}, "the plan has no column \"label\""});
    }
    for (csv::CellError& e : csv::CheckHeader(table, {"label"})) {
        errors.push_back(std::move(e));
    }
    std::map<std::string, int> labels;  // label -> line
    for (const csv::Row& row : table.rows) {
        Station station;
        station.line = row.line;
        if (labelColumn >= 0) {
            station.label = CheckLabel(row, labelColumn, labels, errors);
        }
        station.record = RowRecord(table, row, base, errors);
        stations.push_back(station);
    }
    return stations;
}

QString FailureReason(const ProgramOutcome& outcome) {
    switch (outcome.end) {
        case ProgramEnd::Done:
        case ProgramEnd::Withheld:
            return {};
        case ProgramEnd::ReadFirstFailed:
            return Utf8Text(FailureMessage(outcome.result)) +
                   (outcome.before && outcome.before->BadChecksums()
                        ? QStringLiteral(" (a memory never written reads so; --force programs it)")
                        : QStringLiteral(" (it could not be read first; nothing was written)"));
        case ProgramEnd::BackupFailed:
            return Utf8Text(outcome.backup.error) + QStringLiteral(" (nothing was written)");
        case ProgramEnd::ProgramFailed:
        case ProgramEnd::Busy:
            return Utf8Text(FailureMessage(outcome.result));
        case ProgramEnd::VerifyReadFailed:
            return QStringLiteral("programmed, but the read-back failed: ") +
                   Utf8Text(FailureMessage(outcome.result));
        case ProgramEnd::VerifyDiffers: {
            QStringList differs;
            for (const std::string& name : DifferingNames(outcome.differences)) {
                differs << Utf8Text(name);
            }
            return QStringLiteral("the station holds other values than were sent: ") +
                   differs.join(QStringLiteral(", "));
        }
    }
    return {};
}

// ---- The command line. ----

struct FleetOptions {
    QString command;
    QString planPath;
    QString device;
    QString basePath;  // empty: no --base
    bool wait = false;
    bool resume = false;
    bool force = false;
};

// Fills `options` from the command line; a status to exit with when the run ends here
// (--help, a usage error).
std::optional<int> ParseFleet(const QStringList& args, FleetOptions& options) {
    options.command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Programs a fleet of stations on one port from a plan: a CSV table with a column\n"
        "\"label\" (each station's name, unique) and any of the field keys (band, squelch,\n"
        "..., rx_tone_700); an empty cell takes the value of the base sheet (--base, or an\n"
        "empty sheet). The whole plan is checked first, every row through the sheet's cell\n"
        "rules; while any row is wrong no station is touched.\n"
        "Then for each station: a prompt that waits for Enter (s skips the station, q ends\n"
        "the run), or with --wait the station's answer to 0x2A; the station is read and what\n"
        "it held kept in the backups folder, programmed, read back and compared, and each\n"
        "exchange journalled with the label. A station that holds exactly what this run or\n"
        "the journal verified into another label is that station presented again: the run\n"
        "asks (with --wait, passes it over) unless --force. A table of every station's\n"
        "result ends the run; it succeeds only when every station was done.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
    const QCommandLineOption baseOption(
        QStringLiteral("base"),
        QStringLiteral("The sheet whose values the plan's empty cells take."),
        QStringLiteral("FILE.dat"));
    const QCommandLineOption waitOption(
        QStringLiteral("wait"),
        QStringLiteral("Instead of Enter: wait for each station to answer (0x2A about once a "
                       "second), and after it for it to be disconnected. A device that is not "
                       "there is waited for; one that does not open ends the run."));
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
    parser.addOptions({helpOption, portOption, baseOption, waitOption, resumeOption, forceOption});
    parser.addPositionalArgument(QStringLiteral("PLAN.csv"), QStringLiteral("The plan."));
    const QString usage =
        QStringLiteral(
            "Usage: %1 PLAN.csv --port DEVICE [--base FILE.dat] [--wait] [--resume] [--force]\n")
            .arg(options.command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 1)) {
        return status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(options.command, QStringLiteral("no plan given"), usage);
    }
    options.device = parser.value(portOption);
    if (options.device.isEmpty()) {
        return UsageError(options.command, QStringLiteral("--port DEVICE is needed"), usage);
    }
    options.planPath = files.front();
    options.basePath = parser.value(baseOption);
    options.wait = parser.isSet(waitOption);
    options.resume = parser.isSet(resumeOption);
    options.force = parser.isSet(forceOption);
    return std::nullopt;
}

// Reads the base and the plan and checks every row; prints what is wrong. A status to
// exit with when the run cannot go on.
std::optional<int> LoadStations(const FleetOptions& options, std::vector<Station>& stations) {
    QTextStream err(stderr);
    const auto fileAccess = MakeSystemFileAccess();
    std::optional<TParamFileRecord> base;
    if (!options.basePath.isEmpty()) {
        base.emplace();
        if (const auto status = LoadSheetFile(options.command, *fileAccess, options.basePath,
                                              options.force, *base)) {
            return status;
        }
    }
    csv::Table table;
    QString error;
    if (!ReadSheetTable(*fileAccess, options.planPath, table, error)) {
        PrintFileFailure(options.command, options.planPath, error.toStdString());
        return kExitFailure;
    }
    NoteEncoding(options.command, options.planPath, table);
    std::vector<csv::CellError> errors;
    stations = CheckPlan(table, base ? &*base : nullptr, errors);
    if (stations.empty() && errors.empty()) {
        errors.push_back({table.header.line, 0, {}, "the plan names no station"});
    }
    if (!errors.empty()) {
        for (const csv::CellError& e : errors) {
            err << options.command << ": " << options.planPath << ": "
                << Utf8Text(csv::ErrorText(e)) << '\n';
        }
        err << options.command << ": the plan is not right; no station was touched.\n";
        return kExitFailure;
    }
    return std::nullopt;
}

// The journal must not be written into the plan or the base (DE4_JOURNAL naming one of
// them, or a link to it). A status to exit with when it would be.
std::optional<int> RefuseJournalOverInputs(const FleetOptions& options, const QString& journal) {
    for (const QString& input : {options.planPath, options.basePath}) {
        if (!input.isEmpty() && SameFile(journal, input)) {
            PrintFileFailure(options.command, input,
                             "is the journal (" + NativeName(journal) +
                                 "), which the run would write into; no station was touched");
            return kExitFailure;
        }
    }
    return std::nullopt;
}

// ---- The run. ----

// The stations one after the other on one port: each connected, read and kept, checked
// against the images verified into other labels, programmed and read back.
class FleetRun {
  public:
    FleetRun(const FleetOptions& options, ToolJournal& toolJournal, LabelHistory& history)
        : options_(options),
          toolJournal_(toolJournal),
          history_(history),
          output_(::isatty(1) == 1),
          host_(output_),
          serial_(MakeSystemCommPort()),
          link_(*serial_, host_),
          file_(NativeName(QFileInfo(options.planPath).absoluteFilePath())) {
        const PortOfDevice port = MapDevice(*serial_, NativeName(options.device));
        link_.PortName = port.portName;
        link_.PortCaption = port.caption;
        // Every line of the run counts for the stations after it.
        toolJournal_.Observer().lineDone = [this](const journal::Entry& e) { history_.Add(e); };
    }
    ~FleetRun() { toolJournal_.Observer().lineDone = nullptr; }
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    std::vector<Outcome> Run(const std::vector<Station>& stations) {
        std::vector<Outcome> outcomes;
        const auto total = static_cast<int>(stations.size());
        for (int i = 0; i < total; ++i) {
            const Station& station = stations[static_cast<std::size_t>(i)];
            const QString prefix =
                QStringLiteral("[%1/%2] %3: ").arg(i + 1).arg(total).arg(station.label);
            outcomes.push_back(ended_
                                   ? Outcome{Result::Skipped, QStringLiteral("the run was ended")}
                                   : RunStation(station, prefix));
        }
        output_.Wipe();
        return outcomes;
    }

  private:
    enum class Connected : std::uint8_t { Yes, Skip, End };

    Outcome RunStation(const Station& station, const QString& prefix) {
        const TParamImage image = station.record.Image();
        if (options_.resume && history_.Verified(station.label, image)) {
            output_.Line(prefix + QStringLiteral("done before, as the journal shows"));
            return {Result::DoneEarlier, {}};
        }
        bool connect = true;
        for (;;) {
            if (connect) {
                if (const Connected c = Connect(prefix); c != Connected::Yes) {
                    return Ended(c == Connected::End, prefix);
                }
            }
            connect = true;
            host_.StartStation(prefix);
            Answer answer = Answer::Program;
            std::optional<QString> again;
            const ProgramOutcome outcome =
                ProgramStation(link_, toolJournal_.Observer(), image, StationOptions(station),
                               [&](const ReadOutcome& before) {
                                   again = PresentedAgain(before, station);
                                   if (!again) {
                                       return true;
                                   }
                                   link_.ClosePortOnExit();
                                   answer = AskAboutAgain(prefix, station.label, *again);
                                   return answer == Answer::Program;
                               });
            cableOn_ = true;
            if (outcome.end != ProgramEnd::Withheld) {
                return Finish(outcome, prefix);
            }
            if (answer != Answer::Again) {
                return Ended(answer == Answer::End, prefix, *again);
            }
            connect = false;  // the station connected now is read afresh
        }
    }

    ProgramOptions StationOptions(const Station& station) const {
        ProgramOptions options;
        options.force = options_.force;
        options.label = station.label.toStdString();
        options.file = file_;
        options.backupBand = station.record.BandByte();
        return options;
    }

    // Why the station read first is another label's station again: it holds exactly what
    // that label was last verified with. Nothing under --force or for a station not read.
    std::optional<QString> PresentedAgain(const ReadOutcome& before, const Station& station) const {
        if (options_.force || !before.Succeeded()) {
            return std::nullopt;
        }
        const auto holder = history_.OtherLabelVerifiedWith(*before.received, station.label);
        if (!holder) {
            return std::nullopt;
        }
        return QStringLiteral("it holds exactly what %1 was verified with at %2: is it %1 again?")
            .arg(holder->label, holder->verifiedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }

    enum class Answer : std::uint8_t { Again, Program, Skip, End };

    // --wait: passes the station over. Otherwise asks: Enter when another station is
    // connected, p to program this one all the same, s, q.
    Answer AskAboutAgain(const QString& prefix, const QString& label, const QString& why) {
        if (options_.wait) {
            output_.Line(prefix + QStringLiteral("skipped: ") + why +
                         QStringLiteral(" (--force programs it)"));
            return Answer::Skip;
        }
        output_.Line(prefix + why +
                     QStringLiteral(" Connect %1 and press Enter (p programs this one as %1, s "
                                    "skips it, q ends the run)")
                         .arg(label));
        std::string answer;
        if (!std::getline(std::cin, answer) || answer == "q" || answer == "Q") {
            return Answer::End;
        }
        if (answer == "s" || answer == "S") {
            output_.Line(prefix + QStringLiteral("skipped"));
            return Answer::Skip;
        }
        return answer == "p" || answer == "P" ? Answer::Program : Answer::Again;
    }

    // The station connected: --wait waits for the last one to go and this one to answer;
    // otherwise Enter, s or q.
    Connected Connect(const QString& prefix) {
        if (!options_.wait) {
            output_.Line(prefix +
                         QStringLiteral("connect the station and press Enter (s skips it, q ends "
                                        "the run)"));
            std::string answer;
            if (!std::getline(std::cin, answer) || answer == "q" || answer == "Q") {
                return Connected::End;
            }
            return answer == "s" || answer == "S" ? Connected::Skip : Connected::Yes;
        }
        if (cableOn_) {
            output_.Step(prefix + QStringLiteral("waiting until the last station is disconnected"),
                         false);
            for (;;) {
                const auto next = Clock::now() + kProbeEvery;
                if (ProbeStation(*serial_, link_.PortName) != Probe::Answered) {
                    break;
                }
                std::this_thread::sleep_until(next);
            }
            cableOn_ = false;
        }
        output_.Step(prefix + QStringLiteral("connect the station; waiting for it to answer"),
                     false);
        if (const std::optional<QString> failure = WaitForAnswer(prefix)) {
            output_.Line(prefix + *failure + QStringLiteral("; the run ends."));
            portFailed_ = true;
            return Connected::End;
        }
        output_.Line(prefix + QStringLiteral("the station answers"));
        return Connected::Yes;
    }

    // Probes about once a second until the station answers; a device that is not there is
    // said at once and again every few seconds. Returns the open failure of a device that
    // is there and does not open, which waiting does not cure.
    std::optional<QString> WaitForAnswer(const QString& prefix) {
        const QString named =
            Utf8Text(link_.PortCaption.empty() ? link_.PortName : link_.PortCaption);
        std::optional<Clock::time_point> missingSince;
        Clock::time_point told;
        for (;;) {
            const auto next = Clock::now() + kProbeEvery;
            const Probe probe = ProbeStation(*serial_, link_.PortName);
            const auto now = Clock::now();
            if (probe == Probe::Answered) {
                return std::nullopt;
            }
            if (probe == Probe::Unopenable) {
                return Utf8Text(OpenFailureText(
                    link_.PortCaption.empty() ? link_.PortName : link_.PortCaption,
                    serial_->DeviceName(link_.PortName), serial_->LastOpenError(),
                    serial_->LastOpenAccessDenied(), serial_->AccessByDialoutGroup()));
            }
            if (probe == Probe::Missing && !missingSince) {
                missingSince = told = now;
                output_.Line(prefix + named +
                             QStringLiteral(" is not there; waiting for the adapter to be "
                                            "plugged in"));
            } else if (probe == Probe::Missing && now - told >= kMissingTold) {
                told = now;
                const auto seconds =
                    std::chrono::duration_cast<std::chrono::seconds>(now - *missingSince).count();
                output_.Step(prefix + QStringLiteral("%1 is still not there after %2 s; waiting")
                                          .arg(named)
                                          .arg(seconds),
                             false);
            } else if (probe == Probe::Silent && missingSince) {
                missingSince.reset();
                output_.Step(prefix + named +
                                 QStringLiteral(" is there; connect the station, waiting for it "
                                                "to answer"),
                             false);
            }
            std::this_thread::sleep_until(next);
        }
    }

    // The station not programmed: passed over, or the run ended here (by q, or by a port
    // that does not open).
    Outcome Ended(bool end, const QString& prefix, const QString& why = {}) {
        if (!end) {
            if (why.isEmpty()) {
                output_.Line(prefix + QStringLiteral("skipped"));
            }
            return {Result::Skipped, why};
        }
        ended_ = true;
        return {Result::Skipped, portFailed_ ? QStringLiteral("the port did not open")
                                             : QStringLiteral("the run was ended")};
    }

    Outcome Finish(const ProgramOutcome& result, const QString& prefix) {
        link_.ClosePortOnExit();  // the probe opens the port next
        if (result.end == ProgramEnd::Done) {
            output_.Line(prefix + QStringLiteral("done; what it held is kept in ") +
                         (result.backup.path.empty()
                              ? QStringLiteral("no backup")
                              : QDir::toNativeSeparators(NameText(result.backup.path))));
            return {Result::Done, {}};
        }
        const Outcome outcome{Result::Failed, FailureReason(result)};
        output_.Line(prefix + QStringLiteral("failed: ") + outcome.reason);
        return outcome;
    }

    const FleetOptions& options_;
    ToolJournal& toolJournal_;
    LabelHistory& history_;
    FleetOutput output_;
    FleetHost host_;
    std::unique_ptr<SerialCommPort> serial_;
    RadioLink link_;
    std::string file_;  // the plan, as the journal's lines name it
    bool ended_ = false;
    bool portFailed_ = false;
    bool cableOn_ = false;  // --wait: the last station programmed may still be connected
};

// ---- The report. ----

// The table of results and the count; the exit status.
int ReportSummary(const std::vector<Station>& stations, const std::vector<Outcome>& outcomes) {
    TextTable summary(QStringLiteral("  "));
    summary.Add({QStringLiteral("label"), QStringLiteral("result")});
    int done = 0;
    int failed = 0;
    int skipped = 0;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const Outcome& o = outcomes[i];
        QString text;
        switch (o.result) {
            case Result::Done:
                text = QStringLiteral("done");
                ++done;
                break;
            case Result::DoneEarlier:
                text = QStringLiteral("done (before, by the journal)");
                ++done;
                break;
            case Result::Failed:
                text = QStringLiteral("failed: ") + o.reason;
                ++failed;
                break;
            case Result::Skipped:
            case Result::Pending:
                text = o.reason.isEmpty() ? QStringLiteral("skipped")
                                          : QStringLiteral("skipped (") + o.reason + ')';
                ++skipped;
                break;
        }
        summary.Add({stations[i].label, text});
    }
    QTextStream out(stdout);
    out << "\nSummary:\n";
    summary.Print(out);
    const auto total = static_cast<int>(stations.size());
    out << total << (total == 1 ? " station: " : " stations: ") << done << " done, " << failed
        << " failed, " << skipped << " skipped.\n";
    out.flush();
    return done == total ? kExitOk : kExitFailure;
}

int RunFleet(const QStringList& args) {
    FleetOptions options;
    if (const auto status = ParseFleet(args, options)) {
        return *status;
    }
    std::vector<Station> stations;
    if (const auto status = LoadStations(options, stations)) {
        return *status;
    }
    ToolJournal toolJournal(options.device);
    if (const auto status = RefuseJournalOverInputs(options, toolJournal.Path())) {
        return *status;
    }
    LabelHistory history;
    const journal::ReadResult journal = journal::ReadJournal(toolJournal.Path());
    if (!journal.error.isEmpty()) {
        PrintFileFailure(options.command, toolJournal.Path(),
                         "could not be read (" + journal.error.toStdString() +
                             "): no station counts as done before, and none is known again");
    }
    for (const journal::Entry& e : journal.entries) {
        history.Add(e);
    }
    FleetRun run(options, toolJournal, history);
    const std::vector<Outcome> outcomes = run.Run(stations);
    return ReportSummary(stations, outcomes);
}

}  // namespace

DE4_COMMAND(fleet, "fleet",
            "program the stations of a plan one after the other (--port, --base, --wait)",
            RunFleet);

}  // namespace de4::tool
