#include "commands/FleetRun.h"

#include <algorithm>
#include <utility>

#include "commands/LinkMessages.h"
#include "link/Link.h"

namespace de4::fleet {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Arrival::Wait: a probe goes out this often, so that a station is noticed within a
// second of being connected; each probe gives the echo this long.
constexpr milliseconds kProbeEvery{800};
constexpr std::uint32_t kEchoWaitMs = 300;
// After the device failed during an exchange, the port is tried again this much later.
constexpr std::uint32_t kReopenAfterMs = 200;
// A device that is not there is told again this often while it is waited for.
constexpr milliseconds kMissingTold{5000};

milliseconds Since(SteadyClock::time_point start) {
    return std::chrono::duration_cast<milliseconds>(SteadyClock::now() - start);
}

// The cable's port as the link sees it, noting when the device is found gone during an
// exchange: an adapter pulled out and put back before the link gives up is there again
// when the exchange ends, and its row must go back all the same.
class WatchedPort final : public CommPort {
  public:
    explicit WatchedPort(CommPort& port) : port_(port) {}
    // Whether the device was found gone since the last call.
    bool WentAway() { return std::exchange(wentAway_, false); }

    std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                          std::uint16_t transmitQueue) override {
        return port_.OpenComm(name, receiveQueue, transmitQueue);
    }
    int SetCommState(const TDCB& dcb) override { return port_.SetCommState(dcb); }
    int GetCommError(std::int16_t id, TComStat& stat) override {
        const int flags = port_.GetCommError(id, stat);
        wentAway_ = wentAway_ || (flags & kCeIoe) != 0;
        return flags;
    }
    void WaitForInput(std::int16_t id, std::uint32_t maxMs) override {
        port_.WaitForInput(id, maxMs);
    }
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override {
        return port_.ReadComm(id, buffer, count);
    }
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override {
        return port_.WriteComm(id, buffer, count);
    }
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override {
        return port_.TransmitCommChar(id, byte);
    }
    int CloseComm(std::int16_t id) override { return port_.CloseComm(id); }
    std::uint32_t GetTickCount() override { return port_.GetTickCount(); }
    std::string DeviceName(std::string_view portName) const override {
        return port_.DeviceName(portName);
    }
    std::string LastOpenError() const override { return port_.LastOpenError(); }
    bool LastOpenAccessDenied() const override { return port_.LastOpenAccessDenied(); }
    bool AccessByDialoutGroup() const override { return port_.AccessByDialoutGroup(); }
    bool CloseIfGone() override { return port_.CloseIfGone(); }

  private:
    CommPort& port_;
    bool wentAway_ = false;
};

}  // namespace

bool Settled(Phase phase) {
    switch (phase) {
        case Phase::Done:
        case Phase::DoneBefore:
        case Phase::Failed:
        case Phase::Skipped:
        case Phase::NotDone:
            return true;
        case Phase::Queued:
        case Phase::Waiting:
        case Phase::Reading:
        case Phase::Writing:
        case Phase::Verifying:
            return false;
    }
    return false;
}

double RunSummary::StationsPerHour() const {
    const double hours = static_cast<double>(wall.count()) / 3'600'000.0;
    return hours > 0.0 ? static_cast<double>(done) / hours : 0.0;
}

milliseconds RunSummary::Waited() const {
    milliseconds all{0};
    for (const PortStatus& port : ports) {
        all += port.waited;
    }
    return all;
}

// ---- One port's worker. ----

class FleetRun::Worker {
  public:
    Worker(FleetRun& run, std::size_t index, std::stop_token stop)
        : run_(run),
          index_(index),
          stop_(std::move(stop)),
          setup_(run.ports_[index]),
          cable_(*setup_.cable),
          host_(*this),
          recorder_(*this) {}

    void Run() {
        watched_ = std::make_unique<WatchedPort>(cable_.Port());
        link_ = std::make_unique<RadioLink>(*watched_, host_);
        link_->PortName = setup_.portName;
        link_->PortCaption = setup_.caption;
        freeSince_ = SteadyClock::now();
        while (!stop_.stop_requested() && NextStation()) {
        }
        link_.reset();
        watched_.reset();
        cable_.Release();
        const milliseconds waited = Since(freeSince_);  // for a station that did not come
        run_.ChangePort(index_, [waited](PortStatus& p) {
            p.waited += waited;
            if (p.phase != PortPhase::Left) {
                p.phase = PortPhase::Finished;
            }
            p.row.reset();
        });
    }

