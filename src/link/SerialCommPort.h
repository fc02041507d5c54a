// The comm operations over a raw SerialDevice and a Clock: the port layer proper.
//
// It owns the rules the link logic depends on and the device cannot give by itself:
//   - the name map, "com1"/"com2" -> a device path, settable by a front end, over the
//     system's own names for them (SystemPorts, which the platform hands in);
//   - waits that sleep: WaitForInput waits on the device itself, so a wait for a reply
//     takes no processor time, and GetCommError reports what is queued now;
//   - the reopen throttle: inside a wait (a GetCommError came after the failed open), an
//     open of a device that failed less than kRetryOpenMicros ago fails at once, so a
//     wait on a vanished device stays cheap and still finds the device when it comes
//     back; an open that starts an exchange always tries the device;
//   - line settings remembered per device and applied again at every open.
// One port is open at a time.
#pragma once

#include <map>
#include <string>

#include "link/Clock.h"
#include "link/CommPort.h"
#include "link/SerialDevice.h"

namespace de4 {

// What the system calls its serial ports and how it grants access to them: the
// platform's facts (platform/System.h: SystemSerialPorts), handed to the port layer.
struct SystemPorts {
    std::string com1;  // the device of "com1": "/dev/ttyS0" where ports are files, "COM1"
    std::string com2;  // the device of "com2"
    // Access to serial devices comes with membership of the group dialout (Linux): a port
    // refused for want of access then tells the user to join it.
    bool accessByDialoutGroup = false;
};

// True for "com1" and "com2", in either case: the names of the system's own ports.
bool IsSystemPortName(std::string_view name);

// The device `ports` give "com1" or "com2" (either case); any other name is its own device.
std::string DefaultDeviceName(const SystemPorts& ports, std::string_view portName);

class SerialCommPort : public CommPort {
  public:
    static constexpr std::uint64_t kRetryOpenMicros = 100'000;

    // Neither the device nor the clock is owned; both must outlive the port.
    SerialCommPort(SerialDevice& device, Clock& clock, SystemPorts ports);

    // Makes `portName` ("com1", "com2") open `device` from now on. An empty device
    // restores the system's device for that name.
    void SetDevice(std::string portName, std::string device);

    std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                          std::uint16_t transmitQueue) override;
    int SetCommState(const TDCB& dcb) override;
    int GetCommError(std::int16_t id, TComStat& stat) override;
    void WaitForInput(std::int16_t id, std::uint32_t maxMs) override;
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override;
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override;
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override;
    int CloseComm(std::int16_t id) override;
    std::uint32_t GetTickCount() override;
    std::string DeviceName(std::string_view portName) const override;
    std::string LastOpenError() const override { return lastOpenError_; }
    bool LastOpenAccessDenied() const override { return lastOpenAccessDenied_; }
    bool AccessByDialoutGroup() const override { return ports_.accessByDialoutGroup; }
    bool CloseIfGone() override;

  private:
    static constexpr std::int16_t kClosed = -1;

    bool IsOpenId(std::int16_t id) const { return openId_ != kClosed && id == openId_; }
    int LineErrorFlags();

    SerialDevice& device_;
    Clock& clock_;
    SystemPorts ports_;
    std::map<std::string, std::string> names_;      // lower-case port name -> device
    std::map<std::string, LineSettings> settings_;  // device -> last applied settings

    std::int16_t openId_ = kClosed;
    std::int16_t nextId_ = 0;
    std::string openDevice_;

    std::string lastOpenError_;
    bool lastOpenAccessDenied_ = false;
    bool openFailed_ = false;
    bool polledSinceFailedOpen_ = false;  // the failed open is being retried by a wait
    std::string failedDevice_;
    std::uint64_t failedAt_ = 0;

    LineErrorCounts lineErrors_;
};

}  // namespace de4
