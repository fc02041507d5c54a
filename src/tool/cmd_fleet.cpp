// de4tool fleet: one base sheet and a plan of stations, each with its own values, programmed
// one after the other on one port; each station read and backed up first, verified after,
// and journalled with its label.
#include <unistd.h>

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "csv/Csv.h"
#include "csv/SheetCsv.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "journal/RecordedExchanges.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/SheetTable.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

using Clock = std::chrono::steady_clock;

// --wait: a probe goes out this often, so that a station is noticed within a second of
// being connected; each probe gives the echo this long.
constexpr auto kProbeEvery = std::chrono::milliseconds(800);
// With a probe every 800 ms, a silent line leaves about 500 ms between the end of one wait and the
// next probe.
constexpr auto kEchoWait = std::chrono::milliseconds(300);
// The input is looked at this often, about 30 times in one full wait of 300 ms, so an early echo
// ends the wait early.
constexpr auto kEchoLook = std::chrono::milliseconds(10);

// One station of the plan, checked and built.
struct Station {
    int line = 0;
    QString label;
    // Used in two ways: its image is what the station is programmed with, its band byte goes to
    // the backup.
    TParamFileRecord record;
};

// Pending is only the starting value; the run gives every station one of the others.
enum class Result : std::uint8_t { Pending, Done, DoneEarlier, Failed, Skipped };

struct Outcome {
    Result result = Result::Pending;
    // Filled for a failure and for stations left out because the run was ended. A station skipped
    // by the operator's own answer has none.
    QString reason;
};

// What the run prints on standard output: lines, and on a terminal one line of the step
// under way that is redrawn until the next line is printed.
class FleetOutput {
  public:
    explicit FleetOutput(bool terminal) : terminal_(terminal) {}

    // Clears a step still on the line first, or its tail would stand behind a shorter text. The
    // flush makes the line appear at once when the output goes to a file or a pipe.
    void Line(const QString& text) {
        Wipe();
        const QByteArray bytes = text.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
    }
    // A step: redrawn on a terminal, a line of its own otherwise unless `detail` (the link's
    // own steps are shown on a terminal only).
    void Step(const QString& text, bool detail) {
        // Without a terminal there is nothing to redraw, so a phase becomes a line of its own and
        // the link's details are dropped; a log would otherwise fill with them.
        if (!terminal_) {
            if (!detail) {
                Line(text);
            }
            return;
        }
        // Goes back to the line's start and erases to its end, so a short step leaves nothing of a
        // longer one before it. No newline follows, which lets the next step take the same place.
        const QByteArray bytes = "\r\033[K" + text.toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
        std::fflush(stdout);
        shown_ = true;
    }
    // Does nothing unless a step is showing. Steps show only on a terminal, so no control codes
    // reach a file or a pipe.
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

    // Has to be called before each station's exchanges. The phase is found by counting exchanges,
    // and without the reset the second station would begin as "reading back".
    void StartStation(const QString& prefix) {
        prefix_ = prefix;
        exchanges_ = 0;
    }
    // Left empty together with the next one: the run prints its own line for the result once all
    // exchanges of a station are over.
    void ShowFailure(const LinkResult& /*failure*/) override {}
    void ShowDone(LinkExchange /*exchange*/) override {}
    // The link waits through this call. A command line has no events to handle meanwhile, so the
    // thread simply sleeps; a wait of 0 returns at once.
    void ProcessMessages(std::uint32_t waitMs) override {
        if (waitMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        }
    }
    void ShowPortChosen() override {}
    void ExchangeStarted() override {
        static const char* const kPhases[] = {"reading and backing up", "programming",
                                              "reading back"};
        // The names follow the order in which ProgramSafely runs its exchanges: the first started
        // is 0, the read for the backup, then 1 for programming and 2 for the read-back. The limit
        // keeps the index inside the table should more be started. A change to that order has to
        // be made here as well.
        phase_ = QString::fromLatin1(kPhases[std::min(exchanges_, 2)]);
        ++exchanges_;
        output_.Step(prefix_ + phase_, false);
    }
    void Progress(std::string_view step) override {
        // Passed on as a detail, so it is seen only on a terminal, after the station's prefix and
        // phase: "[2/5] North: programming (...)".
        output_.Step(prefix_ + phase_ + QStringLiteral(" (") + Q(step) + ')', true);
    }

  private:
    FleetOutput& output_;
    QString prefix_;
    QString phase_;
    int exchanges_ = 0;
};