  private:
    // The link's host: the steps go to the listener, the pauses to the cable's clock.
    class Host final : public LinkHost {
      public:
        explicit Host(Worker& worker) : worker_(worker) {}
        void ShowFailure(const LinkResult& /*failure*/) override {}
        void ShowDone(LinkExchange /*exchange*/) override {}
        void ProcessMessages(std::uint32_t waitMs) override {
            if (waitMs > 0) {
                worker_.cable_.Pause(waitMs);
            }
        }
        void ShowPortChosen() override {}
        void Progress(const LinkStep& step) override {
            worker_.run_.Step(worker_.index_, step.text);
        }

      private:
        Worker& worker_;
    };

    // The port's record, called under the run's record lock; each exchange's start moves
    // the row on to its phase, and each line goes into the history.
    class Recorder final : public ExchangeObserver {
      public:
        explicit Recorder(Worker& worker) : worker_(worker) {}
        void ExchangeBegins(StationExchange exchange) override {
            if (worker_.row_) {
                worker_.run_.SetPhase(*worker_.row_,
                                      exchange == StationExchange::Program  ? Phase::Writing
                                      : exchange == StationExchange::Verify ? Phase::Verifying
                                                                            : Phase::Reading);
            }
            const std::lock_guard lock(worker_.run_.RecordLock());
            began_ = std::chrono::system_clock::now();
            worker_.setup_.observer->ExchangeBegins(exchange);
        }
        void ExchangeDone(const ExchangeLine& line) override {
            const std::lock_guard lock(worker_.run_.RecordLock());
            worker_.setup_.observer->ExchangeDone(line);
            worker_.run_.History().Add({line.exchange, line.label, line.result.Succeeded(),
                                        line.image, line.matches, began_});
        }
        BackupKept KeepBackup(const TParamFileRecord& held, const std::string& label) override {
            const std::lock_guard lock(worker_.run_.RecordLock());
            return worker_.setup_.observer->KeepBackup(held, label);
        }

      private:
        Worker& worker_;
        std::chrono::system_clock::time_point began_;
    };

    enum class Probe : std::uint8_t { Answered, Silent, Missing, Unopenable };

    // One station and its row; false when this port is done with the run.
    bool NextStation() {
        switch (run_.options_.arrival) {
            case Arrival::Prompt:
                return Prompted();
            case Arrival::Wait:
                return Waited();
            case Arrival::Ready: {
                const std::optional<std::size_t> row = Take();
                if (!row) {
                    return false;
                }
                cable_.PresentStation(run_.rows_[*row]);
                Arrived(*row);
                return Work(*row);
            }
        }
        return false;
    }

    std::optional<std::size_t> Take() {
        row_ = run_.TakeRow(index_, stop_);
        return row_;
    }

    // The port was free since freeSince_; the station for `row` is there now.
    void Arrived(std::size_t row) {
        const milliseconds waited = Since(freeSince_);
        run_.ChangeRow(row, [waited](RowStatus& r) { r.waited += waited; });
        run_.ChangePort(index_, [waited](PortStatus& p) {
            p.waited += waited;
            p.phase = PortPhase::Busy;
        });
    }

    bool Prompted() {
        const std::optional<std::size_t> row = Take();
        if (!row) {
            return false;
        }
        run_.ChangePort(index_, [row](PortStatus& p) {
            p.phase = PortPhase::Idle;
            p.row = row;
        });
        const RunListener::Answer answer = run_.listener_.AskToConnect(index_, *row, stop_);
        if (stop_.stop_requested()) {
            run_.GiveBack(*row, Cause::Stopped);
            return false;
        }
        switch (answer) {
            case RunListener::Answer::Connected:
            case RunListener::Answer::ProgramAnyway:
                Arrived(*row);
                return Work(*row);
            case RunListener::Answer::Skip:
                run_.Settle(*row, Phase::Skipped);
                freeSince_ = SteadyClock::now();
                return true;
            case RunListener::Answer::End:
                run_.GiveBack(*row, Cause::EndedAtPrompt);
                run_.EndAtPrompt();
                return false;
        }
        return false;
    }

