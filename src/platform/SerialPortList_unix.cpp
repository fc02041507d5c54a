/*
 * Takes a fresh port list from Qt at each call and sorts it by device path. The lookup by path
 * compares canonical file names, so a link and the device it leads to count as one.
 */
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

#include "platform/SerialPortList.h"

namespace de4 {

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

std::optional<SerialPortEntry> SerialPortFor(const QString& device) {
    const QString real = QFileInfo(device).canonicalFilePath();
    // A path that leads nowhere resolves to an empty text. Without this return it would equal any
    // listed port whose own path does not resolve either.
    if (real.isEmpty()) {
        return std::nullopt;
    }
    for (const SerialPortEntry& port : SerialPortsHere()) {
        if (QFileInfo(port.device).canonicalFilePath() == real) {
            return port;
        }
    }
    return std::nullopt;
}

}  // namespace de4
