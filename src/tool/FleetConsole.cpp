#include "tool/FleetConsole.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iostream>
#include <string>
#include <thread>

#include "commands/ExchangeFloors.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/TextTable.h"

namespace de4::tool {

using fleet::Cause;
using fleet::Phase;
using fleet::PortPhase;

std::string LocalTime(std::chrono::system_clock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

namespace {

void Print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// The step line with several ports is cut to this many characters.
constexpr qsizetype kStepWidth = 79;

QString Seconds(std::chrono::milliseconds time) {
    return QString::number(static_cast<double>(time.count()) / 1000.0, 'f', 2) +
           QStringLiteral(" s");
}

// What a row's phase is called while its station is at work.
QString PhaseText(Phase phase, bool dryRun) {
    switch (phase) {
        case Phase::Reading:
            return dryRun ? QStringLiteral("reading") : QStringLiteral("reading and backing up");
        case Phase::Writing:
            return QStringLiteral("programming");
        case Phase::Verifying:
            return QStringLiteral("reading back");
        default:
            return {};
    }
}

}  // namespace

// Standard input's lines, read on a thread of their own so that a prompt can end when the
// run is stopped. A line typed ahead of its prompt answers it, as a terminal's would.
class FleetConsole::Input {
  public:
    static std::shared_ptr<Input> Start() {
        auto input = std::make_shared<Input>();
        // Left to run: a read of standard input cannot be called off, and the program's
        // end ends it.
        std::thread([input] {
            std::string line;
            while (std::getline(std::cin, line)) {
                const std::lock_guard lock(input->mutex_);
                input->lines_.push_back(line);
                input->arrived_.notify_all();
            }
            const std::lock_guard lock(input->mutex_);
            input->ended_ = true;
            input->arrived_.notify_all();
        }).detach();
        return input;
    }
    // The next line; nothing at the end of the input or once `stop` is requested.
    std::optional<std::string> Next(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        arrived_.wait(lock, stop, [this] { return !lines_.empty() || ended_; });
        if (lines_.empty()) {
            return std::nullopt;
        }
        std::string line = lines_.front();
        lines_.pop_front();
        return line;
    }

  private:
    std::mutex mutex_;
    std::condition_variable_any arrived_;
    std::deque<std::string> lines_;
    bool ended_ = false;
};

FleetConsole::FleetConsole(const std::vector<fleet::PlanRow>& rows, QStringList ports,
                           fleet::Arrival arrival, bool terminal, bool dryRun)
    : ports_(std::move(ports)),
      arrival_(arrival),
      terminal_(terminal),
      dryRun_(dryRun),
      rowShown_(rows.size()),
      portShown_(static_cast<std::size_t>(ports_.size()), PortPhase::Finished),
      rowPhase_(static_cast<std::size_t>(ports_.size())),
      steps_(static_cast<std::size_t>(ports_.size())) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString label = Utf8Text(rows[i].label);
        labels_ << label;
        rows_ << QStringLiteral("[%1/%2] %3").arg(i + 1).arg(rows.size()).arg(label);
    }
}

FleetConsole::~FleetConsole() {
    Wipe();
}

QString FleetConsole::Prefix(std::size_t row, std::optional<std::size_t> port) const {
    QString text = rows_[static_cast<qsizetype>(row)];
    if (port && ports_.size() > 1) {
        text += QStringLiteral(" on ") + ports_[static_cast<qsizetype>(*port)];
    }
    return text + QStringLiteral(": ");
}

// A port's own news: named by the row it will take next when it is the only port, by
// itself otherwise.
QString FleetConsole::PortPrefix(std::size_t port, const fleet::PortStatus& status) const {
    if (ports_.size() == 1 && status.next) {
        return Prefix(*status.next);
    }
    return ports_[static_cast<qsizetype>(port)] + QStringLiteral(": ");
}

// What a port's device is called after its prefix: by its name, unless the prefix names it.
QString FleetConsole::DeviceAfter(std::size_t port, const fleet::PortStatus& status) const {
    return ports_.size() == 1 && status.next ? ports_[static_cast<qsizetype>(port)]
                                             : QStringLiteral("the device");
}

void FleetConsole::LineLocked(const QString& text) {
    WipeLocked();
    Print(text.toUtf8() + '\n');
}

void FleetConsole::WipeLocked() {
    if (stepShown_) {
        Print("\r\033[K");
        stepShown_ = false;
    }
}

