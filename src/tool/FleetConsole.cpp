/*
 * Tells a fleet run on standard output, asks the technician its questions and prints the closing
 * table. RowChanged, PortChanged and Step compare what they are given with what was shown last and
 * print under mutex_, so lines from several ports do not mix. News that stays goes out as whole
 * lines; progress goes into one step line that is overwritten, and wiped before a whole line is
 * printed. Questions pass one at a time through Ask, which has a lock of its own and takes its
 * answers from a reading thread. The summary functions take neither lock, so they belong after the
 * run's own output.
 */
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
#include "tool/Words.h"

namespace de4::tool {

using fleet::Cause;
using fleet::Phase;
using fleet::PortPhase;

// Goes through milliseconds since the epoch, which QDateTime turns into local time; the format
// then drops the fraction of a second. AgainText and RowResultText are handed this function to
// write their times with.
std::string LocalTime(std::chrono::system_clock::time_point time) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

namespace {

// Flushed each time because a step line has no newline at its end, and would otherwise stay in the
// buffer of a line-buffered terminal.
void Print(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// The step line with several ports is cut to this many characters.
constexpr qsizetype kStepWidth = 79;

// Two decimals: 1234 ms reads "1.23 с".
QString Seconds(std::chrono::milliseconds time) {
    return Words::tr("%1 с").arg(static_cast<double>(time.count()) / 1000.0, 0, 'f', 2);
}

// What a row's phase is called while its station is at work.
QString PhaseText(Phase phase, bool dryRun) {
    switch (phase) {
        case Phase::Reading:
            return dryRun ? Words::tr("читання") : Words::tr("читання й резервна копія");
        case Phase::Writing:
            return Words::tr("програмування");
        case Phase::Verifying:
            return Words::tr("зворотне читання");
        // The other phases have no work to name; RowChanged asks for the text in the three phases
        // above.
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
        // The thread holds a share of the Input, so the mutex and the queue stay alive for a read
        // that is still blocked when the console is gone.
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
            // Set under the lock, so that Next cannot check the condition, miss this change and
            // then sleep through the notification.
            const std::lock_guard lock(input->mutex_);
            input->ended_ = true;
            input->arrived_.notify_all();
        }).detach();
        return input;
    }
    // The next line; nothing at the end of the input or once `stop` is requested.
    std::optional<std::string> Next(std::stop_token stop) {
        std::unique_lock lock(mutex_);
        // The wait takes the stop token itself, so a requested stop wakes it without a line or a
        // notification from the reading thread.
        arrived_.wait(lock, stop, [this] { return !lines_.empty() || ended_; });
        // The queue decides, not ended_: lines read before the input ended are still handed out
        // one by one, and an empty queue at this point means a stop or the end.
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

// The per-port vectors take their size from ports_, not from the argument, which has been moved
// from by then; ports_ must therefore be declared before them. Each port starts as Finished, so
// that its first Idle or Missing counts as a change and is told.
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
        // The label is filled in last, so that a "%1" inside it is not taken for a placeholder.
        // Row index 1 of five, labelled A, gives "[2/5] A".
        rows_ << QStringLiteral("[%1/%2] %3").arg(i + 1).arg(rows.size()).arg(label);
    }
}

FleetConsole::~FleetConsole() {
    // Leaves the terminal's line empty for whatever is printed after the console.
    Wipe();
}

QString FleetConsole::Prefix(std::size_t row, std::optional<std::size_t> port) const {
    QString text = rows_[static_cast<qsizetype>(row)];
    if (port && ports_.size() > 1) {
        // Both texts go in with one call, so a "%2" inside the label stays as it is. With two
        // ports the result is like "[2/5] A на /dev/ttyUSB1: "; with one port the port is left
        // out.
        text = Words::tr("%1 на %2").arg(text, ports_[static_cast<qsizetype>(*port)]);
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
    // The condition must stay the same as in PortPrefix. When the prefix is the row, the device is
    // named here; otherwise the prefix has already named it, and a second mention would repeat it.
    return ports_.size() == 1 && status.next ? ports_[static_cast<qsizetype>(port)]
                                             : Words::tr("цей пристрій");
}

void FleetConsole::LineLocked(const QString& text) {
    // The caller holds mutex_. Without the wipe the text would start behind the step on the same
    // line. The step is not drawn again here: it comes back with the next ShowStep.
    WipeLocked();
    Print(text.toUtf8() + '\n');
}

void FleetConsole::WipeLocked() {
    // stepShown_ is set only on a terminal, so redirected output never receives the escape
    // sequence. The sequence goes back to the first column and erases to the line's end, which
    // clears one screen line and no more.
    if (stepShown_) {
        Print("\r\033[K");
        stepShown_ = false;
    }
}

void FleetConsole::Line(const QString& text) {
    // Line and Wipe take mutex_ themselves; code that already holds it calls the Locked forms
    // instead.
    const std::lock_guard lock(mutex_);
    LineLocked(text);
}

void FleetConsole::Wipe() {
    const std::lock_guard lock(mutex_);
    WipeLocked();
}

void FleetConsole::ShowStep(std::size_t port, const QString& text, bool detail,
                            const QString& brief) {
    // The caller holds mutex_. Without a terminal nothing can be overwritten, so a step becomes a
    // line of its own, and details are dropped to keep a log short.
    if (!terminal_) {
        if (!detail && !dryRun_) {  // a dry run's steps take no time
            LineLocked(text);
        }
        return;
    }
    // With one port there is room for the full text, and `brief` is not used.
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
        // A port with nothing to show is left out, so that no stray separator stands in its place.
        if (!part.isEmpty()) {
            parts << part;
        }
    }
    QString line = parts.join(QStringLiteral(" | "));
    if (line.size() > kStepWidth) {
        // One character is kept for the ellipsis: a line of 85 becomes its first 78 and "…", 79 in
        // all.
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
                return prefix + Words::tr(
                                    "готово (пробний прогін: нічого не записано ні в "
                                    "порт, ні в журнал)");
            }
            // A missing outcome reads as no backup kept. The two arms meet in a temporary string,
            // which the reference keeps alive until the return below.
            const std::string& backup = status.outcome ? status.outcome->backup.path : "";
            return prefix + (backup.empty() ? Words::tr("готово; попередній вміст не збережено")
                                            : Words::tr("готово; попередній вміст збережено в %1")
                                                  .arg(NameText(backup)));
        }
        case Phase::DoneBefore:
            return prefix + Words::tr("готово раніше, як показує журнал");
        case Phase::Failed:
            return prefix + Words::tr("не вдалося: ") +
                   Utf8Text(status.outcome ? fleet::ProgramFailureText(*status.outcome).Spoken()
                                           : "");
        case Phase::Skipped:
            return prefix + Words::tr("пропущено");
        case Phase::Queued:
            // A row also has this phase when it goes back to the queue, and the cause tells why.
            // The causes tested here get a line; a row that is simply waiting falls through to the
            // empty text.
            if (status.cause == Cause::PresentedAgain && status.again) {
                return prefix +
                       Words::tr(
                           "цю радіостанцію пропущено: %1 (--force програмує її); "
                           "%2 чекає на іншу радіостанцію")
                           .arg(Utf8Text(fleet::AgainText(*status.again, LocalTime).Spoken()),
                                label);
            }
            if (status.cause == Cause::PortTrouble) {
                return prefix +
                       (status.portTrouble.empty() ? Words::tr("пристрій зник під час обміну")
                                                   : Utf8Text(status.portTrouble)) +
                       Words::tr("; %1 повертається в чергу").arg(label);
            }
            // A row no port has taken stays silent, so that stopping a long run does not print a
            // line for each row still queued.
            if (status.cause == Cause::Stopped && status.taken > 0) {
                return prefix + Words::tr("не записано: прогін зупиняється");
            }
            return {};
        // The phases of work are shown by RowChanged as steps, not as lines.
        default:
            return {};
    }
}

