#include <fcntl.h>
#include <libudev.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <memory>

#include "platform/SerialPortList.h"

namespace de4 {
namespace {

struct UdevUnref {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <typename T>
using UdevPtr = std::unique_ptr<T, UdevUnref>;

QString Property(udev_device* device, const char* name) {
    return QString::fromLatin1(udev_device_get_property_value(device, name));  // null: ""
}

std::optional<quint16> Identifier(udev_device* device, const char* name) {
    bool ok = false;
    const auto value = static_cast<quint16>(Property(device, name).toUInt(&ok, 16));
    return ok ? std::optional(value) : std::nullopt;
}

// Whether a port of the 8250 driver has a UART behind it: the driver makes a device for
// every port it might have, and only those whose type it found are ports.
bool HasUart(const char* node) {
    const int fd = ::open(node, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    serial_struct info{};
    const bool found = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return found;
}

// The terminals without a device behind them that are serial lines all the same: a
// Bluetooth link (rfcomm0 to rfcomm255), a virtual null modem (tnt*), a USB gadget's
// serial function (ttyGS*).
bool SerialWithoutDevice(const QString& name) {
    if (name.startsWith(QLatin1String("rfcomm"))) {
        bool ok = false;
        const int number = name.mid(6).toInt(&ok);
        return ok && number >= 0 && number <= 255;
    }
    return name.startsWith(QLatin1String("tnt")) || name.startsWith(QLatin1String("ttyGS"));
}

// The port of the terminal device `tty`, as SerialPortsHere() lists it: its node and, where
// a device stands behind it, the maker's names and numbers udev keeps for it; nothing for
// a terminal that list leaves out (a virtual console, an 8250 port with no UART).
std::optional<SerialPortEntry> PortOf(udev_device* tty) {
    const char* node = udev_device_get_devnode(tty);
    if (node == nullptr) {
        return std::nullopt;
    }
    SerialPortEntry entry{QString::fromLocal8Bit(node), {}, {}, {}, std::nullopt, std::nullopt};
    udev_device* behind = udev_device_get_parent(tty);  // owned by `tty`
    if (behind == nullptr) {
        if (!SerialWithoutDevice(QString::fromLatin1(udev_device_get_sysname(tty)))) {
            return std::nullopt;
        }
        return entry;
    }
    const char* driver = udev_device_get_driver(behind);
    if (driver != nullptr && qstrcmp(driver, "serial8250") == 0 && !HasUart(node)) {
        return std::nullopt;
    }
    entry.description = Property(tty, "ID_MODEL").replace('_', ' ');
    entry.manufacturer = Property(tty, "ID_VENDOR").replace('_', ' ');
    entry.serialNumber = Property(tty, "ID_SERIAL_SHORT");
    entry.vendorId = Identifier(tty, "ID_VENDOR_ID");
    entry.productId = Identifier(tty, "ID_MODEL_ID");
    return entry;
}

// The list's search, for when udev cannot be asked.
std::optional<SerialPortEntry> SearchTheList(const QString& real) {
    for (const SerialPortEntry& port : SerialPortsHere()) {
        if (QFileInfo(port.device).canonicalFilePath() == real) {
            return port;
        }
    }
    return std::nullopt;
}

}  // namespace

QList<SerialPortEntry> SerialPortsHere() {
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry{info.systemLocation(), info.description(), info.manufacturer(),
                              info.serialNumber(),   std::nullopt,       std::nullopt};
        // An identifier the system does not give stays nullopt, which keeps it apart from a real
        // identifier of 0.
        if (info.hasVendorIdentifier()) {
            entry.vendorId = info.vendorIdentifier();
        }
        if (info.hasProductIdentifier()) {
            entry.productId = info.productIdentifier();
        }
        ports.push_back(std::move(entry));
    }
    std::sort(ports.begin(), ports.end(), [](const SerialPortEntry& a, const SerialPortEntry& b) {
        return a.device < b.device;
    });
    return ports;
}

// Only the one device is looked at, by its name among the kernel's terminals (ttyUSB0 for
// /dev/ttyUSB0 or any link to it), with the rules Qt Serial Port's list applies to each:
// the list looks at every terminal of the machine and opens each 8250 port.
std::optional<SerialPortEntry> SerialPortFor(const QString& device) {
    const QString real = QFileInfo(device).canonicalFilePath();
    if (real.isEmpty()) {
        return std::nullopt;
    }
    const UdevPtr<udev> context(udev_new());
    if (!context) {
        return SearchTheList(real);
    }
    const QByteArray name = QFile::encodeName(QFileInfo(real).fileName());
    const UdevPtr<udev_device> tty(
        udev_device_new_from_subsystem_sysname(context.get(), "tty", name.constData()));
    if (!tty) {
        return std::nullopt;  // no terminal of the kernel's: a pty, a file
    }
    std::optional<SerialPortEntry> port = PortOf(tty.get());
    if (!port || QFileInfo(port->device).canonicalFilePath() != real) {
        return std::nullopt;
    }
    return port;
}

}  // namespace de4
