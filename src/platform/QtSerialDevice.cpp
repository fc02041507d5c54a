#include "platform/SerialDevices.h"

#include <QSerialPort>
#include <QString>
#include <algorithm>
#include <optional>
#include <type_traits>

#include "platform/DeviceHolders.h"
#include "platform/SerialSystem.h"

namespace de4 {
namespace {

// The port's native handle as a number: a descriptor on Unix, a HANDLE on Windows.
template <class Handle>
std::intptr_t HandleNumber(Handle handle) {
    if constexpr (std::is_pointer_v<Handle>) {
        return reinterpret_cast<std::intptr_t>(handle);
    } else {
        return static_cast<std::intptr_t>(handle);
    }
}

std::intptr_t NativeHandle(const QSerialPort& port) {
    return HandleNumber(port.handle());
}

QSerialPort::Parity ToQt(char parity) {
    switch (parity) {
        case 'E':
            return QSerialPort::EvenParity;
        case 'O':
            return QSerialPort::OddParity;
        case 'M':
            return QSerialPort::MarkParity;
        case 'S':
            return QSerialPort::SpaceParity;
        default:
            return QSerialPort::NoParity;
    }
}

// "порт зайнятий іншою програмою (minicom, PID 1234)", or without the parenthesis when
// the holder cannot be seen.
std::string BusyReason(const std::optional<ProcessWithDevice>& holder) {
    std::string text(kPortBusyReason);
    if (holder) {
        text += " (" + (holder->program.empty() ? std::string("?") : holder->program) + ", PID " +
                std::to_string(holder->pid) + ")";
    }
    return text;
}

// The first of the processes seen with the device open, if any.
std::optional<ProcessWithDevice> FirstUser(const DeviceUsers& users) {
    if (users.processes.empty()) {
        return std::nullopt;
    }
    return users.processes.front();
}

std::string StaleLockReason(const std::string& lockFile) {
    return std::string(kPortLockedReason) + " " + lockFile;
}

QSerialPort::StopBits ToQt(StopBits stop) {
    switch (stop) {
        case StopBits::OneAndHalf:
            return QSerialPort::OneAndHalfStop;
        case StopBits::Two:
            return QSerialPort::TwoStop;
        default:
            return QSerialPort::OneStop;
    }
}

// The link closes the port and opens it again at the start of every exchange, to empty
// its queues. Each real open of a QSerialPort on Unix takes a lock file and flushes it to
// disk, which holds up the next byte on the line by several milliseconds. So a close of a
// healthy port only sets it aside, and an open of the same device right after takes it
// back with both queues emptied: the same effect on the line without the lock churn. A
// port whose device has gone, or whose path now names another device (a symbolic link
// pointed elsewhere), is closed for real and opened afresh.
//
// One device has many names (/dev/serial/by-id/..., any symbolic link, a station's link
// to a pty), and Qt names its lock file after the name it is given. So a path is followed
// to its real device before it is opened, and the open device is also locked with an
// advisory lock of its own, which every opener meets whatever name and lock folder it
// used. A second opener is told that the port is in use, by whom where that can be seen;
// a lock file whose owner has gone is taken over at once.
class QtSerialDevice final : public SerialDevice {
  public:
    bool Open(const std::string& path) override {
        Close();
        const std::string device = RealDevicePath(path);
        if (held_ && heldDevice_ == device && HeldStillFits(path)) {
            port_ = std::move(held_);
            port_->clear(QSerialPort::AllDirections);
            port_->clearError();
            return true;
        }
        held_.reset();
        openError_.clear();
        accessDenied_ = false;
        std::unique_ptr<QSerialPort> port = OpenDevice(device);
        if (!port) {
            return false;
        }
        port_ = std::move(port);
        openedDevice_ = device;
        return true;
    }

    std::string OpenError() const override { return openError_; }
    bool OpenAccessDenied() const override { return accessDenied_; }

    void Close() override {
        if (port_) {
            if (!gone_ && port_->isOpen()) {
                held_ = std::move(port_);
                heldDevice_ = openedDevice_;
            } else {
                port_->close();
                port_.reset();
            }
        }
        gone_ = false;
    }

    bool IsOpen() const override { return port_ != nullptr; }

    void Clear() override {
        if (port_) {
            port_->clear(QSerialPort::AllDirections);
            port_->clearError();
        }
    }

    bool Apply(const LineSettings& settings) override {
        if (!port_) {
            return false;
        }
        bool all = true;
        all &= port_->setBaudRate(static_cast<qint32>(settings.baud));
        all &= port_->setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
        all &= port_->setParity(ToQt(settings.parity));
        all &= port_->setStopBits(ToQt(settings.stopBits));
        all &= port_->setFlowControl(QSerialPort::NoFlowControl);
        port_->clearError();  // a refused setting is not a device failure
        return all;
    }

    std::size_t BytesAvailable() override {
        if (!port_) {
            return 0;
        }
        port_->waitForReadyRead(0);  // moves what the driver holds into Qt's buffer
        NoteError();
        return static_cast<std::size_t>(port_->bytesAvailable());
    }

