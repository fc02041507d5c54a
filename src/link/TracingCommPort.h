// A CommPort that forwards every operation to another one and reports what went over the
// line: each command byte and written byte, each read, each open, close and error, with
// the tick count of the moment. For `de4tool --trace` and for diagnosing a station.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "link/ForwardingCommPort.h"

namespace de4 {

struct TraceEvent {
    enum class Kind : std::uint8_t {
        Open,      // text: the port name and device; result: the identifier or kIe* value
        Close,     // result: what CloseComm returned
        Settings,  // text: the port name; result: what SetCommState returned
        Command,   // bytes: the byte sent by TransmitCommChar
        Write,     // bytes: the bytes queued by WriteComm
        Read,      // bytes: the bytes ReadComm moved (reported only when there were any)
        Error,     // result: the flags GetCommError returned (reported only when non-zero)
        Reply,     // result: the count of waiting bytes, reported when it changes
    };
    Kind kind;
    std::uint32_t tickMs;  // the inner port's GetTickCount at the moment
    std::span<const std::uint8_t> bytes;
    std::string_view text;
    int result = 0;
};

class TracingCommPort final : public ForwardingCommPort {
  public:
    using Sink = std::function<void(const TraceEvent&)>;

    // `inner` must outlive this object. `sink` is called synchronously; the spans and
    // texts of an event are valid only during the call.
    TracingCommPort(CommPort& inner, Sink sink);

    std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                          std::uint16_t transmitQueue) override;
    int SetCommState(const TDCB& dcb) override;
    int GetCommError(std::int16_t id, TComStat& stat) override;
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override;
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override;
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override;
    int CloseComm(std::int16_t id) override;
    // Not traced, and passed on as they are: WaitForInput, GetTickCount, the open's facts,
    // and CloseIfGone (nothing goes over the line, and only a window between exchanges asks).

  private:
    void Report(TraceEvent::Kind kind, std::span<const std::uint8_t> bytes, std::string_view text,
                int result);

    Sink sink_;
    std::uint16_t lastCount_ = 0;
    std::string openName_;  // the last OpenComm's name, and the name and device as text
    std::string openText_;
    bool lastOpenFailed_ = false;
};

}  // namespace de4
