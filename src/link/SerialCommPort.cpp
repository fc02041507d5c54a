/*
 * Puts the CommPort calls that RadioLink makes on top of one SerialDevice and a Clock. OpenComm
 * turns a port name into a device path, opens it and hands out an id, which the later calls check
 * before they touch the device. Line settings are kept per path, so a device that is closed and
 * reopened by name gets them back without another SetCommState. GetCommError is where a vanished
 * device is noticed and closed during a wait; the caller then reopens it, and OpenComm limits how
 * often that reaches the device.
 */
#include "link/SerialCommPort.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace de4 {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // tolower is undefined for negative values, which a plain char above 127 can be, hence the
        // cast to unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

}  // namespace

bool IsSystemPortName(std::string_view name) {
    const std::string lower = Lower(name);
    return lower == "com1" || lower == "com2";
}

std::string DefaultDeviceName(const SystemPorts& ports, std::string_view portName) {
    const std::string name = Lower(portName);
    if (name == "com1") {
        return ports.com1;
    }
    if (name == "com2") {
        return ports.com2;
    }
    // Any other name is taken as the device itself and keeps its case, since paths may be
    // case-sensitive.
    return std::string(portName);
}

SerialCommPort::SerialCommPort(SerialDevice& device, Clock& clock, SystemPorts ports)
    : device_(device), clock_(clock), ports_(std::move(ports)) {}

// An empty device removes the mapping, so the name falls back to its default. A port already open
// keeps its device; the new mapping counts from the next OpenComm.
void SerialCommPort::SetDevice(std::string portName, std::string device) {
    std::string key = Lower(portName);
    if (device.empty()) {
        names_.erase(key);
    } else {
        names_[std::move(key)] = std::move(device);
    }
}

std::string SerialCommPort::DeviceName(std::string_view portName) const {
    const auto it = names_.find(Lower(portName));
    return it != names_.end() ? it->second : DefaultDeviceName(ports_, portName);
}

std::int16_t SerialCommPort::OpenComm(std::string_view name, std::uint16_t /*receiveQueue*/,
                                      std::uint16_t /*transmitQueue*/) {
    if (openId_ != kClosed) {
        return kIeOpen;
    }
    const std::string path = DeviceName(name);
    const std::uint64_t now = clock_.NowMicros();
    // Keeps the polling loop in AwaitReply from hammering a missing device. Without a poll since
    // the failure, as when the user picks the port again at once, the device is tried immediately.
    // failedAt_ is not renewed here, so the interval runs from the last real attempt.
    if (openFailed_ && polledSinceFailedOpen_ && path == failedDevice_ &&
        now - failedAt_ < kRetryOpenMicros) {
        return kIeHardware;  // the reason of the failed attempt still stands
    }
    if (!device_.Open(path)) {
        openFailed_ = true;
        polledSinceFailedOpen_ = false;
        failedDevice_ = path;
        failedAt_ = now;
        lastOpenError_ = device_.OpenError();
        lastOpenAccessDenied_ = device_.OpenAccessDenied();
        return kIeHardware;
    }
    openFailed_ = false;
    lastOpenError_.clear();
    lastOpenAccessDenied_ = false;

    if (const auto it = settings_.find(path); it != settings_.end()) {
        device_.Apply(it->second);
    }
    device_.Clear();  // after the settings, which may have garbled a byte in flight

    openDevice_ = path;
    openId_ = nextId_;
    // A new id for each open lets an id from before a reopen be told from the current one. After
    // 32767 it goes on at 0, because a negative id means a failed open to RadioLink.
    nextId_ = nextId_ == std::numeric_limits<std::int16_t>::max()
                  ? std::int16_t{0}
                  : static_cast<std::int16_t>(nextId_ + 1);
    lineErrors_ = {};
    // Takes the present counts as the baseline, so errors from before this open are not reported
    // as new.
    device_.ReadLineErrors(lineErrors_);
    return openId_;
}

int SerialCommPort::SetCommState(const TDCB& dcb) {
    const std::string path = DeviceName(dcb.Port);
    // Stored before the open check, so settings given while the device is closed still reach it at
    // the next OpenComm.
    settings_[path] = dcb.Line();
    if (openId_ == kClosed || path != openDevice_) {
        return kIeNOpen;
    }
    return device_.Apply(dcb.Line()) ? 0 : kIeDefault;
}