    bool WaitForInput(std::uint32_t timeoutMs) override {
        if (!port_ || gone_ || !port_->isOpen()) {
            return false;
        }
        // Sleeps on the descriptor; bytes already in Qt's buffer do not end the wait.
        const bool came =
            port_->waitForReadyRead(static_cast<int>(std::min<std::uint32_t>(timeoutMs, 60'000)));
        NoteError();
        return came;
    }

    std::size_t Read(std::uint8_t* buffer, std::size_t max) override {
        if (!port_ || max == 0) {
            return 0;
        }
        const qint64 got = port_->read(reinterpret_cast<char*>(buffer), static_cast<qint64>(max));
        NoteError();
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    // Qt takes every byte into a buffer of its own and reports them written, whether or
    // not the device takes them. So a write counts as done only when the bytes have left
    // that buffer for the device: Qt holds none back after the flush, the device raised no
    // error, and it has not hung up meanwhile. Bytes held back are dropped, so that they
    // do not go out late, after a reopen, in front of the next exchange.
    bool Write(const std::uint8_t* data, std::size_t count) override {
        if (!port_ || gone_ || !port_->isOpen()) {
            return false;
        }
        const qint64 put =
            port_->write(reinterpret_cast<const char*>(data), static_cast<qint64>(count));
        port_->flush();  // hand the bytes to the driver now; no event loop may run for a while
        bool left = put == static_cast<qint64>(count) && port_->error() == QSerialPort::NoError &&
                    port_->bytesToWrite() == 0;
        if (HandleHungUp(NativeHandle(*port_))) {
            gone_ = true;
            left = false;
        }
        if (!left && port_->isOpen()) {
            port_->clear(QSerialPort::Output);
        }
        NoteError();
        return left;
    }

    bool SendAhead(std::uint8_t byte) override { return Write(&byte, 1); }

    bool Gone() override {
        if (!port_) {
            return false;
        }
        if (gone_ || !port_->isOpen()) {  // Qt may close a port whose device failed
            gone_ = true;
            return true;
        }
        gone_ = HandleHungUp(NativeHandle(*port_));
        return gone_;
    }

    bool ReadLineErrors(LineErrorCounts& counts) override {
        return port_ && ReadDriverLineErrors(NativeHandle(*port_), counts);
    }

  private:
    // Keeps the sticky error of Qt from hiding the next one; a resource error means the
    // device has gone.
    void NoteError() {
        if (port_->error() == QSerialPort::ResourceError) {
            gone_ = true;
        }
        if (port_->error() != QSerialPort::NoError) {
            port_->clearError();
        }
    }

    // Whether the set-aside port may serve an open of `path` again: its device is still
    // there and `path` still leads to it.
    bool HeldStillFits(const std::string& path) const {
        if (!held_->isOpen()) {
            return false;
        }
        const std::intptr_t handle = NativeHandle(*held_);
        return !HandleHungUp(handle) && HandleStillAt(handle, path);
    }

    // A real open of the real device `device`, with its lock. On failure fills openError_
    // and accessDenied_ and returns nothing.
    std::unique_ptr<QSerialPort> OpenDevice(const std::string& device) {
        for (int attempt = 0;; ++attempt) {
            // A fresh object for every real open: Qt re-applies an object's stored settings
            // when it opens, and a setting the device refused last time must not fail this
            // open.
            auto port = std::make_unique<QSerialPort>();
            port->setPortName(QString::fromStdString(device));
            if (port->open(QIODevice::ReadWrite)) {
                if (LockOpenDevice(NativeHandle(*port))) {
                    return port;
                }
                port->close();  // another opener holds the device under another name
                openError_ = BusyReason(FindLockHolder(device));
                return nullptr;
            }
            const bool permission = port->error() == QSerialPort::PermissionError;
            const DeviceAccess access = AccessToDevice(device);
            if (!permission || access != DeviceAccess::Granted) {
                openError_ = port->errorString().toStdString();
                // Where the system cannot tell, a permission error counts as refused access.
                accessDenied_ = permission;
                return nullptr;
            }
            // Refused with the rights to open it: Qt's lock file is there, or the device is
            // open for exclusive use.
            if (const std::optional<ProcessWithDevice> holder = FindLockHolder(device)) {
                openError_ = BusyReason(holder);
                return nullptr;
            }
            const std::string lockFile = QtLockFilePath(device);
            const LockFileOwner lock = TakeOverStaleLockFile(lockFile, device);
            switch (lock.state) {
                case LockFileState::Removed:
                    if (attempt == 0) {
                        continue;
                    }
                    [[fallthrough]];
                case LockFileState::Held:
                    openError_ = BusyReason(lock.owner);
                    return nullptr;
                case LockFileState::None:
                    openError_ = BusyReason(FirstUser(FindProcessesWithDevice(device)));
                    return nullptr;
                case LockFileState::Stale:
                    openError_ = StaleLockReason(lockFile);
                    return nullptr;
            }
            return nullptr;
        }
    }

    std::unique_ptr<QSerialPort> port_;
    std::string openedDevice_;           // the real device port_ has open
    std::unique_ptr<QSerialPort> held_;  // closed by the link, still open underneath
    std::string heldDevice_;
    bool gone_ = false;
    std::string openError_;
    bool accessDenied_ = false;
};

}  // namespace

std::unique_ptr<SerialDevice> MakeSerialDevice() {
    return std::make_unique<QtSerialDevice>();
}

}  // namespace de4
