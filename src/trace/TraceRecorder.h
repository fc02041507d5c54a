// Recording a wire trace (trace/TraceFormat.h) as an exchange runs: TraceRecorder turns
// what happened on a port into records, with the password hidden unless the header says
// it is kept, and RecordingCommPort is the CommPort a front end puts around its port to
// have every operation recorded. What the lines are written to is the front end's: a file
// (platform/TraceFile.h), or a test's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/Clock.h"
#include "link/ForwardingCommPort.h"
#include "trace/TraceFormat.h"
#include "trace/WireMask.h"

namespace de4 {

class TraceSink {
  public:
    virtual ~TraceSink() = default;
    // One line of the trace, without its line end.
    virtual void Line(std::string_view line) = 0;
};

// The records of one recording, stamped with the microseconds of `clock` since the
// recorder was made. Records are written in the order of their times: bytes are seen
// waiting before they are read, and an "in" record, which carries their values, is
// written once they have been read; whatever happens meanwhile is held back until then
// (or until the bytes are dropped unread, as "lost").
class TraceRecorder {
  public:
    // Writes the header at once. `sink` and `clock` must outlive the recorder.
    TraceRecorder(TraceSink& sink, Clock& clock, TraceHeader header);
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // The port was opened (`result` the identifier, or a kIe* value and the system's
    // reason), or closed: either drops what waited unread.
    void Opened(std::string_view port, std::string_view device, int result, std::string_view error);
    void Closed();
    // Setting the line returned `result`.
    void LineSet(int result);
    // Bytes handed to the port: a command byte sent ahead, or data; `taken` when the port
    // took them all.
    void Sent(std::span<const std::uint8_t> bytes, bool command, bool taken);
    // A poll of the port found `count` bytes waiting: more than before means more came.
    void Waiting(std::size_t count);
    // Bytes taken off the port's queue, in the order they came.
    void Read(std::span<const std::uint8_t> bytes);
    // Bytes that came and were taken at once, by a reader that sees each piece as it
    // arrives.
    void Came(std::span<const std::uint8_t> bytes);
    // A poll of the port reported kCe* flags.
    void Errors(int flags);
    // The front end showed the user a message.
    void Shown(std::string_view text);
    // Ends the recording with the end record; nothing is recorded after it. The
    // destructor ends it too.
    void Finish();

  private:
    struct Entry {
        TraceRecord record;
        std::size_t unread = 0;  // of an "in" record: bytes that came and are not yet read
    };

    std::uint64_t Now();
    void Add(TraceRecord record);
    void Flush();
    // What waits unread is gone: each piece that was not read becomes "lost".
    void DropUnread();
    void DropOldest(std::size_t count);

    TraceSink& sink_;
    Clock& clock_;
    std::uint64_t start_;
    WireMask mask_;
    std::deque<Entry> queue_;  // the records held back, the oldest unread piece first
    std::size_t waiting_ = 0;  // bytes seen waiting and not yet read
    bool finished_ = false;
};

// A CommPort that forwards every operation to `inner` and records what goes over the line
// (the open, the settings, errors, reads, writes, commands and the close).
class RecordingCommPort final : public ForwardingCommPort {
  public:
    // Neither is owned; both must outlive the port.
    RecordingCommPort(CommPort& inner, TraceRecorder& recorder)
        : ForwardingCommPort(inner), recorder_(recorder) {}

    std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                          std::uint16_t transmitQueue) override;
    int SetCommState(const TDCB& dcb) override;
    int GetCommError(std::int16_t id, TComStat& stat) override;
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override;
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override;
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override;
    int CloseComm(std::int16_t id) override;

  private:
    TraceRecorder& recorder_;
};

// A port whose operations are recorded only for a while: for a front end that keeps one
// port for many exchanges and records some of them (the window, one trace per exchange).
// It passes every operation to `inner` and, between Record and Stop, through a
// RecordingCommPort into the recorder.
class RecordableCommPort final : public ForwardingCommPort {
  public:
    explicit RecordableCommPort(CommPort& inner) : ForwardingCommPort(inner) {}

    // From now on into `recorder` (which must outlive the recording), until Stop.
    void Record(TraceRecorder& recorder) { recording_.emplace(Inner(), recorder); }
    void Stop() { recording_.reset(); }
    bool Recording() const { return recording_.has_value(); }

    std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                          std::uint16_t transmitQueue) override {
        return Now().OpenComm(name, receiveQueue, transmitQueue);
    }
    int SetCommState(const TDCB& dcb) override { return Now().SetCommState(dcb); }
    int GetCommError(std::int16_t id, TComStat& stat) override {
        return Now().GetCommError(id, stat);
    }
    int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) override {
        return Now().ReadComm(id, buffer, count);
    }
    int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) override {
        return Now().WriteComm(id, buffer, count);
    }
    int TransmitCommChar(std::int16_t id, std::uint8_t byte) override {
        return Now().TransmitCommChar(id, byte);
    }
    int CloseComm(std::int16_t id) override { return Now().CloseComm(id); }

  private:
    CommPort& Now() { return recording_ ? static_cast<CommPort&>(*recording_) : Inner(); }

    std::optional<RecordingCommPort> recording_;
};

}  // namespace de4
