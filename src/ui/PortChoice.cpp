/*
 * Lists the serial ports as menu entries and translates between a device path, which can change
 * when a cable is replugged, and an adapter key that can be stored. PresentPorts makes the key for
 * each port; AdapterOf goes from path to key and DeviceOfAdapter from key to path, both searching
 * a list the caller got earlier. The key and the last path are kept in the user's settings for
 * each button.
 */
#include "ui/PortChoice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <algorithm>

#include "platform/PortChecks.h"
#include "platform/SerialPortList.h"
#include "ui/UserSettings.h"

namespace de4 {
namespace {

// The prefixes say which kind of key follows. They are written to the settings as part of the key,
// so changing one would leave adapters remembered earlier unmatched.
const QString kSerial = QStringLiteral("serial:");
const QString kById = QStringLiteral("by-id:");
const QString kPath = QStringLiteral("path:");

// Compares where each link leads with where the device path leads, and takes the first match in
// name order; the result is empty when no link matches.
QString ByIdLink(const QString& device) {
    const QString real = QFileInfo(device).canonicalFilePath();
    const QDir dir(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed because QDir does not count device nodes as ordinary files.
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (link.canonicalFilePath() == real) {
            return link.absoluteFilePath();
        }
    }
    return {};
}

// For Com1 and "adapter" the key is "ports/com1/adapter". The name is a string_view, so its length
// is passed along with the pointer.
QString SettingsKey(PortButton button, const char* what) {
    const std::string_view name = PortNameOf(button);
    return QStringLiteral("ports/") +
           QLatin1String(name.data(), static_cast<qsizetype>(name.size())) + QLatin1Char('/') +
           QLatin1String(what);
}

}  // namespace

QList<PresentPort> PresentPorts() {
    const SystemPaths paths = SystemPathsOfThisMachine();
    QList<PresentPort> ports;
    for (const SerialPortEntry& info : SerialPortsHere()) {
        PresentPort port;
        port.device = info.device;
        port.text = port.device;
        if (!info.description.isEmpty()) {
            port.text += QStringLiteral(" - ") + info.description;
        }
        QStringList notes;
        if (!info.manufacturer.isEmpty()) {
            notes << info.manufacturer;
        }
        if (!info.serialNumber.isEmpty()) {
            notes << info.serialNumber;
        }
        if (!notes.isEmpty()) {
            port.text += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + ')';
        }
        const std::string holder =
            DeviceHolderText(QFile::encodeName(port.device).toStdString(), paths);
        if (!holder.empty()) {
            port.busy = true;
            port.text += QStringLiteral(" [зайнятий: ") + QString::fromStdString(holder) + ']';
        }
        const QString byId = ByIdLink(port.device);
        // Goes from the most lasting key to the least: the path is used only when there is neither
        // a serial number nor a by-id link.
        port.adapter = !info.serialNumber.isEmpty() ? kSerial + info.serialNumber
                       : !byId.isEmpty()            ? kById + byId
                                                    : kPath + port.device;
        ports.append(port);
    }
    return ports;
}

QString AdapterOf(const QString& device, const QList<PresentPort>& present) {
    // A link to a device is followed to its node, so it matches the port listed under that node. A
    // path that does not exist gives an empty canonical path, which must not be compared.
    const QString real = QFileInfo(device).canonicalFilePath();
    for (const PresentPort& port : present) {
        if (port.device == device || (!real.isEmpty() && port.device == real)) {
            return port.adapter;
        }
    }
    return kPath + device;
}

std::optional<QString> DeviceOfAdapter(const QString& adapter, const QList<PresentPort>& present) {
    // The list comes first because the path may have changed: an adapter last seen as /dev/ttyUSB0
    // is returned as /dev/ttyUSB1 if it is listed there now.
    for (const PresentPort& port : present) {
        if (port.adapter == adapter) {
            return port.device;
        }
    }
    // A by-id or path key holds a file name, so it can still be used when no listed port has that
    // key but the file exists. A serial key holds no path and ends at nullopt.
    if (adapter.startsWith(kById) && QFileInfo::exists(adapter.mid(kById.size()))) {
        return adapter.mid(kById.size());
    }
    if (adapter.startsWith(kPath) && QFileInfo::exists(adapter.mid(kPath.size()))) {
        return adapter.mid(kPath.size());
    }
    return std::nullopt;
}

QString RememberedAdapter(PortButton button) {
    return UserSettings().value(SettingsKey(button, "adapter")).toString();
}

QString RememberedDevice(PortButton button) {
    return UserSettings().value(SettingsKey(button, "device")).toString();
}

void RememberAdapter(PortButton button, const QString& adapter, const QString& device) {
    QSettings settings = UserSettings();
    settings.setValue(SettingsKey(button, "adapter"), adapter);
    settings.setValue(SettingsKey(button, "device"), device);
    settings.sync();
}

}  // namespace de4
