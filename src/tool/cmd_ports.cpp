// de4tool ports: the serial ports this machine has, and the devices com1 and com2 open.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QSerialPortInfo>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <vector>

#include "link/SerialCommPort.h"
#include "platform/SerialSystem.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"

namespace de4::tool {
namespace {

// The stable names udev gives USB serial adapters, by the device they point at.
std::multimap<QString, QString> StableNames() {
    std::multimap<QString, QString> names;
    const QDir dir(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        names.emplace(link.canonicalFilePath(), link.absoluteFilePath());
    }
    return names;
}

// A note when this user may not open the device.
QString AccessNote(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (AccessToDevice(native.toStdString()) == DeviceAccess::Refused) {
        return QStringLiteral("no access: join the dialout group");
    }
    return {};
}

QString Usb(const QSerialPortInfo& port) {
    if (!port.hasVendorIdentifier() && !port.hasProductIdentifier()) {
        return {};
    }
    const auto hex = [](quint16 id) {
        return QString::asprintf("%04x", static_cast<unsigned>(id));
    };
    return QStringLiteral("USB %1:%2")
        .arg(port.hasVendorIdentifier() ? hex(port.vendorIdentifier()) : QStringLiteral("????"),
             port.hasProductIdentifier() ? hex(port.productIdentifier()) : QStringLiteral("????"));
}

// Rows in columns two blanks apart, each column as wide as its widest cell.
void PrintRows(QTextStream& out, const std::vector<QStringList>& rows) {
    std::vector<qsizetype> widths;
    for (const QStringList& row : rows) {
        widths.resize(std::max(widths.size(), static_cast<std::size_t>(row.size())), 0);
        for (qsizetype i = 0; i < row.size(); ++i) {
            auto& width = widths[static_cast<std::size_t>(i)];
            width = std::max(width, row[i].size());
        }
    }
    for (const QStringList& row : rows) {
        QString line = QStringLiteral("  ");
        for (qsizetype i = 0; i < row.size(); ++i) {
            line +=
                row[i].leftJustified(widths[static_cast<std::size_t>(i)]) + QStringLiteral("  ");
        }
        while (line.endsWith(' ')) {
            line.chop(1);
        }
        out << line << '\n';
    }
}

// The ports and the port buttons as one JSON object.
QJsonObject PortsJson(const QString& command, const QList<QSerialPortInfo>& ports,
                      const std::multimap<QString, QString>& stable) {
    QJsonArray list;
    for (const QSerialPortInfo& port : ports) {
        const QString device = port.systemLocation();
        QJsonObject o{{QStringLiteral("device"), device},
                      {QStringLiteral("description"), port.description()},
                      {QStringLiteral("manufacturer"), port.manufacturer()},
                      {QStringLiteral("serial"), port.serialNumber()},
                      {QStringLiteral("access"), AccessNote(device).isEmpty()}};
        if (port.hasVendorIdentifier()) {
            o.insert(QStringLiteral("usb_vendor"),
                     QString::asprintf("%04x", port.vendorIdentifier()));
        }
        if (port.hasProductIdentifier()) {
            o.insert(QStringLiteral("usb_product"),
                     QString::asprintf("%04x", port.productIdentifier()));
        }
        QJsonArray byId;
        const auto [first, last] = stable.equal_range(QFileInfo(device).canonicalFilePath());
        for (auto it = first; it != last; ++it) {
            byId.append(it->second);
        }
        o.insert(QStringLiteral("by_id"), byId);
        list.append(o);
    }
    QJsonObject buttons;
    for (const char* name : {"com1", "com2"}) {
        const QString device = Q(SerialCommPort::DefaultDeviceName(name));
        buttons.insert(QLatin1String(name),
                       QJsonObject{{QStringLiteral("device"), device},
                                   {QStringLiteral("exists"), QFileInfo::exists(device)}});
    }
    QJsonObject o = SuccessJson(command);
    o.insert(QStringLiteral("ports"), list);
    o.insert(QStringLiteral("buttons"), buttons);
    return o;
}

int RunPorts(const QStringList& args) {
    QTextStream out(stdout);
    const QString command = args.value(0);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Lists the serial ports this machine has (device, description, USB vendor and\n"
        "product where known, maker, serial number, and the stable /dev/serial/by-id name\n"
        "of a USB adapter), then the devices that com1 and com2 open in de4prog when it is\n"
        "started without --com1 / --com2.");
    const QCommandLineOption helpOption = HelpOption();
    parser.addOption(helpOption);
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object instead: \"ports\" (each with device, "
                       "description, manufacturer, serial, usb_vendor, usb_product, by_id and "
                       "access) and \"buttons\" (the devices com1 and com2 open)."));
    parser.addOption(jsonOption);
    const QString usage = QStringLiteral("Usage: %1 [--json]\n").arg(command);
    if (const auto status = ParseCommandLine(parser, args, helpOption, usage, false, 0)) {
        return *status;
    }

    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return a.systemLocation() < b.systemLocation();
    });
    const auto stable = StableNames();
    if (parser.isSet(jsonOption)) {
        PrintJson(PortsJson(command, ports, stable));
        return kExitOk;
    }

    out << "Serial ports:\n";
    if (ports.isEmpty()) {
        out << "  none found\n";
    }
    std::vector<QStringList> rows;
    for (const QSerialPortInfo& port : ports) {
        const QString device = port.systemLocation();
        QStringList notes;
        if (!port.manufacturer().isEmpty()) {
            notes << port.manufacturer();
        }
        if (!port.serialNumber().isEmpty()) {
            notes << QStringLiteral("serial ") + port.serialNumber();
        }
        const QString access = AccessNote(device);
        if (!access.isEmpty()) {
            notes << access;
        }
        rows.push_back(
            {device,
             port.description().isEmpty() ? QStringLiteral("(no description)") : port.description(),
             Usb(port), notes.join(QStringLiteral(", "))});
        const auto [first, last] = stable.equal_range(QFileInfo(device).canonicalFilePath());
        for (auto it = first; it != last; ++it) {
            rows.push_back({QString(), QStringLiteral("also ") + it->second});
        }
    }
    PrintRows(out, rows);

    out << "\nde4prog's port buttons (unless --com1 / --com2 say otherwise):\n";
    for (const char* name : {"com1", "com2"}) {
        const QString device = Q(SerialCommPort::DefaultDeviceName(name));
        QString note;
        if (DeviceMissing(SerialCommPort::DefaultDeviceName(name))) {
            note = QStringLiteral("  (no such device here)");
        }
        out << "  " << name << "  " << device << note << '\n';
    }
    out << "\nName a device with de4prog --com1 DEVICE, or de4tool program/read --port DEVICE.\n";
    return kExitOk;
}

}  // namespace

DE4_COMMAND(ports, "ports", "list the serial ports, and the devices com1 and com2 open", RunPorts);

}  // namespace de4::tool
