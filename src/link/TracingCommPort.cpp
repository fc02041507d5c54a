/*
 * Runs each traced operation on the inner port first and then tells the sink, so that an event
 * carries the outcome, which the caller gets unchanged. A little state is kept between calls to
 * shorten the trace: polls that find the same count of waiting bytes report no new reply. An open
 * starts that count afresh.
 */
#include "link/TracingCommPort.h"

#include <string>
#include <utility>

namespace de4 {

TracingCommPort::TracingCommPort(CommPort& inner, Sink sink)
    : ForwardingCommPort(inner), sink_(std::move(sink)) {}

void TracingCommPort::Report(TraceEvent::Kind kind, std::span<const std::uint8_t> bytes,
                             std::string_view text, int result) {
    // An empty sink is allowed: calling an empty std::function would throw.
    if (sink_) {
        sink_(TraceEvent{kind, Inner().GetTickCount(), bytes, text, result});
    }
}

std::int16_t TracingCommPort::OpenComm(std::string_view name, std::uint16_t receiveQueue,
                                       std::uint16_t transmitQueue) {
    const std::int16_t id = Inner().OpenComm(name, receiveQueue, transmitQueue);
    // A wait on a device that has gone reopens it at every poll, and tracing must not
    // make those polls slower: a failed open that follows a failed open of the same name
    // keeps the text of the first.
    if (!(id < 0 && lastOpenFailed_ && name == openName_)) {
        openName_ = name;
        openText_ = openName_ + " (" + Inner().DeviceName(name) + ")";
    }
    // Set after the test above, which needs the previous open's outcome: on one name, fail, fail,
    // success builds the text at the first and third open.
    lastOpenFailed_ = id < 0;
    Report(TraceEvent::Kind::Open, {}, openText_, id);
    lastCount_ = 0;
    return id;
}

int TracingCommPort::SetCommState(const TDCB& dcb) {
    const int result = Inner().SetCommState(dcb);
    Report(TraceEvent::Kind::Settings, {}, dcb.Port, result);
    return result;
}

int TracingCommPort::GetCommError(std::int16_t id, TComStat& stat) {
    const int errors = Inner().GetCommError(id, stat);
    if (errors != 0) {
        Report(TraceEvent::Kind::Error, {}, {}, errors);
    }
    // Counts of 0, 3, 3, 5 after an open give two events, 3 and 5; a drop back to 0 is reported
    // too.
    if (stat.cbInQue != lastCount_) {
        lastCount_ = stat.cbInQue;
        Report(TraceEvent::Kind::Reply, {}, {}, stat.cbInQue);
    }
    return errors;
}

int TracingCommPort::ReadComm(std::int16_t id, std::uint8_t* buffer, int count) {
    const int moved = Inner().ReadComm(id, buffer, count);
    if (moved > 0) {
        Report(TraceEvent::Kind::Read, {buffer, static_cast<std::size_t>(moved)}, {}, moved);
    }
    return moved;
}

int TracingCommPort::WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) {
    const int result = Inner().WriteComm(id, buffer, count);
    // A negative count cast to size_t would become a huge span, so it gives an empty one.
    Report(TraceEvent::Kind::Write, {buffer, static_cast<std::size_t>(count > 0 ? count : 0)}, {},
           result);
    return result;
}

int TracingCommPort::TransmitCommChar(std::int16_t id, std::uint8_t byte) {
    const int result = Inner().TransmitCommChar(id, byte);
    Report(TraceEvent::Kind::Command, {&byte, 1}, {}, result);
    return result;
}

int TracingCommPort::CloseComm(std::int16_t id) {
    const int result = Inner().CloseComm(id);
    Report(TraceEvent::Kind::Close, {}, {}, result);
    return result;
}

}  // namespace de4