// Sends 0x2A on the link's port, opened for this probe only (the link reopens it for each
// exchange), and says whether anything came back within kEchoWait. A port that does not open (the
// station's link is not there) does not answer.
bool StationAnswers(CommPort& port) {
    const std::int16_t id = port.OpenComm("com1", kQueueSize, kQueueSize);
    if (id < 0) {
        return false;
    }
    TDCB dcb;
    // 4800 baud, even parity, 8 data bits and 1 stop bit, set at every probe because the port has
    // only just been opened.
    BuildCommDCB("com1: 4800,E,8,1", dcb);
    port.SetCommState(dcb);
    bool answered = false;
    if (port.TransmitCommChar(id, CmdAttention) == 0) {
        const auto until = Clock::now() + kEchoWait;
        while (Clock::now() < until) {
            // Sleeps before the first look, as no echo can be there at once: a character takes 11
            // bits with start, parity and stop, about 2.3 ms at 4800 baud, and the echo takes as
            // long again.
            std::this_thread::sleep_for(kEchoLook);
            TComStat stat{0, 0, 0};
            // These two errors end the wait at once and count as no answer. Other error bits are
            // let pass, and the loop goes on looking for input.
            if ((port.GetCommError(id, stat) & (kCeIoe | kCeMode)) != 0) {
                break;
            }
            if (stat.cbInQue > 0) {
                std::uint8_t bytes[kQueueSize];
                // The bytes are not compared with 0x2A; one byte of any value is taken as an
                // answer. The read is limited to the buffer's size.
                answered = port.ReadComm(id, bytes, std::min<int>(stat.cbInQue, kQueueSize)) > 0;
                break;
            }
        }
    }
    // The inner loop leaves by break and not by return, so every way out after a successful open
    // passes here and the port is free for the link.
    port.CloseComm(id);
    return answered;
}

// Probes about once a second until the station answers (`answering`) or stops answering.
void WaitUntil(CommPort& port, bool answering) {
    // There is no time limit: the loop ends only when a probe gives the wanted answer, and a
    // single such probe is enough.
    for (;;) {
        // Fixed before the probe, so the probe's own time counts towards the interval. A probe of
        // 300 ms is followed by a sleep of about 500 ms; if one took longer than 800 ms, the next
        // follows at once.
        const auto next = Clock::now() + kProbeEvery;
        if (StationAnswers(port) == answering) {
            return;
        }
        std::this_thread::sleep_until(next);
    }
}

// The sheet's settings rows 1..8 as they stand.
std::vector<std::string> SettingsTexts(const ParamSheet& sheet) {
    std::vector<std::string> texts;
    for (int row = 1; row <= 8; ++row) {
        // Column 1 holds the values. The list starts at 0 and the rows at 1, so element 0 is row
        // 1.
        texts.push_back(sheet.StringGrid2.Cells(1, row));
    }
    return texts;
}