    bool Waited() {
        if (!AwaitStation()) {
            return false;
        }
        const std::optional<std::size_t> row = Take();
        if (!row) {
            return false;
        }
        Arrived(*row);
        return Work(*row);
    }

    // Sends 0x2A on a port opened for this probe alone (the link opens it again for each
    // exchange) and says whether anything came back within kEchoWaitMs, or why the port
    // did not open.
    Probe ProbeStation() {
        CommPort& port = cable_.Port();
        std::int16_t id = port.OpenComm(setup_.portName, kQueueSize, kQueueSize);
        if (id < 0 && !cable_.DeviceMissing()) {
            // The device may have come between the open and the look: try it once more.
            id = port.OpenComm(setup_.portName, kQueueSize, kQueueSize);
        }
        if (id < 0) {
            return cable_.DeviceMissing() ? Probe::Missing : Probe::Unopenable;
        }
        TDCB dcb;
        BuildCommDCB(setup_.portName + ": 4800,E,8,1", dcb);
        port.SetCommState(dcb);
        bool answered = false;
        if (port.TransmitCommChar(id, CmdAttention) == 0) {
            const std::uint32_t start = port.GetTickCount();
            for (std::uint32_t elapsed = 0; elapsed <= kEchoWaitMs;
                 elapsed = port.GetTickCount() - start) {
                TComStat stat{0, 0, 0};
                if ((port.GetCommError(id, stat) & (kCeIoe | kCeMode)) != 0) {
                    break;
                }
                if (stat.cbInQue > 0) {
                    std::uint8_t bytes[kQueueSize];
                    answered =
                        port.ReadComm(id, bytes, std::min<int>(stat.cbInQue, kQueueSize)) > 0;
                    break;
                }
                port.WaitForInput(id, kEchoWaitMs + 1 - elapsed);
            }
        }
        port.CloseComm(id);
        return answered ? Probe::Answered : Probe::Silent;
    }

    // Arrival::Wait: the station done before goes, and the next one answers; false when
    // the run is stopped, nothing is left, or the port does not open.
    bool AwaitStation() {
        if (run_.NothingLeft()) {
            return false;
        }
        if (cableOn_) {
            run_.ChangePort(index_, [](PortStatus& p) { p.phase = PortPhase::Leaving; });
            for (;;) {
                const auto next = SteadyClock::now() + kProbeEvery;
                if (ProbeStation() != Probe::Answered) {
                    break;
                }
                if (!run_.Idle(std::chrono::duration_cast<milliseconds>(next - SteadyClock::now()),
                               stop_)) {
                    return false;
                }
            }
            cableOn_ = false;
            freeSince_ = SteadyClock::now();
        }
        return AwaitAnswer();
    }

    bool AwaitAnswer() {
        run_.ChangePort(index_, [](PortStatus& p) { p.phase = PortPhase::Idle; });
        bool missing = false;  // the device was not there at the probe before
        SteadyClock::time_point missingSince;
        SteadyClock::time_point told;
        for (;;) {
            if (run_.NothingLeft()) {
                return false;
            }
            const auto next = SteadyClock::now() + kProbeEvery;
            const Probe probe = ProbeStation();
            if (probe == Probe::Answered) {
                return true;
            }
            if (probe == Probe::Unopenable) {
                Leave(OpenReason());
                return false;
            }
            if (probe == Probe::Missing && (!missing || Since(told) >= kMissingTold)) {
                told = SteadyClock::now();
                if (!missing) {
                    missing = true;
                    missingSince = told;
                }
                const milliseconds gone = Since(missingSince);
                run_.ChangePort(index_, [gone](PortStatus& p) {
                    p.phase = PortPhase::Missing;
                    p.missing = gone;
                });
            } else if (probe == Probe::Silent && missing) {
                missing = false;
                run_.ChangePort(index_, [](PortStatus& p) { p.phase = PortPhase::Idle; });
            }
            if (!run_.Idle(std::chrono::duration_cast<milliseconds>(next - SteadyClock::now()),
                           stop_)) {
                return false;
            }
        }
    }

