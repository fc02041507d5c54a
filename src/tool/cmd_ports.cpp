// de4tool ports: the serial ports this machine has, and the devices com1 and com2 open.
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <algorithm>
#include <map>

#include "platform/DeviceHolders.h"
#include "platform/PortChecks.h"
#include "platform/SerialPortList.h"
#include "platform/SerialSystem.h"
#include "platform/System.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"
#include "tool/Words.h"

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

// "busy: minicom (pid 1234)" when another process holds the device, else "".
QString BusyNote(const QString& device, const SystemPaths& paths) {
    const std::string holder = DeviceHolderText(QFile::encodeName(device).toStdString(), paths);
    return holder.empty() ? QString() : QStringLiteral("busy: ") + Utf8Text(holder);
}

QString Usb(const SerialPortEntry& port) {
    if (!port.vendorId && !port.productId) {
        return {};
    }
    const auto hex = [](const std::optional<quint16>& id) {
        return id ? QString::asprintf("%04x", static_cast<unsigned>(*id)) : QStringLiteral("????");
    };
    return QStringLiteral("USB %1:%2").arg(hex(port.vendorId), hex(port.productId));
}

// The ports and the port buttons as one JSON object.
QJsonObject PortsJson(const QString& command, const QList<SerialPortEntry>& ports,
                      const std::multimap<QString, QString>& stable, const SystemPaths& paths) {
    QJsonArray list;
    for (const SerialPortEntry& port : ports) {
        const QString& device = port.device;
        QJsonObject o{{QStringLiteral("device"), device},
                      {QStringLiteral("description"), port.description},
                      {QStringLiteral("manufacturer"), port.manufacturer},
                      {QStringLiteral("serial"), port.serialNumber},
                      {QStringLiteral("access"), AccessNote(device).isEmpty()}};
        if (port.vendorId) {
            o.insert(QStringLiteral("usb_vendor"), QString::asprintf("%04x", *port.vendorId));
        }
        if (port.productId) {
            o.insert(QStringLiteral("usb_product"), QString::asprintf("%04x", *port.productId));
        }
        QJsonArray byId;
        const auto [first, last] = stable.equal_range(QFileInfo(device).canonicalFilePath());
        for (auto it = first; it != last; ++it) {
            byId.append(it->second);
        }
        o.insert(QStringLiteral("by_id"), byId);
        QJsonArray heldBy;
        for (const ProcessWithDevice& p :
             FindProcessesWithDevice(QFile::encodeName(device).toStdString(), paths.proc)
                 .processes) {
            heldBy.append(QJsonObject{{QStringLiteral("program"), Utf8Text(p.program)},
                                      {QStringLiteral("pid"), static_cast<qint64>(p.pid)}});
        }
        const QString busy = BusyNote(device, paths);
        o.insert(QStringLiteral("busy"), !busy.isEmpty());
        o.insert(QStringLiteral("held_by"), heldBy);
        list.append(o);
    }
    QJsonObject buttons;
    for (const char* name : {"com1", "com2"}) {
        const QString device = Utf8Text(SystemDeviceName(name));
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
        "Lists the serial ports this machine has, one line each: device, description, maker,\n"
        "serial number, USB vendor and product where known, the stable /dev/serial/by-id\n"
        "name of a USB adapter, and whether another program holds it (\"busy:\" and its\n"
        "name); then the devices that com1 and com2 open in de4prog when it is started\n"
        "without --com1 / --com2. de4tool doctor tells why a port does not work.");
    const QCommandLineOption helpOption = HelpOption();
    parser.addOption(helpOption);
    const QCommandLineOption jsonOption = JsonOption(
        QStringLiteral("Print one JSON object instead: \"ports\" (each with device, "
                       "description, manufacturer, serial, usb_vendor, usb_product, by_id, "
                       "access, busy and held_by: the programs, each with program and pid) and "
                       "\"buttons\" (the devices com1 and com2 open)."));
    parser.addOption(jsonOption);
    const QString usage = Words::tr(
                              "Використання: %1 [--json]\n"
                              "")
                              .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 0)) {
        return *status;
    }

    const QList<SerialPortEntry> ports = SerialPortsHere();
    const auto stable = StableNames();
    const SystemPaths paths = SystemPathsOfThisMachine();
    if (parser.isSet(jsonOption)) {
        PrintJson(PortsJson(command, ports, stable, paths));
        return kExitOk;
    }

    // One line per device: device, description, maker, serial number, USB vendor:product,
    // the stable by-id names, and who holds it or that this user may not open it.
    out << "Serial ports:\n";
    if (ports.isEmpty()) {
        out << "  none found\n";
    }
    TextTable table(QStringLiteral("  "));
    for (const SerialPortEntry& port : ports) {
        const QString& device = port.device;
        QStringList byId;
        const auto [first, last] = stable.equal_range(QFileInfo(device).canonicalFilePath());
        for (auto it = first; it != last; ++it) {
            byId << it->second;
        }
        QStringList notes;
        if (const QString busy = BusyNote(device, paths); !busy.isEmpty()) {
            notes << busy;
        }
        if (const QString access = AccessNote(device); !access.isEmpty()) {
            notes << access;
        }
        table.Add(
            {device,
             port.description.isEmpty() ? QStringLiteral("(no description)") : port.description,
             port.manufacturer,
             port.serialNumber.isEmpty() ? QString()
                                         : QStringLiteral("serial ") + port.serialNumber,
             Usb(port), byId.join(QStringLiteral(" ")), notes.join(QStringLiteral(", "))});
    }
    table.Print(out);
    out << "\nde4prog's port buttons (unless --com1 / --com2 say otherwise):\n";
    TextTable buttons(QStringLiteral("  "));
    for (const char* name : {"com1", "com2"}) {
        const std::string device = SystemDeviceName(name);
        buttons.Add({QString::fromLatin1(name), Utf8Text(device),
                     DeviceMissing(device) ? QStringLiteral("(no such device here)") : QString()});
    }
    buttons.Print(out);
    out << "\nName a device with de4prog --com1 DEVICE, or de4tool program/read --port DEVICE.\n";
    return kExitOk;
}

}  // namespace

DE4_COMMAND(ports, "ports",
            QT_TRANSLATE_NOOP(
                "Words", "перелічити послідовні порти й пристрої, які відкривають com1 і com2"),
            RunPorts);

}  // namespace de4::tool