void FleetConsole::RowChanged(std::size_t row, const fleet::RowStatus& status) {
    const std::lock_guard lock(mutex_);
    fleet::RowStatus& shown = rowShown_[row];
    // Compared before the assignment, since `shown` refers to the stored status. A new status with
    // the same phase and cause, say one where only a time differs, is stored but prints nothing.
    const bool changed = shown.phase != status.phase || shown.cause != status.cause;
    shown = status;
    if (!changed) {
        return;
    }
    if (status.port && (status.phase == Phase::Reading || status.phase == Phase::Writing ||
                        status.phase == Phase::Verifying)) {
        // Kept so that Step can add its detail behind the same text later.
        rowPhase_[*status.port] = Prefix(row, status.port) + PhaseText(status.phase, dryRun_);
        ShowStep(*status.port, rowPhase_[*status.port], false,
                 labels_[static_cast<qsizetype>(row)] + ' ' + PhaseText(status.phase, dryRun_));
        return;
    }
    // An empty rowPhase_ makes Step ignore the port until its next row is at work, and the cleared
    // part drops out of the shared line when that is next drawn.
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
    // Details are shown with a single port only, as the shared line has no room for them. They are
    // passed as `detail`, which keeps them out of redirected output, and with no brief text, which
    // one port does not need.
    if (!rowPhase_[port].isEmpty() && ports_.size() == 1) {
        ShowStep(port, rowPhase_[port] + QStringLiteral(" (") + Utf8Text(step) + ')', true, {});
    }
}