    std::string OpenReason() {
        CommPort& port = cable_.Port();
        return OpenFailureText(setup_.caption.empty() ? setup_.portName : setup_.caption,
                               port.DeviceName(setup_.portName), port.LastOpenError(),
                               port.LastOpenAccessDenied(), port.AccessByDialoutGroup());
    }

    void Leave(const std::string& reason) {
        run_.ChangePort(index_, [&reason](PortStatus& p) {
            p.phase = PortPhase::Left;
            p.reason = reason;
        });
    }

    ProgramOptions StationOptions(const PlanRow& row) const {
        ProgramOptions options;
        options.force = run_.options_.force;
        options.label = row.label;
        options.file = run_.options_.file;
        options.backupBand = row.bandByte;
        return options;
    }

    // What happened before writing, when nothing was written.
    struct Withholding {
        bool stopped = false;
        std::optional<LabelHistory::Holder> again;
        RunListener::Answer answer = RunListener::Answer::Connected;
    };

    // Whether to write after the read before: not once the run is stopped, nor into a
    // station that holds what another label was verified with (unless forced or, at the
    // prompt, told so). A station put on the cable by the run itself (a dry run's, holding
    // the base) is no station met before, whatever it holds: withheld, the same one would
    // come back for its row again and again.
    bool MayWrite(std::size_t row, const ReadOutcome& before, Withholding& w) {
        if (stop_.stop_requested()) {
            w.stopped = true;
            return false;
        }
        if (run_.options_.force || cable_.StationsOfItsOwn() || !before.Succeeded()) {
            return true;
        }
        {
            const std::lock_guard lock(run_.RecordLock());
            w.again =
                run_.History().OtherLabelVerifiedWith(*before.received, run_.rows_[row].label);
        }
        if (!w.again) {
            return true;
        }
        if (run_.options_.arrival != Arrival::Prompt) {
            return false;
        }
        link_->ClosePortOnExit();
        w.answer = run_.listener_.AskAboutAgain(index_, row, *w.again, stop_);
        return w.answer == RunListener::Answer::ProgramAnyway;
    }

    // The row's station: read first, programmed, read back; the row settles or goes back.
    // False when this port is done with the run.
    bool Work(std::size_t row) {
        for (;;) {
            run_.ChangeRow(row, [](RowStatus& r) {
                r.again.reset();
                r.portTrouble.clear();
            });
            run_.SetPhase(row, Phase::Reading);
            Withholding w;
            watched_->WentAway();  // from now on
            const std::uint32_t start = cable_.Port().GetTickCount();
            const ProgramOutcome outcome = ProgramStation(
                *link_, recorder_, run_.rows_[row].image, StationOptions(run_.rows_[row]),
                [&](const ReadOutcome& before) { return MayWrite(row, before, w); });
            link_->ClosePortOnExit();  // the probe opens the port next
            const milliseconds took{cable_.Port().GetTickCount() - start};
            run_.ChangeRow(row, [&](RowStatus& r) {
                r.outcome = outcome;
                r.again = w.again;
                r.atStation = took;
            });
            if (outcome.end == ProgramEnd::Withheld && !w.stopped && w.again &&
                run_.options_.arrival == Arrival::Prompt &&
                w.answer == RunListener::Answer::Connected) {
                continue;  // another station is on the cable: read it afresh
            }
            return Ended(row, outcome, w);
        }
    }

    bool Ended(std::size_t row, const ProgramOutcome& outcome, const Withholding& w) {
        row_.reset();
        freeSince_ = SteadyClock::now();
        cableOn_ = true;
        if (outcome.end == ProgramEnd::Done) {
            run_.Settle(row, Phase::Done);
            run_.ChangePort(index_, [](PortStatus& p) { ++p.stations; });
            return true;
        }
        if (outcome.end == ProgramEnd::Withheld) {
            return Withheld(row, w);
        }
        if (PortTrouble(outcome)) {
            // The port layer does not try again at once a device that failed to open while
            // a wait polled it: the next open, after this moment, tries the device.
            cable_.Pause(kReopenAfterMs);
            // A device that has come back since opens now: it was away, and may go again.
            const bool unopenable = !cable_.DeviceMissing() && !PortOpensNow();
            const std::string reason = outcome.result.failure == LinkFailure::OpenFailed
                                           ? FailureMessage(outcome.result)
                                           : std::string();
            run_.ChangeRow(row, [&reason](RowStatus& r) { r.portTrouble = reason; });
            run_.GiveBack(row, Cause::PortTrouble);
            cableOn_ = false;
            // Waiting does not cure a port that is there and does not open; at a prompt the
            // technician may mend it.
            if (unopenable && run_.options_.arrival != Arrival::Prompt) {
                Leave(reason.empty() ? OpenReason() : reason);
                return false;
            }
            return true;
        }
        run_.Settle(row, Phase::Failed);
        return true;
    }