void FleetConsole::Line(const QString& text) {
    const std::lock_guard lock(mutex_);
    LineLocked(text);
}

void FleetConsole::Wipe() {
    const std::lock_guard lock(mutex_);
    WipeLocked();
}

void FleetConsole::ShowStep(std::size_t port, const QString& text, bool detail,
                            const QString& brief) {
    if (!terminal_) {
        if (!detail && !dryRun_) {  // a dry run's steps take no time
            LineLocked(text);
        }
        return;
    }
    if (ports_.size() == 1) {
        Print("\r\033[K" + text.toUtf8());
        stepShown_ = true;
        return;
    }
    // One short part for each port, on one line that must not wrap (a wrapped line would
    // not be wiped whole).
    steps_[port] = brief;
    QStringList parts;
    for (const QString& part : steps_) {
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    QString line = parts.join(QStringLiteral(" | "));
    if (line.size() > kStepWidth) {
        line = line.left(kStepWidth - 1) + QChar(0x2026);
    }
    Print("\r\033[K" + line.toUtf8());
    stepShown_ = true;
}

// A port in the step line: its device's last name (ttyUSB0, link-1, com1).
QString FleetConsole::ShortName(std::size_t port) const {
    return QFileInfo(ports_[static_cast<qsizetype>(port)]).fileName();
}

// The line a row's change is told with; "" when it is told by no line of its own.
QString FleetConsole::RowLine(std::size_t row, const fleet::RowStatus& status) const {
    const QString prefix = Prefix(row, status.port);
    const QString label = labels_[static_cast<qsizetype>(row)];
    switch (status.phase) {
        case Phase::Done: {
            if (dryRun_) {
                return prefix + QStringLiteral(
                                    "done (a dry run: nothing was written to a port "
                                    "or journalled)");
            }
            const std::string& backup = status.outcome ? status.outcome->backup.path : "";
            return prefix + QStringLiteral("done; what it held is kept in ") +
                   (backup.empty() ? QStringLiteral("no backup") : NameText(backup));
        }
        case Phase::DoneBefore:
            return prefix + QStringLiteral("done before, as the journal shows");
        case Phase::Failed:
            return prefix + QStringLiteral("failed: ") +
                   Utf8Text(status.outcome ? fleet::ProgramFailureText(*status.outcome) : "");
        case Phase::Skipped:
            return prefix + QStringLiteral("skipped");
        case Phase::Queued:
            if (status.cause == Cause::PresentedAgain && status.again) {
                return prefix + QStringLiteral("this station is passed over: ") +
                       Utf8Text(fleet::AgainText(*status.again, LocalTime)) +
                       QStringLiteral(" (--force programs it); %1 waits for another station")
                           .arg(label);
            }
            if (status.cause == Cause::PortTrouble) {
                return prefix +
                       (status.portTrouble.empty()
                            ? QStringLiteral("the device went away during the exchanges")
                            : Utf8Text(status.portTrouble)) +
                       QStringLiteral("; %1 goes back to the queue").arg(label);
            }
            if (status.cause == Cause::Stopped && status.taken > 0) {
                return prefix + QStringLiteral("not written: the run is stopping");
            }
            return {};
        default:
            return {};
    }
}

void FleetConsole::RowChanged(std::size_t row, const fleet::RowStatus& status) {
    const std::lock_guard lock(mutex_);
    fleet::RowStatus& shown = rowShown_[row];
    const bool changed = shown.phase != status.phase || shown.cause != status.cause;
    shown = status;
    if (!changed) {
        return;
    }
    if (status.port && (status.phase == Phase::Reading || status.phase == Phase::Writing ||
                        status.phase == Phase::Verifying)) {
        rowPhase_[*status.port] = Prefix(row, status.port) + PhaseText(status.phase, dryRun_);
        ShowStep(*status.port, rowPhase_[*status.port], false,
                 labels_[static_cast<qsizetype>(row)] + ' ' + PhaseText(status.phase, dryRun_));
        return;
    }
    if (status.port && Settled(status.phase)) {
        steps_[*status.port].clear();
        rowPhase_[*status.port].clear();
    }
    if (const QString line = RowLine(row, status); !line.isEmpty()) {
        LineLocked(line);
    }
}

void FleetConsole::Step(std::size_t port, std::string_view step) {
    const std::lock_guard lock(mutex_);
    if (!rowPhase_[port].isEmpty() && ports_.size() == 1) {
        ShowStep(port, rowPhase_[port] + QStringLiteral(" (") + Utf8Text(step) + ')', true, {});
    }
}

// The line (or step) a port's change is told with; "" when none.
QString FleetConsole::PortLine(std::size_t port, const fleet::PortStatus& status,
                               PortPhase before) {
    const QString prefix = PortPrefix(port, status);
    const QString name = DeviceAfter(port, status);
    switch (status.phase) {
        case PortPhase::Missing:
            if (before != PortPhase::Missing) {
                return prefix + name +
                       QStringLiteral(" is not there; waiting for the adapter to be plugged in");
            }
            ShowStep(port,
                     prefix + QStringLiteral("%1 is still not there after %2 s; waiting")
                                  .arg(name)
                                  .arg(status.missing.count() / 1000),
                     false, ShortName(port) + QStringLiteral(" not there"));
            return {};
        case PortPhase::Idle:
            if (arrival_ == fleet::Arrival::Wait && before != PortPhase::Idle) {
                ShowStep(port,
                         prefix + (before == PortPhase::Missing
                                       ? name + QStringLiteral(" is there; connect the station, "
                                                               "waiting for it to answer")
                                       : QStringLiteral(
                                             "connect the station; waiting for it to answer")),
                         false, ShortName(port) + QStringLiteral(" waits"));
            }
            return {};
        case PortPhase::Leaving:
            ShowStep(port,
                     prefix + QStringLiteral("waiting until the last station is disconnected"),
                     false, ShortName(port) + QStringLiteral(" done"));
            return {};
        case PortPhase::Busy:
            if (arrival_ == fleet::Arrival::Wait && before != PortPhase::Busy && status.row) {
                return Prefix(*status.row, port) + QStringLiteral("the station answers");
            }
            return {};
        case PortPhase::Left:  // the reason names the port
            if (before == PortPhase::Left) {
                return {};
            }
            return (ports_.size() == 1 && status.next ? prefix : QString()) +
                   Utf8Text(status.reason) + QStringLiteral("; the port leaves the run");
        case PortPhase::Finished:
            steps_[port].clear();
            return {};
    }
    return {};
}

void FleetConsole::PortChanged(std::size_t port, const fleet::PortStatus& status) {
    const std::lock_guard lock(mutex_);
    const PortPhase before = portShown_[port];
    portShown_[port] = status.phase;
    if (const QString line = PortLine(port, status, before); !line.isEmpty()) {
        LineLocked(line);
    }
}

fleet::RunListener::Answer FleetConsole::Ask(const QString& question, std::stop_token stop,
                                             Answer (*answerOf)(const std::string& line)) {
    std::unique_lock turn(promptMutex_);
    if (!promptFree_.wait(turn, stop, [this] { return !prompting_; })) {
        return Answer::End;
    }
    prompting_ = true;
    if (!input_) {
        input_ = Input::Start();
    }
    turn.unlock();
    Line(question);
    const std::optional<std::string> line = input_->Next(stop);
    turn.lock();
    prompting_ = false;
    promptFree_.notify_all();
    return line ? answerOf(*line) : Answer::End;
}

fleet::RunListener::Answer FleetConsole::AskToConnect(std::size_t port, std::size_t row,
                                                      std::stop_token stop) {
    return Ask(Prefix(row, port) + QStringLiteral("connect the station and press Enter (s skips "
                                                  "it, q ends the run)"),
               stop, [](const std::string& answer) {
                   if (answer == "q" || answer == "Q") {
                       return Answer::End;
                   }
                   return answer == "s" || answer == "S" ? Answer::Skip : Answer::Connected;
               });
}

fleet::RunListener::Answer FleetConsole::AskAboutAgain(std::size_t port, std::size_t row,
                                                       const LabelHistory::Holder& holder,
                                                       std::stop_token stop) {
    const QString label = labels_[static_cast<qsizetype>(row)];
    return Ask(Prefix(row, port) + Utf8Text(fleet::AgainText(holder, LocalTime)) +
                   QStringLiteral(" Connect %1 and press Enter (p programs this one as %1, s "
                                  "skips it, q ends the run)")
                       .arg(label),
               stop, [](const std::string& answer) {
                   if (answer == "q" || answer == "Q") {
                       return Answer::End;
                   }
                   if (answer == "s" || answer == "S") {
                       return Answer::Skip;
                   }
                   return answer == "p" || answer == "P" ? Answer::ProgramAnyway
                                                         : Answer::Connected;
               });
}

// ---- The summary. ----

namespace {

QString AtStationText(const fleet::RowStatus& row, double floorMs) {
    if (row.phase != Phase::Done && row.phase != Phase::Failed) {
        return QStringLiteral("-");
    }
    return Seconds(row.atStation) +
           QStringLiteral(" = %1 x floor")
               .arg(static_cast<double>(row.atStation.count()) / floorMs, 0, 'f', 2);
}

void PrintFigures(QTextStream& out, const fleet::RunSummary& s, const FleetFigures& f,
                  double floorMs) {
    const QString floor = Seconds(std::chrono::milliseconds(std::llround(floorMs)));
    out << "The run: " << Seconds(s.wall) << " over " << f.ports
        << (f.ports == 1 ? " port; " : " ports; ") << s.done
        << (s.done == 1 ? " station done, " : " stations done, ")
        << QString::number(s.StationsPerHour(), 'f', 0) << " an hour.\n";
    std::chrono::milliseconds at{0};
    int counted = 0;
    for (const fleet::RowStatus& row : s.rows) {
        if (row.phase == Phase::Done) {
            at += row.atStation;
            ++counted;
        }
    }
    if (counted > 0) {
        const double mean = static_cast<double>(at.count()) / counted;
        out << "At a station: " << Seconds(std::chrono::milliseconds(std::llround(mean)))
            << " on average, " << QString::number(mean / floorMs, 'f', 2) << " x the floor of "
            << floor
            << " (read, programmed and read back at 4800 baud, the station pausing 60 ms "
               "before block A).\n";
    }
    out << "Waiting for stations: " << Seconds(s.Waited())
        << (f.ports == 1 ? ".\n" : " on all ports together.\n");
}

}  // namespace

QString ExpectedTime(std::size_t rows, std::size_t ports) {
    const double floorMs = SafeProgrammingFloorMs(SerialLine());
    const std::size_t rounds = (rows + ports - 1) / ports;
    return QStringLiteral(
               "Expected time: %1 %2 over %3 %4, %5 a port: %6 at the stations (%5 x the floor "
               "of %7 s), and the time it takes to connect each station.")
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("station") : QStringLiteral("stations"))
        .arg(ports)
        .arg(ports == 1 ? QStringLiteral("port") : QStringLiteral("ports"))
        .arg(rounds)
        .arg(
            Seconds(std::chrono::milliseconds(std::llround(floorMs * static_cast<double>(rounds)))))
        .arg(floorMs / 1000.0, 0, 'f', 2);
}

