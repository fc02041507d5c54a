// The serial devices the port buttons offer on their menu, and the adapter each button
// remembers between runs: by its serial number, else its /dev/serial/by-id link, else the
// path of a built-in port, so that the same cable in another USB socket is still "Com1".
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "ui/PortButton.h"

namespace de4 {

struct PresentPort {
    QString device;   // /dev/ttyUSB0
    QString text;     // "/dev/ttyUSB0 - FT232R USB UART (FTDI, A10K3XYZ)", marked when held
    QString adapter;  // what identifies the adapter: "serial:A10K3XYZ", "by-id:...", "path:..."
    bool busy = false;
};

// The serial devices present now, in the order of their paths.
QList<PresentPort> PresentPorts();

// The adapter of a device given by path: the present port it is, else its path.
QString AdapterOf(const QString& device, const QList<PresentPort>& present);

// The device of a remembered adapter among those present; nothing when it is not plugged
// in. A path is its own device when it is there.
std::optional<QString> DeviceOfAdapter(const QString& adapter, const QList<PresentPort>& present);

// The adapter remembered for a port button, and the device it was last seen as; "" when
// none is.
QString RememberedAdapter(PortButton button);
QString RememberedDevice(PortButton button);
void RememberAdapter(PortButton button, const QString& adapter, const QString& device);

}  // namespace de4