    bool Withheld(std::size_t row, const Withholding& w) {
        if (w.stopped) {
            run_.GiveBack(row, Cause::Stopped);
            return false;
        }
        if (run_.options_.arrival != Arrival::Prompt) {
            run_.GiveBack(row, Cause::PresentedAgain);  // the station is passed over
            return true;
        }
        if (w.answer == RunListener::Answer::End) {
            run_.GiveBack(row, Cause::EndedAtPrompt);
            run_.EndAtPrompt();
            return false;
        }
        run_.Settle(row, Phase::Skipped, Cause::PresentedAgain);
        return true;
    }

    bool PortOpensNow() {
        CommPort& port = cable_.Port();
        const std::int16_t id = port.OpenComm(setup_.portName, kQueueSize, kQueueSize);
        if (id < 0) {
            return false;
        }
        port.CloseComm(id);
        return true;
    }

    // The exchanges failed because of the port, not the station: it did not open, or its
    // device went away during them (an adapter pulled out, a station's link gone), whether
    // or not it has come back since.
    bool PortTrouble(const ProgramOutcome& outcome) {
        if (outcome.end == ProgramEnd::VerifyDiffers || outcome.end == ProgramEnd::BackupFailed) {
            return false;
        }
        return outcome.result.failure == LinkFailure::OpenFailed || watched_->WentAway() ||
               cable_.DeviceMissing();
    }

    FleetRun& run_;
    std::size_t index_;
    std::stop_token stop_;
    const PortSetup& setup_;
    Cable& cable_;
    Host host_;
    Recorder recorder_;
    std::unique_ptr<WatchedPort> watched_;
    std::unique_ptr<RadioLink> link_;
    std::optional<std::size_t> row_;  // the row this port holds
    bool cableOn_ = false;            // Wait: the station last seen may still be connected
    SteadyClock::time_point freeSince_;
};

// ---- The run. ----

FleetRun::FleetRun(std::vector<PlanRow> rows, std::vector<PortSetup> ports, RunOptions options,
                   LabelHistory history, RunListener& listener)
    : rows_(std::move(rows)),
      ports_(std::move(ports)),
      options_(std::move(options)),
      listener_(listener),
      status_(rows_.size()),
      portStatus_(ports_.size()),
      history_(std::move(history)) {}

FleetRun::~FleetRun() {
    Stop();
    JoinWorkers();
}

void FleetRun::JoinWorkers() {
    for (std::function<void()>& join : workers_) {
        if (join) {
            join();
            join = nullptr;
        }
    }
}

void FleetRun::Start() {
    started_ = SteadyClock::now();
    {
        const std::lock_guard lock(mutex_);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (options_.resume && history_.Verified(rows_[i].label, rows_[i].image)) {
                status_[i].phase = Phase::DoneBefore;
                status_[i].ended = std::chrono::system_clock::now();
                listener_.RowChanged(i, status_[i]);
            } else {
                queue_.push_back(i);
            }
        }
    }
    for (std::size_t p = 0; p < ports_.size(); ++p) {
        std::function<void()> work = [this, p, token = stop_.get_token()] {
            Worker(*this, p, token).Run();
        };
        if (options_.startThread) {
            workers_.push_back(options_.startThread(std::move(work)));
        }
    }
}

void FleetRun::Stop() {
    stop_.request_stop();
    changed_.notify_all();
}

void FleetRun::EndAtPrompt() {
    {
        const std::lock_guard lock(mutex_);
        endedAtPrompt_ = true;
    }
    Stop();
}