// Every row through the cell rules on the base sheet and the image build; the labels
// unique, the columns known. Errors go to `errors`.
std::vector<Station> CheckPlan(const csv::Table& table, const TParamFileRecord* base,
                               std::vector<csv::CellError>& errors) {
    // Every row adds a station, even one with errors, so the list may be used only when no error
    // was reported.
    std::vector<Station> stations;
    const int labelColumn = table.Column("label");
    // With no header there is nothing to check the rows against, so this one error ends the check.
    if (table.header.cells.empty()) {
        errors.push_back({1, 0, {}, "the plan is empty"});
        return stations;
    }
    // Not a reason to stop: the other columns and the rows are still checked, so that one run
    // shows as many mistakes as it can.
    if (labelColumn < 0) {
        errors.push_back({table.header.line, 0, {}, "the plan has no column \"label\""});
    }
    // The label is named as an extra column to allow, since it is no field of the sheet.
    for (csv::CellError& e : csv::CheckHeader(table, {"label"})) {
        errors.push_back(std::move(e));
    }
    std::map<std::string, int> labels;  // label -> line
    for (const csv::Row& row : table.rows) {
        Station station;
        station.line = row.line;
        if (labelColumn >= 0) {
            const auto at = static_cast<std::size_t>(labelColumn);
            // A row may have fewer cells than the header. A label cell that is not there is
            // treated like an empty one.
            const std::string label = at < row.cells.size() ? row.cells[at] : std::string();
            if (label.empty()) {
                // Columns in errors count from 1, so the index is raised by one; 0 is given where
                // no single column is to blame.
                errors.push_back({row.line, labelColumn + 1, "label", "the station has no label"});
            } else if (const auto [it, fresh] = labels.emplace(label, row.line); !fresh) {
                errors.push_back({row.line, labelColumn + 1, "label",
                                  "'" + label + "' is the label of line " +
                                      std::to_string(it->second) + " already"});
            }
            station.label = Q(label);
        }
        ParamSheet sheet;
        // The order makes the layers: an empty sheet, the base's values over it, then the row's
        // cells over those. Applied in another order, the base would cover what the row says.
        csv::ResetSheet(sheet);
        if (base != nullptr) {
            csv::ShowRecord(sheet, *base);
        }
        for (csv::CellError& e : csv::ApplyRow(sheet, table, row)) {
            errors.push_back(std::move(e));
        }
        // A base value that the range checks wipe would be lost without a word.
        const std::vector<std::string> before = SettingsTexts(sheet);
        // May change cells of the sheet, which is why the texts are taken before and after it and
        // compared.
        sheet.ValidateSettings(1, 10);
        const std::vector<std::string> after = SettingsTexts(sheet);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (before[i] != after[i]) {
                // Element i is row i + 1, and the table of fields has that row at the same index:
                // a change in before[0] is reported under kSheetFields[1]. The two orders have to
                // stay in step.
                const SheetField& field = kSheetFields[i + 1];
                errors.push_back({row.line,
                                  0,
                                  {},
                                  "the base's " + std::string(field.key) + " '" + before[i] +
                                      "' is out of range; give the row a value for it"});
            }
        }
        // Taken after the range checks, so the record holds what the checked sheet shows.
        station.record = csv::RecordOf(sheet);
        stations.push_back(station);
    }
    return stations;
}

// The labels and images the journal shows programmed and verified identical.
std::set<std::pair<QString, QString>> DoneInJournal(const QString& path) {
    std::set<std::pair<QString, QString>> done;
    for (const journal::Entry& e : journal::ReadJournal(path).entries) {
        // A read-back can succeed as an exchange and still find other values, so the match is
        // tested as well; an entry that does not say whether it matched counts as not matching.
        if (e.exchange == journal::Exchange::Verify && e.Succeeded() && e.matches.value_or(false) &&
            e.image && !e.label.isEmpty()) {
            // The image belongs to the key, so a station whose row or base was changed since is
            // not found and gets programmed again.
            done.emplace(e.label, journal::ImageHex(*e.image));
        }
    }
    return done;
}

// Puts the end of a run into words for the result line and the summary. The wording also tells the
// operator whether the station was written to, which decides what to do next.
QString FailureReason(const journal::SafeProgramResult& result) {
    using End = journal::SafeProgramResult::End;
    switch (result.end) {
        case End::Done:
            return {};
        case End::ReadFirstFailed:
            // The earlier read may be absent, so it is tested before its message is taken. Bad
            // checksums get a hint at --force; other failures only say that nothing was written.
            return (result.before ? result.before->entry.message : QString()) +
                   (result.before && result.before->BadChecksums()
                        ? QStringLiteral(" (a memory never written reads so; --force programs it)")
                        : QStringLiteral(" (it could not be read first; nothing was written)"));
        case End::BackupFailed:
            return result.backupError + QStringLiteral(" (nothing was written)");
        case End::ProgramFailed:
            return Q(FailureMessage(result.link));
        case End::VerifyReadFailed:
            // The station has been written to by now, so the text says so before giving the cause.
            return QStringLiteral("programmed, but the read-back failed: ") +
                   (result.after ? result.after->entry.message : QString());
        case End::VerifyDiffers:
            return QStringLiteral("the station holds other values than were sent: ") +
                   (result.after ? result.after->entry.differs.join(QStringLiteral(", "))
                                 : QString());
    }
    return {};
}

