// The serial devices present on this machine now, as the system lists them: on Linux
// through Qt Serial Port (udev and sysfs), on Windows from the Ports device class and the
// system's SERIALCOMM map. Read afresh at every call; an adapter plugged in a moment ago
// is there, one pulled out is gone.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace de4 {

struct SerialPortEntry {
    QString device;        // what the port opens: /dev/ttyUSB0, COM3
    QString description;   // "FT232R USB UART"; empty when the system has none
    QString manufacturer;  // "FTDI"
    QString serialNumber;  // the USB adapter's serial number, where it has one
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
};

// Every serial device present, ordered by device name.
QList<SerialPortEntry> SerialPortsHere();

// The entry whose device is `device` itself or leads to the same device (a link on
// Linux, another spelling of the COM name on Windows); nothing when none is present. The
// same entry as SerialPortsHere() has for it; on Linux only that one device is looked at
// (through udev), which takes a fraction of a millisecond where the list takes several.
std::optional<SerialPortEntry> SerialPortFor(const QString& device);

}  // namespace de4