RunSummary FleetRun::Wait() {
    JoinWorkers();
    if (!waited_) {
        waited_ = true;
        finished_ = SteadyClock::now();
        Finish();
    }
    RunSummary summary;
    const std::lock_guard lock(mutex_);
    summary.rows = status_;
    summary.ports = portStatus_;
    summary.wall = std::chrono::duration_cast<milliseconds>(finished_ - started_);
    summary.stopped = stop_.stop_requested();
    for (const RowStatus& r : status_) {
        summary.done += r.phase == Phase::Done ? 1 : 0;
        summary.doneBefore += r.phase == Phase::DoneBefore ? 1 : 0;
        summary.failed += r.phase == Phase::Failed ? 1 : 0;
        summary.skipped += r.phase == Phase::Skipped ? 1 : 0;
        summary.notDone += r.phase == Phase::NotDone ? 1 : 0;
    }
    return summary;
}

// The rows no port did: not done, and why.
void FleetRun::Finish() {
    const std::lock_guard lock(mutex_);
    const Cause why = endedAtPrompt_           ? Cause::EndedAtPrompt
                      : stop_.stop_requested() ? Cause::Stopped
                                               : Cause::NoPortLeft;
    for (const std::size_t row : queue_) {
        RowStatus& r = status_[row];
        r.phase = Phase::NotDone;
        r.cause = why;  // a row given back keeps what its port said in portTrouble
        r.ended = std::chrono::system_clock::now();
        listener_.RowChanged(row, r);
    }
    queue_.clear();
}

bool FleetRun::AllSettled() const {
    return std::all_of(status_.begin(), status_.end(),
                       [](const RowStatus& r) { return Settled(r.phase); });
}

std::optional<std::size_t> FleetRun::TakeRow(std::size_t port, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    // A row held by another port may come back to the queue: wait for it, or for every
    // row to settle.
    const bool got = changed_.wait(lock, stop, [this] { return !queue_.empty() || AllSettled(); });
    if (!got || queue_.empty()) {
        return std::nullopt;
    }
    const std::size_t row = queue_.front();
    queue_.erase(queue_.begin());
    RowStatus& r = status_[row];
    r.phase = Phase::Waiting;
    r.port = port;
    ++r.taken;
    listener_.RowChanged(row, r);
    portStatus_[port].row = row;
    return row;
}

bool FleetRun::NothingLeft() const {
    const std::lock_guard lock(mutex_);
    return AllSettled();
}

bool FleetRun::Idle(milliseconds time, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, stop, std::max(time, milliseconds(0)), [this] { return AllSettled(); });
    return !stop.stop_requested() && !AllSettled();
}

void FleetRun::Settle(std::size_t row, Phase phase, Cause cause) {
    {
        const std::lock_guard lock(mutex_);
        RowStatus& r = status_[row];
        r.phase = phase;
        r.cause = cause;
        r.ended = std::chrono::system_clock::now();
        listener_.RowChanged(row, r);
        if (r.port && portStatus_[*r.port].row == row) {
            portStatus_[*r.port].row.reset();
        }
    }
    changed_.notify_all();
}

void FleetRun::GiveBack(std::size_t row, Cause cause) {
    {
        const std::lock_guard lock(mutex_);
        RowStatus& r = status_[row];
        r.phase = Phase::Queued;
        r.cause = cause;
        queue_.insert(queue_.begin(), row);
        listener_.RowChanged(row, r);
        if (r.port && portStatus_[*r.port].row == row) {
            portStatus_[*r.port].row.reset();
        }
    }
    changed_.notify_all();
}

void FleetRun::SetPhase(std::size_t row, Phase phase) {
    ChangeRow(row, [phase](RowStatus& r) { r.phase = phase; });
}

void FleetRun::ChangeRow(std::size_t row, const std::function<void(RowStatus&)>& change) {
    const std::lock_guard lock(mutex_);
    change(status_[row]);
    listener_.RowChanged(row, status_[row]);
}

void FleetRun::ChangePort(std::size_t port, const std::function<void(PortStatus&)>& change) {
    const std::lock_guard lock(mutex_);
    change(portStatus_[port]);
    portStatus_[port].next =
        queue_.empty() ? std::nullopt : std::optional<std::size_t>(queue_.front());
    listener_.PortChanged(port, portStatus_[port]);
}

void FleetRun::Step(std::size_t port, std::string_view step) {
    const std::lock_guard lock(mutex_);
    listener_.Step(port, step);
}

}  // namespace de4::fleet
