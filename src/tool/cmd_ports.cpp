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
    // A multimap, since several links may point at one device. The key is the canonical path, so a
    // lookup must canonicalise its device path as well.
    std::multimap<QString, QString> names;
    const QDir dir(QStringLiteral("/dev/serial/by-id"));
    // QDir::System is needed because the links lead to device nodes, which Qt does not count as
    // regular files. A missing directory gives an empty list, and so an empty map. Sorting by name
    // carries over, as a multimap keeps equal keys in the order they were inserted.
    for (const QFileInfo& link :
         dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        // Following the link gives the key: a link to ../../ttyUSB0 is filed under /dev/ttyUSB0,
        // with the link's own path as the value.
        names.emplace(link.canonicalFilePath(), link.absoluteFilePath());
    }
    return names;
}

// A note when this user may not open the device.
QString AccessNote(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (AccessToDevice(native.toStdString()) == DeviceAccess::Refused) {
        return Words::tr("немає доступу: увійдіть до групи dialout");
    }
    return {};
}

// "busy: minicom (pid 1234)" when another process holds the device, else "".
QString BusyNote(const QString& device, const SystemPaths& paths) {
    const std::string holder = DeviceHolderText(QFile::encodeName(device).toStdString(), paths);
    return holder.empty() ? QString() : Words::tr("зайнятий: ") + Utf8Text(holder);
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
    parser.setApplicationDescription(Words::tr(
        "Перелічує послідовні порти цієї машини, по рядку на кожен: пристрій, опис, виробник,\n"
        "серійний номер, виробник і виріб USB, коли відомо, стала назва /dev/serial/by-id\n"
        "адаптера USB і чи тримає його інша програма (\"зайнятий:\" і її назва); далі — пристрої,\n"
        "які відкривають com1 і com2 у de4prog, коли його запущено без --com1 / --com2.\n"
        "de4tool doctor каже, чому порт не працює."));
    const QCommandLineOption helpOption = HelpOption();
    parser.addOption(helpOption);
    const QCommandLineOption jsonOption = JsonOption(
        Words::tr("Натомість надрукувати один об'єкт JSON: \"ports\" (у кожного \"device\", "
                  "\"description\", \"manufacturer\", \"serial\", \"usb_vendor\", \"usb_product\", "
                  "\"by_id\", \"access\", \"busy\" і \"held_by\": програми, кожна з \"program\" і "
                  "\"pid\") і \"buttons\" (пристрої, які відкривають com1 і com2)."));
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
    out << Words::tr(
        "Послідовні порти:\n"
        "");
    if (ports.isEmpty()) {
        out << Words::tr(
            "  жодного не знайдено\n"
            "");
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
        table.Add({device, port.description.isEmpty() ? Words::tr("(без опису)") : port.description,
                   port.manufacturer,
                   port.serialNumber.isEmpty() ? QString()
                                               : Words::tr("серійний номер ") + port.serialNumber,
                   Usb(port), byId.join(QStringLiteral(" ")), notes.join(QStringLiteral(", "))});
    }
    table.Print(out);
    out << Words::tr(
        "\n"
        "Кнопки портів de4prog (якщо --com1 / --com2 не кажуть іншого):\n"
        "");
    TextTable buttons(QStringLiteral("  "));
    for (const char* name : {"com1", "com2"}) {
        const std::string device = SystemDeviceName(name);
        buttons.Add({QString::fromLatin1(name), Utf8Text(device),
                     DeviceMissing(device) ? Words::tr("(такого пристрою тут немає)") : QString()});
    }
    buttons.Print(out);
    out << Words::tr(
        "\n"
        "Назвіть пристрій через de4prog --com1 ПРИСТРІЙ або de4tool program/read --port ПРИСТРІЙ.\n"
        "");
    return kExitOk;
}

}  // namespace

DE4_COMMAND(ports, "ports",
            QT_TRANSLATE_NOOP(
                "Words", "перелічити послідовні порти й пристрої, які відкривають com1 і com2"),
            RunPorts);

}  // namespace de4::tool
