// The ports of `de4tool fleet`: a serial device the technician named (a fleet::DeviceCable
// over SystemDevices()), or, for --dry-run, a virtual station of the tool's own that no
// real port is behind (DryCable), whose exchanges are recorded nowhere (DryRecord).
#pragma once

#include <memory>
#include <string>

#include "commands/ExchangeObserver.h"
#include "commands/FleetCable.h"
#include "commands/FleetRun.h"
#include "files/ParamFile.h"
#include "link/SerialCommPort.h"
#include "station/StationDevice.h"
#include "trace/TraceRecorder.h"

namespace de4::tool {

// The system's serial devices, as a fleet::DeviceCable takes them.
fleet::DeviceSystem SystemDevices();

// Another cable with everything on its port recorded into `wire` (not owned; it outlives
// the cable): a port the inner cable makes anew is recorded from its start.
class TracedCable final : public fleet::Cable {
  public:
    TracedCable(std::unique_ptr<fleet::Cable> inner, TraceRecorder& wire)
        : inner_(std::move(inner)), wire_(wire) {}
    CommPort& Port() override;
    void Release() override;
    bool DeviceMissing() override { return inner_->DeviceMissing(); }
    void Pause(std::uint32_t ms) override { inner_->Pause(ms); }
    void PresentStation(const fleet::PlanRow& row) override { inner_->PresentStation(row); }

  private:
    std::unique_ptr<fleet::Cable> inner_;
    TraceRecorder& wire_;
    CommPort* recorded_ = nullptr;                  // the inner port the recording is around
    std::unique_ptr<RecordingCommPort> recording_;  // around it
};

// A fresh virtual station for each row, holding `memory`, on a clock that jumps: the row's
// exchanges take no time but their true time on that clock.
class DryCable final : public fleet::Cable {
  public:
    explicit DryCable(const TParamImage& memory);
    CommPort& Port() override { return port_; }
    void Release() override {}
    bool DeviceMissing() override { return false; }
    void Pause(std::uint32_t ms) override;
    void PresentStation(const fleet::PlanRow& row) override;
    bool StationsOfItsOwn() const override { return true; }

    // What the station presented last holds now.
    std::optional<TParamImage> Memory() const { return device_.Memory(); }

  private:
    TParamImage memory_;
    JumpingClock clock_;
    StationDevice device_{clock_};
    SerialCommPort port_{device_, clock_, SystemPorts{"virtual station", "virtual station", false}};
};

// The record of a dry run: nothing is journalled, and what a station held is kept nowhere.
class DryRecord final : public ExchangeObserver {
  public:
    void ExchangeBegins(StationExchange /*exchange*/) override {}
    void ExchangeDone(const ExchangeLine& /*line*/) override {}
    BackupKept KeepBackup(const TParamFileRecord& /*held*/, const std::string& /*label*/) override {
        return {};
    }
};

}  // namespace de4::tool