// The line (or step) a port's change is told with; "" when none.
QString FleetConsole::PortLine(std::size_t port, const fleet::PortStatus& status,
                               PortPhase before) {
    // News that should stay is returned for PortChanged to print; passing news is shown here
    // through ShowStep, and the empty text is returned. Both run under the mutex_ that PortChanged
    // holds.
    const QString prefix = PortPrefix(port, status);
    const QString name = DeviceAfter(port, status);
    switch (status.phase) {
        case PortPhase::Missing:
            // The first report is a lasting line. Repeated ones only refresh the step with the
            // time gone by, in whole seconds: 12500 ms shows as 12.
            if (before != PortPhase::Missing) {
                return prefix + Words::tr("%1 немає; чекаю, доки під'єднають адаптер").arg(name);
            }
            ShowStep(port,
                     prefix + Words::tr("%1 досі немає після %2 с; чекаю")
                                  .arg(name)
                                  .arg(status.missing.count() / 1000),
                     false, Words::tr("%1: немає").arg(ShortName(port)));
            return {};
        case PortPhase::Idle:
            // Told on entering the phase, and only when the run waits for a station to answer by
            // itself. A port that was missing before also gets word that its device is there
            // again.
            if (arrival_ == fleet::Arrival::Wait && before != PortPhase::Idle) {
                ShowStep(port,
                         prefix + (before == PortPhase::Missing
                                       ? Words::tr("%1 є; під'єднайте радіостанцію, чекаю на "
                                                   "її відповідь")
                                             .arg(name)
                                       : Words::tr("під'єднайте радіостанцію; чекаю на її "
                                                   "відповідь")),
                         false, Words::tr("%1 чекає").arg(ShortName(port)));
            }
            return {};
        case PortPhase::Leaving:
            ShowStep(port, prefix + Words::tr("чекаю, доки від'єднають останню радіостанцію"),
                     false, Words::tr("%1 готовий").arg(ShortName(port)));
            return {};
        case PortPhase::Busy:
            // With Arrival::Wait, becoming busy with a row means that a station answered, which is
            // told once for each entry into the phase.
            if (arrival_ == fleet::Arrival::Wait && before != PortPhase::Busy && status.row) {
                return Prefix(*status.row, port) + Words::tr("радіостанція відповідає");
            }
            return {};
        case PortPhase::Left:  // the reason names the port
            if (before == PortPhase::Left) {
                return {};
            }
            // The prefix is added only where it names the row; otherwise it would be the port's
            // name, which the reason already gives.
            return (ports_.size() == 1 && status.next ? prefix : QString()) +
                   Words::tr("%1; порт виходить із прогону").arg(Utf8Text(status.reason));
        case PortPhase::Finished:
            // Removes the port's part from the shared step line without a message.
            steps_[port].clear();
            return {};
    }
    return {};
}

void FleetConsole::PortChanged(std::size_t port, const fleet::PortStatus& status) {
    const std::lock_guard lock(mutex_);
    // Read before it is overwritten, because PortLine words its text by the phase the port comes
    // from. Unlike RowChanged, a repeated phase is passed on: the time a device has been missing
    // is refreshed that way.
    const PortPhase before = portShown_[port];
    portShown_[port] = status.phase;
    if (const QString line = PortLine(port, status, before); !line.isEmpty()) {
        LineLocked(line);
    }
}

