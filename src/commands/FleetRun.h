// A fleet run: the rows of a plan programmed into stations over several ports at once, one
// worker thread per port, for both front ends (`de4tool fleet` and the window's fleet
// dialog). The front end makes the ports, the records and the words; the run keeps the
// queue of rows, drives each port's link, and tells a listener of every change.
//
// The queue. Rows wait in plan order; a port takes the first one when it has a station
// for it (with Arrival::Wait: when a station has answered on its cable; with Prompt: when
// it asks for the row's station; with Ready: at once). A row is held by one port at a
// time and settles once: done, failed (why), skipped, or not done when the run ends
// before it. A row goes back to the front of the queue, for any port to take, when its
// port could not be opened or its device went away during the exchanges (an adapter
// pulled out), and with Arrival::Wait when the station read first holds what another
// label was verified with (that station is passed over, not the row).
//
// The records. Each port has an ExchangeObserver of its own (its exchange under way is
// its own; the journal's line names the port's device), and the run calls all of them one
// at a time, under one lock: observers that share what lies behind them (one journal file,
// its warnings said once, one backups folder) need no lock of their own. The history of
// labels (LabelHistory) is fed under the same lock from every port's lines, so that a
// station verified on one port is known again on another.
//
// Stopping. Stop() (a signal, the window's button, `q` at a prompt) takes no new row,
// ends every wait for a station at once, and lets each exchange under way end: a station
// read first is not written (its row is not done), a station being written is read back
// and compared. So the records say what each station holds.
//
// No Qt and no system: a condition variable and std::stop_token; the threads themselves
// are the front end's to start (RunOptions::startThread), as the port layer's kind wants.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "commands/ExchangeObserver.h"
#include "commands/LabelHistory.h"
#include "commands/StationJobs.h"
#include "image/ParamImage.h"
#include "link/CommPort.h"

namespace de4::fleet {

// One station of the plan, checked and built.
struct PlanRow {
    int line = 0;  // of the plan
    std::string label;
    TParamImage image;
    std::uint8_t bandByte = kBandByteVHF;  // of what the station holds, for its backup
};

// How a station comes onto a port's cable.
enum class Arrival : std::uint8_t {
    Prompt,  // the technician connects it and says so (RunListener::AskToConnect)
    Wait,    // the port sends 0x2A about once a second until it answers, and after it
             // waits for it to stop answering before the next one
    Ready,   // the cable puts a fresh station there itself (Cable::PresentStation): a dry run
};

// What a front end gives the run for one port. It is made before the run; everything
// else happens on the port's worker thread, where the port is made, used and let go.
class Cable {
  public:
    virtual ~Cable() = default;
    // The port the link talks through; made at the first call.
    virtual CommPort& Port() = 0;
    // Lets go of the port, as the worker ends.
    virtual void Release() = 0;
    // Whether the port's device is not there (an adapter unplugged, a station's link gone).
    virtual bool DeviceMissing() = 0;
    // Returns once `ms` milliseconds have passed on the port's clock.
    virtual void Pause(std::uint32_t ms) = 0;
    // Arrival::Ready: puts a fresh station for `row` on the cable.
    virtual void PresentStation(const PlanRow& row) { (void)row; }
    // Whether every station on the cable is one the run put there itself (a dry run's),
    // never a station met before.
    virtual bool StationsOfItsOwn() const { return false; }
};

struct PortSetup {
    std::string name;                      // what the words call the port (as --port gave it)
    std::string portName;                  // RadioLink::PortName
    std::string caption;                   // RadioLink::PortCaption
    Cable* cable = nullptr;                // outlives the run
    ExchangeObserver* observer = nullptr;  // this port's record; outlives the run
};

struct RunOptions {
    Arrival arrival = Arrival::Prompt;
    bool resume = false;  // rows the history shows verified with their image are done before
    bool force = false;   // program stations not read first, or holding another label's image
    std::string file;     // the plan, as the records' lines name it
    // Starts `work` on a thread of its own and returns what waits for it to end: each port's
    // worker runs on one. Needed: without it no port works, and every row is not done. (A
    // QThread for Qt's serial device, which wants its event dispatcher; a std::thread for a
    // port of the core's.)
    std::function<std::function<void()>(std::function<void()> work)> startThread;
};

// ---- What the run tells. ----

enum class Phase : std::uint8_t {
    Queued,      // not taken (or given back)
    Waiting,     // taken by a port that asks for its station
    Reading,     // the read before writing
    Writing,     // the programming
    Verifying,   // the read-back
    Done,        // programmed and verified in this run
    DoneBefore,  // RunOptions::resume: the history shows it verified with this image
    Failed,      // the exchanges failed: RowStatus::outcome says why
    Skipped,     // at the prompt
    NotDone,     // the run ended before it: RowStatus::cause says why
};

// Whether a row in this phase is settled: it will not be taken again.
bool Settled(Phase phase);

enum class Cause : std::uint8_t {
    None,
    PresentedAgain,  // the station read first held what `again` was verified with
    PortTrouble,     // its port did not open, or its device went away: back to the queue
    Stopped,         // NotDone: Stop() came first
    EndedAtPrompt,   // NotDone: `q` at a prompt
    NoPortLeft,      // NotDone: every port left the run
};

struct RowStatus {
    Phase phase = Phase::Queued;
    Cause cause = Cause::None;        // the latest cause: why it went back, or why it ended so
    std::optional<std::size_t> port;  // the port that holds it, or took it last
    std::optional<ProgramOutcome> outcome;  // of its latest programming
    std::optional<LabelHistory::Holder> again;
    std::string portTrouble;  // Cause::PortTrouble: what the port said (the open's reason)
    int taken = 0;            // how often a port took it
    // Waiting for its station: from its port's being free to the station answering (the
    // prompt's answer), and at its station: from the read before writing to the row's end,
    // on the port's clock.
    std::chrono::milliseconds waited{0};
    std::chrono::milliseconds atStation{0};
    std::chrono::system_clock::time_point ended;  // when it settled
};

enum class PortPhase : std::uint8_t {
    Idle,      // waiting for a station (or the prompt's answer)
    Missing,   // its device is not there; waited for
    Busy,      // a station's exchanges
    Leaving,   // waiting for the station done to be disconnected
    Left,      // out of the run: its device is there and does not open (`reason`)
    Finished,  // no row is left for it
};

struct PortStatus {
    PortPhase phase = PortPhase::Idle;
    std::string reason;                    // Left: the open's failure; Missing: the device
    std::optional<std::size_t> row;        // the row it holds
    std::optional<std::size_t> next;       // the row the queue gives next, when one is queued
    std::chrono::milliseconds missing{0};  // Missing: for how long, so far
    std::chrono::milliseconds waited{0};   // for stations, in all
    int stations = 0;                      // rows done on it
};

// Told of the run's changes, on the workers' threads, one call at a time and under the
// run's lock (a listener must not call the run back).
class RunListener {
  public:
    virtual ~RunListener() = default;
    virtual void RowChanged(std::size_t row, const RowStatus& status) = 0;
    virtual void PortChanged(std::size_t port, const PortStatus& status) = 0;
    // The link's step under way on `port` ("waiting for block A").
    virtual void Step(std::size_t port, std::string_view step) {
        (void)port;
        (void)step;
    }

