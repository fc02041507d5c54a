// A virtual station at the far end of a serial device of its own, with no pty and no
// process in between: a fleet's dry run puts one on each of its ports, and the tests of the
// fleet run drive the link against it. Time is a Clock's: on a SteadyClock the station
// answers in real time; on a JumpingClock every wait ends at once, at the moment it would
// have ended, so a whole plan runs in a moment and takes its true time on that clock.
//
// The tool's bytes reach the station at once, as over a pty; the station's replies take
// the time its delivery gives them.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "image/ParamImage.h"
#include "link/Clock.h"
#include "link/SerialDevice.h"
#include "station/VirtualStation.h"

namespace de4 {

// A clock that moves only when it is waited on: WaitUntil sets it to that moment.
class JumpingClock final : public Clock {
  public:
    std::uint64_t NowMicros() override;
    void WaitUntil(std::uint64_t micros) override;

  private:
    std::mutex mutex_;
    std::uint64_t now_ = 1'000'000;
};

class StationDevice final : public SerialDevice {
  public:
    explicit StationDevice(Clock& clock) : clock_(clock) {}

    // Puts a fresh station holding `memory` at the far end; whatever the one before still
    // had to send is lost. Safe from any thread.
    void Present(const TParamImage& memory, StationConfig config = {});
    // Takes the station away, as a cable pulled out: an open device is gone, and opening
    // fails until a station is presented again. Safe from any thread.
    void Remove();
    // What the station holds now; nothing while none is there.
    std::optional<TParamImage> Memory() const;

    bool Open(const std::string& path) override;
    std::string OpenError() const override { return "No such file or directory"; }
    bool OpenAccessDenied() const override { return false; }
    void Close() override;
    bool IsOpen() const override;
    void Clear() override;
    bool Apply(const LineSettings& settings) override;
    std::size_t BytesAvailable() override;
    std::size_t Read(std::uint8_t* buffer, std::size_t max) override;
    bool WaitForInput(std::uint32_t timeoutMs) override;
    bool Write(const std::uint8_t* data, std::size_t count) override;
    bool SendAhead(std::uint8_t byte) override;
    bool Gone() override;
    bool ReadLineErrors(LineErrorCounts& counts) override;

  private:
    StationTime Now() { return StationTime(static_cast<std::int64_t>(clock_.NowMicros())); }
    void TakeDueLocked();  // what the station has sent by now, into received_

    Clock& clock_;
    mutable std::mutex mutex_;
    std::unique_ptr<VirtualStation> station_;
    bool open_ = false;
    bool gone_ = false;  // the station went while the device was open
    std::deque<std::uint8_t> received_;
};

}  // namespace de4
