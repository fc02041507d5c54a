// The serial device on Windows, over the system's communications API. The handle is
// opened for plain (not overlapped) input and output: the program drives one device from
// one thread, and the read time-outs of COMMTIMEOUTS give both a read that returns at once
// and a wait that sleeps in the driver until a byte comes.
//
// A wait takes the byte that ends it into `held_`, ahead of what the driver still queues;
// BytesAvailable and Read count and hand over those first, so that nothing is lost or
// reordered.
#include <windows.h>

#include <QString>
#include <algorithm>
#include <deque>
#include <optional>

#include "platform/SerialDevices.h"

namespace de4 {
namespace {

// "\\.\COM12" for "COM12", "com12" or "\\.\COM12": the device namespace reaches every
// port, those above COM9 included.
std::wstring DeviceName(const std::string& path) {
    QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    if (!name.startsWith(QLatin1String("\\\\"))) {
        name.prepend(QLatin1String("\\\\.\\"));
    }
    return name.toStdWString();
}

// The system's own wording of an error, without the closing full stop and line break.
std::string SystemMessage(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = text != nullptr ? QString::fromWCharArray(text).trimmed() : QString();
    LocalFree(text);
    if (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    if (message.isEmpty()) {
        message = QStringLiteral("system error %1").arg(code);
    }
    return message.toStdString();
}

// Errors after which the handle is of no more use: the adapter was pulled out, or its
// driver went away under the handle.
bool DeviceGone(DWORD code) {
    return code == ERROR_DEVICE_REMOVED || code == ERROR_BAD_COMMAND ||
           code == ERROR_ACCESS_DENIED || code == ERROR_INVALID_HANDLE ||
           code == ERROR_FILE_NOT_FOUND || code == ERROR_GEN_FAILURE ||
           code == ERROR_DEVICE_NOT_CONNECTED;
}

BYTE ParityCode(char parity) {
    switch (parity) {
        case 'E':
            return EVENPARITY;
        case 'O':
            return ODDPARITY;
        case 'M':
            return MARKPARITY;
        case 'S':
            return SPACEPARITY;
        default:
            return NOPARITY;
    }
}

BYTE StopBitsCode(StopBits stop) {
    switch (stop) {
        case StopBits::OneAndHalf:
            return ONE5STOPBITS;
        case StopBits::Two:
            return TWOSTOPBITS;
        default:
            return ONESTOPBIT;
    }
}

// Read time-outs: return at once with what has come, or sleep until the first byte or
// the end of `waitMs`.
enum class ReadMode { Now, Wait };

class WinSerialDevice final : public SerialDevice {
  public:
    ~WinSerialDevice() override { Close(); }

    bool Open(const std::string& path) override {
        Close();
        error_.clear();
        const HANDLE handle = CreateFileW(DeviceName(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            // A port that another program (or another window of this one) holds is refused
            // as "access denied": Windows lets one opener have a port and has no other
            // rights on it to refuse.
            error_ = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION
                         ? std::string(kPortBusyReason)
                         : SystemMessage(code);
            return false;
        }
        handle_ = handle;
        gone_ = false;
        held_.clear();
        counted_ = 0;
        errors_ = {};
        mode_.reset();
        SetupComm(handle_, 4096, 4096);
        SetCommMask(handle_, 0);
        return true;
    }

    std::string OpenError() const override { return error_; }
    // Windows refuses a held port as "access denied", which Open words as busy; it has no
    // other rights on a port to refuse.
    bool OpenAccessDenied() const override { return false; }

    void Close() override {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
        held_.clear();
        counted_ = 0;
        gone_ = false;
    }

    bool IsOpen() const override { return handle_ != INVALID_HANDLE_VALUE; }

    void Clear() override {
        if (!IsOpen()) {
            return;
        }
        PurgeComm(handle_, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
        held_.clear();
        counted_ = 0;
    }

    bool Apply(const LineSettings& settings) override {
        if (!IsOpen()) {
            return false;
        }
        DCB dcb{};
        dcb.DCBlength = sizeof(dcb);
        if (!GetCommState(handle_, &dcb)) {
            NoteFailure();
            return false;
        }
        // Binary, no flow control of any kind, DTR and RTS raised: what BuildCommDCB makes
        // of a mode text without handshake options.
        dcb.fBinary = TRUE;
        dcb.fOutxCtsFlow = FALSE;
        dcb.fOutxDsrFlow = FALSE;
        dcb.fDtrControl = DTR_CONTROL_ENABLE;
        dcb.fDsrSensitivity = FALSE;
        dcb.fTXContinueOnXoff = TRUE;
        dcb.fOutX = FALSE;
        dcb.fInX = FALSE;
        dcb.fErrorChar = FALSE;
        dcb.fNull = FALSE;
        dcb.fRtsControl = RTS_CONTROL_ENABLE;
        dcb.fAbortOnError = FALSE;
        if (!SetCommState(handle_, &dcb)) {
            NoteFailure();
            return false;
        }
        // Then each setting on its own, so that one the device refuses leaves the others.
        bool all = true;
        const auto take = [&](auto change) {
            DCB next = dcb;
            change(next);
            if (SetCommState(handle_, &next)) {
                dcb = next;
            } else {
                all = false;
            }
        };
        take([&](DCB& d) { d.BaudRate = settings.baud; });
        take([&](DCB& d) { d.ByteSize = settings.dataBits; });
        take([&](DCB& d) {
            d.Parity = ParityCode(settings.parity);
            d.fParity = settings.parity == 'N' ? FALSE : TRUE;
        });
        take([&](DCB& d) { d.StopBits = StopBitsCode(settings.stopBits); });
        return all;
    }

    std::size_t BytesAvailable() override {
        counted_ = Queued();
        return counted_;
    }

    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        std::size_t taken = 0;
        while (taken < max && !held_.empty()) {
            buffer[taken++] = held_.front();
            held_.pop_front();
        }
        if (taken < max && IsOpen() && !gone_ && DriverQueue() > 0) {
            taken += ReadFromDriver(buffer + taken, max - taken, ReadMode::Now, 0);
        }
        counted_ = counted_ > taken ? counted_ - taken : 0;
        return taken;
    }

    bool WaitForInput(std::uint32_t timeoutMs) override {
        if (!IsOpen() || gone_) {
            return false;
        }
        if (Queued() > counted_) {
            return true;
        }
        if (timeoutMs == 0) {
            return false;
        }
        // What the driver holds now has been counted: move it aside, so that the read
        // below waits for a byte that has not come yet.
        if (!DrainDriver()) {
            return false;
        }
        std::uint8_t byte = 0;
        if (ReadFromDriver(&byte, 1, ReadMode::Wait,
                           std::min<std::uint32_t>(timeoutMs, MAXDWORD - 1)) == 1) {
            held_.push_back(byte);
            return true;
        }
        return false;
    }

    bool Write(const std::uint8_t* data, std::size_t count) override {
        if (!IsOpen() || gone_) {
            return false;
        }
        // Long enough for the bytes at the slowest line (110 baud is 100 ms a byte), so that
        // only a line that has stopped taking bytes runs into it.
        COMMTIMEOUTS timeouts = CurrentTimeouts();
        timeouts.WriteTotalTimeoutMultiplier = 100;
        timeouts.WriteTotalTimeoutConstant = 2000;
        SetTimeouts(timeouts);
        DWORD written = 0;
        if (!WriteFile(handle_, data, static_cast<DWORD>(count), &written, nullptr)) {
            NoteFailure();
            return false;
        }
        return written == count;
    }

    bool SendAhead(std::uint8_t byte) override {
        if (!IsOpen() || gone_) {
            return false;
        }
        if (TransmitCommChar(handle_, static_cast<char>(byte))) {
            return true;
        }
        NoteFailure();
        return !gone_ && Write(&byte, 1);  // the previous one is still on its way
    }

    bool Gone() override {
        if (!IsOpen()) {
            return false;
        }
        if (!gone_) {
            Poll();
        }
        return gone_;
    }

    bool ReadLineErrors(LineErrorCounts& counts) override {
        if (!IsOpen() || gone_) {
            return false;
        }
        Poll();
        counts = errors_;
        return true;
    }

  private:
    // Asks the driver for its queue and its errors; each error it reports (once for every
    // occurrence since the last ask: Windows keeps flags, not counts) adds one.
    bool Poll(COMSTAT* status = nullptr) {
        DWORD flags = 0;
        COMSTAT stat{};
        if (!ClearCommError(handle_, &flags, &stat)) {
            NoteFailure();
            return false;
        }
        errors_.parity += (flags & CE_RXPARITY) != 0 ? 1 : 0;
        errors_.framing += (flags & CE_FRAME) != 0 ? 1 : 0;
        errors_.overrun += (flags & CE_OVERRUN) != 0 ? 1 : 0;
        errors_.bufferOverrun += (flags & CE_RXOVER) != 0 ? 1 : 0;
        if (status != nullptr) {
            *status = stat;
        }
        return true;
    }

    std::size_t DriverQueue() {
        COMSTAT stat{};
        return Poll(&stat) ? stat.cbInQue : 0;
    }

    std::size_t Queued() {
        if (!IsOpen() || gone_) {
            return held_.size();
        }
        return held_.size() + DriverQueue();
    }

    // Moves every byte the driver holds into `held_`.
    bool DrainDriver() {
        std::uint8_t chunk[256];
        for (std::size_t queued = DriverQueue(); queued > 0 && !gone_; queued = DriverQueue()) {
            const std::size_t got =
                ReadFromDriver(chunk, std::min(queued, sizeof(chunk)), ReadMode::Now, 0);
            if (got == 0) {
                break;
            }
            held_.insert(held_.end(), chunk, chunk + got);
        }
        return !gone_;
    }

    std::size_t ReadFromDriver(std::uint8_t* buffer, std::size_t max, ReadMode mode,
                               std::uint32_t waitMs) {
        COMMTIMEOUTS timeouts = CurrentTimeouts();
        timeouts.ReadIntervalTimeout = MAXDWORD;
        timeouts.ReadTotalTimeoutMultiplier = mode == ReadMode::Wait ? MAXDWORD : 0;
        timeouts.ReadTotalTimeoutConstant = mode == ReadMode::Wait ? waitMs : 0;
        SetTimeouts(timeouts);
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, static_cast<DWORD>(max), &got, nullptr)) {
            NoteFailure();
            return 0;
        }
        return got;
    }

    COMMTIMEOUTS CurrentTimeouts() const { return mode_.value_or(COMMTIMEOUTS{}); }

    void SetTimeouts(const COMMTIMEOUTS& timeouts) {
        const auto same = [](const COMMTIMEOUTS& a, const COMMTIMEOUTS& b) {
            return a.ReadIntervalTimeout == b.ReadIntervalTimeout &&
                   a.ReadTotalTimeoutMultiplier == b.ReadTotalTimeoutMultiplier &&
                   a.ReadTotalTimeoutConstant == b.ReadTotalTimeoutConstant &&
                   a.WriteTotalTimeoutMultiplier == b.WriteTotalTimeoutMultiplier &&
                   a.WriteTotalTimeoutConstant == b.WriteTotalTimeoutConstant;
        };
        if (mode_ && same(*mode_, timeouts)) {
            return;
        }
        COMMTIMEOUTS copy = timeouts;
        if (SetCommTimeouts(handle_, &copy)) {
            mode_ = timeouts;
        } else {
            NoteFailure();
        }
    }

    void NoteFailure() {
        if (DeviceGone(GetLastError())) {
            gone_ = true;
        }
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::string error_;
    bool gone_ = false;
    std::deque<std::uint8_t> held_;  // taken from the driver, not yet read
    std::size_t counted_ = 0;        // what BytesAvailable said last, less what was read since
    LineErrorCounts errors_;
    std::optional<COMMTIMEOUTS> mode_;  // the time-outs set on the handle
};

}  // namespace

std::unique_ptr<SerialDevice> MakeSerialDevice() {
    return std::make_unique<WinSerialDevice>();
}

}  // namespace de4