int PrintFleetSummary(const fleet::RunSummary& summary, const std::vector<fleet::PlanRow>& rows,
                      const QStringList& ports, const FleetFigures& figures) {
    const double floorMs = SafeProgrammingFloorMs(SerialLine());
    const bool several = ports.size() > 1;
    TextTable table(QStringLiteral("  "));
    QStringList heading = {QStringLiteral("label"), QStringLiteral("result")};
    if (several) {
        heading << QStringLiteral("port");
    }
    if (!figures.dryRun) {
        heading << QStringLiteral("at the station") << QStringLiteral("waited");
    }
    table.Add(heading);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const fleet::RowStatus& row = summary.rows[i];
        QStringList cells = {Utf8Text(rows[i].label),
                             Utf8Text(fleet::RowResultText(row, LocalTime))};
        if (several) {
            cells << (row.port ? ports[static_cast<qsizetype>(*row.port)] : QStringLiteral("-"));
        }
        if (!figures.dryRun) {
            cells << AtStationText(row, floorMs)
                  << (row.taken > 0 ? Seconds(row.waited) : QStringLiteral("-"));
        }
        table.Add(cells);
    }
    QTextStream out(stdout);
    out << (figures.dryRun ? "\nSummary of the dry run:\n" : "\nSummary:\n");
    table.Print(out);
    const std::size_t total = rows.size();
    out << total << (total == 1 ? " station: " : " stations: ") << summary.done + summary.doneBefore
        << " done, " << summary.failed << " failed, " << summary.skipped << " skipped, "
        << summary.notDone << " not done.\n";
    if (!figures.dryRun) {
        PrintFigures(out, summary, figures, floorMs);
    } else {
        out << ExpectedTime(total, figures.ports) << '\n';
    }
    out.flush();
    return summary.AllDone() ? kExitOk : kExitFailure;
}

}  // namespace de4::tool