// `answerOf` is a plain function pointer, so the lambdas given for it can capture nothing and
// judge an answer by its text alone.
fleet::RunListener::Answer FleetConsole::Ask(const QString& question, std::stop_token stop,
                                             Answer (*answerOf)(const std::string& line)) {
    std::unique_lock turn(promptMutex_);
    // Ports that want to ask at the same moment queue up here, so that a typed line goes to the
    // question last shown. A stop ends the wait as well.
    if (!promptFree_.wait(turn, stop, [this] { return !prompting_; })) {
        return Answer::End;
    }
    prompting_ = true;
    // The reading thread starts with the first question, so a run that asks nothing leaves
    // standard input unread. The lock is still held, which keeps a second thread from being
    // started.
    if (!input_) {
        input_ = Input::Start();
    }
    // Released while the technician thinks. Were it held, other ports would block on the mutex
    // itself, where a stop cannot reach them; prompting_ keeps the turn meanwhile.
    turn.unlock();
    Line(question);
    const std::optional<std::string> line = input_->Next(stop);
    turn.lock();
    prompting_ = false;
    promptFree_.notify_all();
    // No line means a stop or the end of the input, and both end the run for the asker.
    return line ? answerOf(*line) : Answer::End;
}

fleet::RunListener::Answer FleetConsole::AskToConnect(std::size_t port, std::size_t row,
                                                      std::stop_token stop) {
    return Ask(Prefix(row, port) + Words::tr("під'єднайте радіостанцію й натисніть Enter (s — "
                                             "пропустити її, q — завершити прогін)"),
               stop, [](const std::string& answer) {
                   if (answer == "q" || answer == "Q") {
                       return Answer::End;
                   }
                   // Whole lines are compared: an empty line, but also "skip" or "s" with a space
                   // after it, counts as Connected.
                   return answer == "s" || answer == "S" ? Answer::Skip : Answer::Connected;
               });
}

fleet::RunListener::Answer FleetConsole::AskAboutAgain(std::size_t port, std::size_t row,
                                                       const LabelHistory::Holder& holder,
                                                       std::stop_token stop) {
    const QString label = labels_[static_cast<qsizetype>(row)];
    // The label is filled into both places of %1 in the prompt before the texts are joined, so a
    // "%" in the holder's text is left alone.
    return Ask(Prefix(row, port) + Utf8Text(fleet::AgainText(holder, LocalTime).Spoken()) +
                   Words::tr(" Під'єднайте %1 і натисніть Enter (p — запрограмувати цю як %1, s "
                             "— пропустити її, q — завершити прогін)")
                       .arg(label),
               stop, [](const std::string& answer) {
                   if (answer == "q" || answer == "Q") {
                       return Answer::End;
                   }
                   if (answer == "s" || answer == "S") {
                       return Answer::Skip;
                   }
                   // Plain Enter means that the right station has now been connected in place of
                   // this one; only "p" programs the one that was presented again.
                   return answer == "p" || answer == "P" ? Answer::ProgramAnyway
                                                         : Answer::Connected;
               });
}

// ---- The summary. ----

namespace {

QString AtStationText(const fleet::RowStatus& row, double floorMs) {
    // The time is shown for rows whose work at a station ended, in success or failure. With a
    // floor of 10000 ms, 12500 ms at the station gives "12.50 с = 1.25 x нижньої межі".
    if (row.phase != Phase::Done && row.phase != Phase::Failed) {
        return QStringLiteral("-");
    }
    return Words::tr("%1 = %2 x нижньої межі")
        .arg(Seconds(row.atStation))
        .arg(static_cast<double>(row.atStation.count()) / floorMs, 0, 'f', 2);
}

void PrintFigures(QTextStream& out, const fleet::RunSummary& s, const FleetFigures& f,
                  double floorMs) {
    const QString floor = Seconds(std::chrono::milliseconds(std::llround(floorMs)));
    const QString over =
        f.ports == 1 ? Words::tr("Прогін: %1 через 1 порт; ").arg(Seconds(s.wall))
                     : Words::tr("Прогін: %1 через портів: %2; ").arg(Seconds(s.wall)).arg(f.ports);
    const QString perHour = QString::number(s.StationsPerHour(), 'f', 0);
    const QString done =
        s.done == 1
            ? Words::tr("готова 1 радіостанція, %1 за годину.\n").arg(perHour)
            : Words::tr("готово радіостанцій: %1, %2 за годину.\n").arg(s.done).arg(perHour);
    out << over << done;
    std::chrono::milliseconds at{0};
    int counted = 0;
    for (const fleet::RowStatus& row : s.rows) {
        // Failed rows are left out of the mean: one that broke off early would make the stations
        // look faster than a full programming is.
        if (row.phase == Phase::Done) {
            at += row.atStation;
            ++counted;
        }
    }
    // With no row done there is nothing to divide by, and the sentence is left out.
    if (counted > 0) {
        const double mean = static_cast<double>(at.count()) / counted;
        out << Words::tr(
                   "Біля радіостанції: у середньому %1, %2 x нижньої межі %3 (читання, "
                   "програмування й зворотне читання на 4800 бод, радіостанція робить паузу "
                   "60 мс перед блоком A).\n")
                   .arg(Seconds(std::chrono::milliseconds(std::llround(mean))),
                        QString::number(mean / floorMs, 'f', 2), floor);
    }
    out << (f.ports == 1 ? Words::tr("Чекання на радіостанції: %1.\n")
                         : Words::tr("Чекання на радіостанції: %1 на всіх портах разом.\n"))
               .arg(Seconds(s.Waited()));
}

}  // namespace

