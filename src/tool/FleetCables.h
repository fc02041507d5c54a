// The ports of `de4tool fleet`: a serial device the technician named (SystemCable), or,
// for --dry-run, a virtual station of the tool's own that no real port is behind
// (DryCable), whose exchanges are recorded nowhere (DryRecord).
#pragma once

#include <memory>
#include <string>

#include "commands/ExchangeObserver.h"
#include "commands/FleetRun.h"
#include "files/ParamFile.h"
#include "link/SerialCommPort.h"
#include "station/StationDevice.h"
#include "trace/TraceRecorder.h"

namespace de4::tool {

// The system's serial port for a device argument (--port): made on the worker's thread.
// With a recorder (not owned; it outlives the cable), everything on the port is recorded.
class SystemCable final : public fleet::Cable {
  public:
    explicit SystemCable(std::string device, TraceRecorder* wire = nullptr)
        : device_(std::move(device)), wire_(wire) {}
    CommPort& Port() override;
    void Release() override {
        recording_.reset();
        port_.reset();
    }
    bool DeviceMissing() override;
    void Pause(std::uint32_t ms) override;

  private:
    std::string device_;
    TraceRecorder* wire_;
    std::unique_ptr<SerialCommPort> port_;
    std::unique_ptr<RecordingCommPort> recording_;  // around port_, when there is a recorder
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