    // Arrival::Prompt, called without the run's lock, from several ports at once: asks
    // for `row`'s station on `port` and returns the answer; End when `stop` is requested
    // meanwhile. Connected means the station is on the cable; Skip passes the row over.
    enum class Answer : std::uint8_t { Connected, Skip, End, ProgramAnyway };
    virtual Answer AskToConnect(std::size_t port, std::size_t row, std::stop_token stop) = 0;
    // The station read for `row` holds what `holder` was verified with: Connected (another
    // station is on the cable now: read it), ProgramAnyway, Skip or End.
    virtual Answer AskAboutAgain(std::size_t port, std::size_t row,
                                 const LabelHistory::Holder& holder, std::stop_token stop) = 0;
};

struct RunSummary {
    std::vector<RowStatus> rows;
    std::vector<PortStatus> ports;
    std::chrono::milliseconds wall{0};  // from Start to the last worker's end
    int done = 0;                       // in this run
    int doneBefore = 0;
    int failed = 0;
    int skipped = 0;
    int notDone = 0;
    bool stopped = false;

    bool AllDone() const { return done + doneBefore == static_cast<int>(rows.size()); }
    // Stations done in this run per hour of the run.
    double StationsPerHour() const;
    // Waiting for stations, all ports together.
    std::chrono::milliseconds Waited() const;
};

class FleetRun {
  public:
    // `history` is what the records showed before the run; the run adds its own lines.
    FleetRun(std::vector<PlanRow> rows, std::vector<PortSetup> ports, RunOptions options,
             LabelHistory history, RunListener& listener);
    ~FleetRun();  // stops the run and waits for its workers
    FleetRun(const FleetRun&) = delete;
    FleetRun& operator=(const FleetRun&) = delete;

    // Starts a worker for each port.
    void Start();
    // Asks the run to end (safe from any thread, more than once).
    void Stop();
    // Returns once every worker has ended, and says how the run went.
    RunSummary Wait();

    const std::vector<PlanRow>& Rows() const { return rows_; }
    const std::vector<PortSetup>& Ports() const { return ports_; }

  private:
    class Worker;
    friend class Worker;

    // ---- Called by the workers. ----
    // The first queued row, taken by `port`; nothing once no row can come for it (none
    // queued and none held that could come back) or the run is stopped.
    std::optional<std::size_t> TakeRow(std::size_t port, std::stop_token stop);
    // Whether every row has settled.
    bool NothingLeft() const;
    bool AllSettled() const;  // under mutex_
    // Waits up to `time` unless the run is stopped or nothing is left meanwhile; false
    // when so.
    bool Idle(std::chrono::milliseconds time, std::stop_token stop);
    void Settle(std::size_t row, Phase phase, Cause cause = Cause::None);
    void GiveBack(std::size_t row, Cause cause);
    void SetPhase(std::size_t row, Phase phase);
    void ChangeRow(std::size_t row, const std::function<void(RowStatus&)>& change);
    void ChangePort(std::size_t port, const std::function<void(PortStatus&)>& change);
    void Step(std::size_t port, std::string_view step);
    void EndAtPrompt();
    // The record of every port, one call at a time; the history beside it.
    std::mutex& RecordLock() { return recordMutex_; }
    LabelHistory& History() { return history_; }

    void Finish();
    void JoinWorkers();

    std::vector<PlanRow> rows_;
    std::vector<PortSetup> ports_;
    RunOptions options_;
    RunListener& listener_;

    mutable std::mutex mutex_;  // the queue and the statuses; the listener's calls
    std::condition_variable_any changed_;
    std::vector<std::size_t> queue_;  // row indexes, the next first
    std::vector<RowStatus> status_;
    std::vector<PortStatus> portStatus_;
    std::stop_source stop_;
    bool endedAtPrompt_ = false;

    std::mutex recordMutex_;
    LabelHistory history_;

    std::vector<std::function<void()>> workers_;  // each waits for its worker's end
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point finished_;
    bool waited_ = false;
};

}  // namespace de4::fleet