// Works in three stages: the command line, base and plan are checked, then the stations are
// programmed one by one, then the results are summed up. The first stage refuses all it can before
// the port is opened, so a mistake in the last row does not come to light with half the fleet
// done.
int RunFleet(const QStringList& args) {
    QTextStream err(stderr);
    const QString command = args.value(0);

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
        "exchange journalled with the label. A table of every station's result ends the\n"
        "run; it succeeds only when every station was done.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption portOption = PortOption();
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
        QStringLiteral("Pass over stations the journal shows programmed and verified with the "
                       "same image."));
    const QCommandLineOption forceOption(
        QStringLiteral("force"),
        QStringLiteral("Program even a station that could not be read first (a memory never "
                       "written answers with wrong checksums)."));
    parser.addOptions({helpOption, portOption, baseOption, waitOption, resumeOption, forceOption});
    parser.addPositionalArgument(QStringLiteral("PLAN.csv"), QStringLiteral("The plan."));
    const QString usage =
        QStringLiteral(
            "Usage: %1 PLAN.csv --port DEVICE [--base FILE.dat] [--wait] [--resume] [--force]\n")
            .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 1)) {
        return *status;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        return UsageError(command, QStringLiteral("no plan given"), usage);
    }
    const QString device = parser.value(portOption);
    // The port has to be named here; unlike doctor, this command does not fall back to com1, since
    // it writes to whatever is connected.
    if (device.isEmpty()) {
        return UsageError(command, QStringLiteral("--port DEVICE is needed"), usage);
    }
    const QString planPath = files.front();
    const bool wait = parser.isSet(waitOption);

    const auto fileAccess = MakeSystemFileAccess();
    std::optional<TParamFileRecord> base;
    if (parser.isSet(baseOption)) {
        const QString basePath = parser.value(baseOption);
        // The record has to exist before it is read into. The optional stays empty without --base,
        // and the plan check then starts from an empty sheet.
        base.emplace();
        const FileResult read = ReadParamFile(*fileAccess, NativeName(basePath), *base);
        if (!read.Succeeded()) {
            PrintFileFailure(command, basePath, read.Message());
            return kExitFailure;
        }
    }
    csv::Table table;
    QString error;
    if (!ReadSheetTable(*fileAccess, planPath, table, error)) {
        PrintFileFailure(command, planPath, error.toStdString());
        return kExitFailure;
    }
    std::vector<csv::CellError> errors;
    const std::vector<Station> stations = CheckPlan(table, base ? &*base : nullptr, errors);
    // A plan with a header and no rows brings no error of its own. Left alone it would run through
    // with 0 of 0 stations done, which the last line would count as success.
    if (stations.empty() && errors.empty()) {
        errors.push_back({table.header.line, 0, {}, "the plan names no station"});
    }
    // All errors are printed before the run is refused, so the plan can be put right in one go.
    if (!errors.empty()) {
        for (const csv::CellError& e : errors) {
            err << command << ": " << planPath << ": " << Q(csv::ErrorText(e)) << '\n';
        }
        err << command << ": the plan is not right; no station was touched.\n";
        return kExitFailure;
    }

    ToolJournal toolJournal(device);
    // Read once, before the first station, so it reflects earlier runs only. Without --resume the
    // set is empty and no station is passed over.
    const auto doneEarlier = parser.isSet(resumeOption)
                                 ? DoneInJournal(toolJournal.Journal().Path())
                                 : std::set<std::pair<QString, QString>>();

    FleetOutput output(::isatty(1) == 1);
    FleetHost host(output);
    // Reports pass from the link to the recording host, from there to the fleet's host and on to
    // the output. Each is built on the one before, so they have to be declared in this order.
    journal::RecordingHost recording(host);
    const std::string deviceName = SerialCommPort::DeviceForArgument(NativeName(device));
    const std::unique_ptr<SerialCommPort> serial = MakeSystemCommPort();
    // The probe opens "com1" by name and the link does so through its PortName, so both reach this
    // same device.
    serial->SetDevice("com1", deviceName);
    RadioLink link(*serial, recording);
    link.PortName = "com1";
    journal::Recorder recorder{link, recording, toolJournal.Journal(), toolJournal.Context()};

    // The absolute path goes into each station's options, so it still names the plan when read
    // from another folder.
    const QString file = QFileInfo(planPath).absoluteFilePath();
    const auto total = static_cast<int>(stations.size());
    // Goes by the same index as the stations; the summary relies on that.
    std::vector<Outcome> outcomes(stations.size());
    bool ended = false;
    bool cableOn = false;  // --wait: the last station programmed may still be connected
    for (int i = 0; i < total; ++i) {
        const Station& station = stations[static_cast<std::size_t>(i)];
        Outcome& outcome = outcomes[static_cast<std::size_t>(i)];
        const QString prefix =
            QStringLiteral("[%1/%2] %3: ").arg(i + 1).arg(total).arg(station.label);
        const TParamImage image = station.record.Image();
        // The loop runs on after the end was asked for, so that every remaining station gets its
        // result and reason in the summary.
        if (ended) {
            outcome = {Result::Skipped, QStringLiteral("the run was ended")};
            continue;
        }
        // Asked before any prompt or probe, so a station that is already done need not be
        // connected again.
        if (doneEarlier.count({station.label, journal::ImageHex(image)}) > 0) {
            outcome = {Result::DoneEarlier, {}};
            output.Line(prefix + QStringLiteral("done before, as the journal shows"));
            continue;
        }
        if (wait) {
            // The station just programmed may still be on the cable and would answer the next
            // probe; without this wait it would be given the next station's values.
            if (cableOn) {
                output.Step(
                    prefix + QStringLiteral("waiting until the last station is disconnected"),
                    false);
                WaitUntil(*serial, false);
            }
            output.Step(prefix + QStringLiteral("connect the station; waiting for it to answer"),
                        false);
            WaitUntil(*serial, true);
            output.Line(prefix + QStringLiteral("the station answers"));
        } else {
            output.Line(prefix +
                        QStringLiteral("connect the station and press Enter (s skips it, q ends "
                                       "the run)"));
            std::string answer;
            // The end of standard input counts as q. Otherwise a run whose input was closed would
            // go on programming with nobody there to change the station.
            if (!std::getline(std::cin, answer) || answer == "q" || answer == "Q") {
                ended = true;
                outcome = {Result::Skipped, QStringLiteral("the run was ended")};
                continue;
            }
            if (answer == "s" || answer == "S") {
                outcome = {Result::Skipped, {}};
                output.Line(prefix + QStringLiteral("skipped"));
                continue;
            }
        }

        // Sets the prefix and starts the count of phases again, so it has to come before the
        // exchanges.
        host.StartStation(prefix);
        journal::SafeProgramOptions options;
        options.force = parser.isSet(forceOption);
        // The label is what a later --resume looks for in the journal, together with the image.
        options.label = station.label;
        options.file = file;
        options.backupsFolder = toolJournal.BackupsFolder();
        // The memory read from a station holds no band, so the backup is given the band of the
        // plan's record.
        options.backupBand = station.record.BandByte();
        const journal::SafeProgramResult result = journal::ProgramSafely(recorder, image, options);
        link.ClosePortOnExit();  // the probe opens the port next
        // Set after a failure as well, because the station is still connected then. It is never
        // cleared: each later station first waits for a silent line.
        cableOn = true;
        if (result.end == journal::SafeProgramResult::End::Done) {
            outcome = {Result::Done, {}};
            output.Line(
                prefix + QStringLiteral("done; what it held is kept in ") +
                (result.backupPath.isEmpty() ? QStringLiteral("no backup") : result.backupPath));
        } else {
            // A failure is noted and the run goes on to the next station; only the operator or the
            // end of input stops it early.
            outcome = {Result::Failed, FailureReason(result)};
            output.Line(prefix + QStringLiteral("failed: ") + outcome.reason);
        }
    }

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
                // Counts as done, so a resumed run can succeed although some stations were not
                // touched in it.
                ++done;
                break;
            case Result::Failed:
                text = QStringLiteral("failed: ") + o.reason;
                ++failed;
                break;
            case Result::Skipped:
            // Listed with the skipped ones, so that every result falls under exactly one of the
            // three counts and they add up to the total.
            case Result::Pending:
                text = o.reason.isEmpty() ? QStringLiteral("skipped")
                                          : QStringLiteral("skipped (") + o.reason + ')';
                ++skipped;
                break;
        }
        summary.Add({stations[i].label, text});
    }
    output.Wipe();
    // A second writer on stdout. The order holds because FleetOutput flushes after each text it
    // prints, and the summary begins only after the last of them.
    QTextStream out(stdout);
    out << "\nSummary:\n";
    summary.Print(out);
    out << total << (total == 1 ? " station: " : " stations: ") << done << " done, " << failed
        << " failed, " << skipped << " skipped.\n";
    out.flush();
    // Skipped stations count against success too: of 3 stations, 2 done and 1 skipped gives the
    // failure status.
    return done == total ? kExitOk : kExitFailure;
}

}  // namespace

DE4_COMMAND(fleet, "fleet",
            "program the stations of a plan one after the other (--port, --base, --wait)",
            RunFleet);

}  // namespace de4::tool
