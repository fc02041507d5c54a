// What `de4tool fleet` prints while its run goes on and at its end: a line for each result
// and for what a port needs (an adapter to plug in, a station to connect), the prompts
// (one at a time, naming the port when there are several), and on a terminal one line of
// the steps under way that is redrawn until the next line is printed; at the end the table
// of the rows, the counts and the run's figures.
#pragma once

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "commands/FleetRun.h"
#include "commands/FleetWords.h"

namespace de4::tool {

// A moment in the local time, "2026-12-23 10:41:07".
std::string LocalTime(std::chrono::system_clock::time_point time);

class FleetConsole final : public fleet::RunListener {
  public:
    // `rows` and `ports` are the run's; `terminal`: standard output is one.
    FleetConsole(const std::vector<fleet::PlanRow>& rows, QStringList ports, fleet::Arrival arrival,
                 bool terminal, bool dryRun);
    ~FleetConsole() override;
    FleetConsole(const FleetConsole&) = delete;
    FleetConsole& operator=(const FleetConsole&) = delete;

    void RowChanged(std::size_t row, const fleet::RowStatus& status) override;
    void PortChanged(std::size_t port, const fleet::PortStatus& status) override;
    void Step(std::size_t port, std::string_view step) override;
    Answer AskToConnect(std::size_t port, std::size_t row, std::stop_token stop) override;
    Answer AskAboutAgain(std::size_t port, std::size_t row, const LabelHistory::Holder& holder,
                         std::stop_token stop) override;

    // A line of its own, from any thread; the step line is wiped first.
    void Line(const QString& text);
    // Wipes the step line, if one is shown, so that the caller can print.
    void Wipe();

    // "[3/12] post-3: ", or "[3/12] post-3 on /dev/ttyUSB1: " when there are several ports
    // and one holds the row.
    QString Prefix(std::size_t row, std::optional<std::size_t> port = std::nullopt) const;

  private:
    class Input;

    QString PortPrefix(std::size_t port, const fleet::PortStatus& status) const;
    QString DeviceAfter(std::size_t port, const fleet::PortStatus& status) const;
    QString ShortName(std::size_t port) const;
    QString RowLine(std::size_t row, const fleet::RowStatus& status) const;
    QString PortLine(std::size_t port, const fleet::PortStatus& status, fleet::PortPhase before);
    // The step under way on `port`: on a terminal on the line that is redrawn (with several
    // ports, `brief` is the port's part of it), through a pipe a line of its own unless
    // `detail`.
    void ShowStep(std::size_t port, const QString& text, bool detail, const QString& brief);
    void LineLocked(const QString& text);
    void WipeLocked();
    Answer Ask(const QString& question, std::stop_token stop,
               Answer (*answerOf)(const std::string& line));

    QStringList rows_;    // "[3/12] post-3"
    QStringList labels_;  // "post-3"
    QStringList ports_;
    fleet::Arrival arrival_;
    bool terminal_;
    bool dryRun_;

    std::mutex mutex_;  // what is printed
    std::vector<fleet::RowStatus> rowShown_;
    std::vector<fleet::PortPhase> portShown_;  // Finished: nothing shown yet
    std::vector<QString> rowPhase_;            // the phase each port's row is in, for its steps
    std::vector<QString> steps_;               // each port's part of the step line
    bool stepShown_ = false;

    std::shared_ptr<Input> input_;
    std::mutex promptMutex_;  // one prompt at a time
    std::condition_variable_any promptFree_;
    bool prompting_ = false;
};

struct FleetFigures {
    bool dryRun = false;
    std::size_t ports = 1;
};

// The table of results, the counts and the figures, on standard output. The exit status:
// 0 only when every row was done.
int PrintFleetSummary(const fleet::RunSummary& summary, const std::vector<fleet::PlanRow>& rows,
                      const QStringList& ports, const FleetFigures& figures);

// A dry run's expected time from the floors, for `rows` over `ports`.
QString ExpectedTime(std::size_t rows, std::size_t ports);

}  // namespace de4::tool