// Reports each change once: if the parity count goes from 3 to 5, this call returns kCeRxParity
// and the next returns 0 unless it moves again. When the counts cannot be read, the baseline stays
// and no error is reported.
int SerialCommPort::LineErrorFlags() {
    LineErrorCounts counts = lineErrors_;
    if (!device_.ReadLineErrors(counts)) {
        return 0;
    }
    int flags = 0;
    if (counts.parity != lineErrors_.parity)
        flags |= kCeRxParity;
    if (counts.framing != lineErrors_.framing)
        flags |= kCeFrame;
    if (counts.overrun != lineErrors_.overrun)
        flags |= kCeOverrun;
    if (counts.bufferOverrun != lineErrors_.bufferOverrun)
        flags |= kCeRxOver;
    lineErrors_ = counts;
    return flags;
}

int SerialCommPort::GetCommError(std::int16_t id, TComStat& stat) {
    stat = TComStat{0, 0, 0};
    polledSinceFailedOpen_ = openFailed_;
    if (!IsOpenId(id)) {
        return kCeMode;
    }
    // The loss is reported as kCeIoe once; later polls find the port closed and get kCeMode.
    if (device_.Gone()) {
        device_.Close();
        openId_ = kClosed;
        return kCeIoe;
    }
    // Capped at 65535, as a plain cast would turn 65536 waiting bytes into 0.
    stat.cbInQue = static_cast<std::uint16_t>(
        std::min<std::size_t>(device_.BytesAvailable(), std::numeric_limits<std::uint16_t>::max()));
    return LineErrorFlags();
}

void SerialCommPort::WaitForInput(std::int16_t id, std::uint32_t maxMs) {
    if (maxMs == 0) {
        return;
    }
    // The deadline is fixed before the device wait, so time already spent there is not waited
    // again.
    const std::uint64_t until = clock_.NowMicros() + std::uint64_t{maxMs} * 1000;
    if (IsOpenId(id) && device_.WaitForInput(maxMs)) {
        return;
    }
    // Closed, failed or timed out: a failed device answers at once, and the wait must not
    // become a spin.
    clock_.WaitUntil(until);
}

int SerialCommPort::ReadComm(std::int16_t id, std::uint8_t* buffer, int count) {
    if (!IsOpenId(id)) {
        return -1;
    }
    if (count <= 0) {
        return 0;
    }
    // May be fewer than count; AwaitReply compares the two and keeps waiting on a short read.
    return static_cast<int>(device_.Read(buffer, static_cast<std::size_t>(count)));
}

int SerialCommPort::WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) {
    if (!IsOpenId(id) || count < 0) {
        return -1;
    }
    // All or nothing: the result is count or -1, never a partial number.
    return device_.Write(buffer, static_cast<std::size_t>(count)) ? count : -1;
}

int SerialCommPort::TransmitCommChar(std::int16_t id, std::uint8_t byte) {
    if (!IsOpenId(id)) {
        return -1;
    }
    // Success is 0 here, unlike WriteComm, which returns the number of bytes.
    return device_.SendAhead(byte) ? 0 : -1;
}

// An id that is no longer open gets -1 and changes nothing, so a caller may close again after
// GetCommError has already closed a lost device.
int SerialCommPort::CloseComm(std::int16_t id) {
    if (!IsOpenId(id)) {
        return -1;
    }
    device_.Close();
    openId_ = kClosed;
    return 0;
}

// True means the port is still open after the check, not that it was closed.
bool SerialCommPort::CloseIfGone() {
    if (openId_ == kClosed) {
        return false;
    }
    if (device_.Gone()) {
        device_.Close();
        openId_ = kClosed;
        return false;
    }
    return true;
}

std::uint32_t SerialCommPort::GetTickCount() {
    // Wraps to 0 after about 49.7 days, so callers should compare ticks by unsigned subtraction,
    // as Delay does.
    return static_cast<std::uint32_t>(clock_.NowMicros() / 1000);
}

}  // namespace de4