QString ExpectedTime(std::size_t rows, std::size_t ports) {
    const double floorMs = SafeProgrammingFloorMs(SerialLine());
    // Rounded up, for the port with the most rows: 7 rows on 3 ports give (7 + 2) / 3 = 3 rounds.
    // `ports` must not be 0.
    const std::size_t rounds = (rows + ports - 1) / ports;
    const QString stations =
        rows == 1 ? Words::tr("1 радіостанція") : Words::tr("радіостанцій: %1").arg(rows);
    const QString portCount = ports == 1 ? Words::tr("1 порт") : Words::tr("портів: %1").arg(ports);
    // Each arg call fills the lowest number left, so the calls must follow the order of the
    // placeholders; `rounds` fills both places of %3. The total is the floor times the rounds, as
    // the ports work side by side.
    return Words::tr(
               "Очікуваний час (%1, %2, %3 на порт): %4 біля радіостанцій (%3 x нижньої межі "
               "%5 с) і час, щоб під'єднати кожну радіостанцію.")
        .arg(stations, portCount)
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
    QStringList heading = {Words::tr("мітка"), Words::tr("результат")};
    if (several) {
        heading << Words::tr("порт");
    }
    // The time columns are left out of a dry run, whose clock jumps. The cells below are added
    // under the same conditions as these headings, or the columns would shift.
    if (!figures.dryRun) {
        heading << Words::tr("біля радіостанції") << Words::tr("чекання");
    }
    table.Add(heading);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // summary.rows runs parallel to `rows`: the same index is the same station.
        const fleet::RowStatus& row = summary.rows[i];
        QStringList cells = {Utf8Text(rows[i].label),
                             Utf8Text(fleet::RowResultText(row, LocalTime).Spoken())};
        if (several) {
            cells << (row.port ? ports[static_cast<qsizetype>(*row.port)] : QStringLiteral("-"));
        }
        if (!figures.dryRun) {
            // A row that was never taken has no waiting time to show, which "-" tells apart from a
            // wait of zero.
            cells << AtStationText(row, floorMs)
                  << (row.taken > 0 ? Seconds(row.waited) : QStringLiteral("-"));
        }
        table.Add(cells);
    }
    QTextStream out(stdout);
    out << (figures.dryRun ? Words::tr("\nПідсумок пробного прогону:\n")
                           : Words::tr("\nПідсумок:\n"));
    table.Print(out);
    const std::size_t total = rows.size();
    out << (total == 1 ? Words::tr("1 радіостанція: ") : Words::tr("Радіостанцій: %1: ").arg(total))
        << Words::tr("готово %1, не вдалося %2, пропущено %3, не зроблено %4.\n")
               .arg(summary.done + summary.doneBefore)
               .arg(summary.failed)
               .arg(summary.skipped)
               .arg(summary.notDone);
    if (!figures.dryRun) {
        PrintFigures(out, summary, figures, floorMs);
    } else {
        // A dry run has no times worth reporting, so it gives the estimate for a real one instead.
        out << ExpectedTime(total, figures.ports) << '\n';
    }
    out.flush();
    // One row that is not done is enough for the failure status, which lets a script tell a
    // complete run from a partial one.
    return summary.AllDone() ? kExitOk : kExitFailure;
}

}  // namespace de4::tool
