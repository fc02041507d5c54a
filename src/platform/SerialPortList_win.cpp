// Windows lists serial devices in two places: the Ports device class of the Setup API
// (with the adapter's description, maker and hardware identifiers) and the SERIALCOMM map
// of the registry, which also holds ports that no installed driver package describes
// (some virtual ports, Wine's). Both are read; a port is listed once.
#include <windows.h>
// windows.h first: setupapi.h builds on it.
#include <setupapi.h>

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "platform/SerialPortList.h"

namespace de4 {
namespace {

// The "Ports (COM & LPT)" device class.
constexpr GUID kPortsClass = {
    0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};

// Reads up to the first zero character, so each caller must pass a terminated buffer.
QString FromWide(const wchar_t* text) {
    return QString::fromWCharArray(text);
}

// Asks twice: first for type and size, then for the text itself. A value that is missing, empty or
// not REG_SZ gives the empty string, which callers treat as no name.
QString RegistryText(HKEY key, const wchar_t* name) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0) {
        return {};
    }
    // The size is in bytes, and the registry may hold a string without its terminator. The extra
    // element stays zero and ends the text: "COM3" stored in 8 bytes gets 5 elements, the last of
    // them untouched.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS) {
        return {};
    }
    return FromWide(text.data());
}

QString DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer this call is expected to fail; only the size it leaves matters, so its result
    // is not looked at. A size still 0 means the device has no such property.
    SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text.data()), size, nullptr)) {
        return {};
    }
    return FromWide(text.data());
}

// Same two-step query as DeviceProperty, but here the size counts characters, not bytes, so it is
// not divided.
QString InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    DWORD size = 0;
    SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    std::vector<wchar_t> text(size + 1, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(set, &device, text.data(), size, nullptr)) {
        return {};
    }
    return FromWide(text.data());
}

// Finds the first four hexadecimal digits that follow the prefix: "VID_" in USB\VID_0403&PID_6001
// gives 0x0403. Four digits always fit 16 bits. The prefix becomes part of the pattern, so it must
// hold no regular expression characters.
std::optional<quint16> HexAfter(const QString& id, const QString& prefix) {
    const QRegularExpressionMatch m =
        QRegularExpression(prefix + QStringLiteral("([0-9A-Fa-f]{4})")).match(id);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    return static_cast<quint16>(m.captured(1).toUShort(nullptr, 16));
}

// USB\VID_0403&PID_6001\A10K3XYZ: the last part is the adapter's serial number, unless
// Windows made it up (then it holds '&').
QString SerialFromInstanceId(const QString& id) {
    const QStringList parts = id.split(QLatin1Char('\\'));
    // A made-up last part, one with '&', falls through to the split below. There the middle part,
    // VID_0403&PID_6001, has no '+' and yields one field, so the result is empty.
    if (parts.size() >= 3 && parts[0].compare(QLatin1String("USB"), Qt::CaseInsensitive) == 0 &&
        !parts[2].contains(QLatin1Char('&'))) {
        return parts[2];
    }
    // FTDIBUS\VID_0403+PID_6001+A10K3XYZA\0000
    const QStringList fields = parts.size() >= 2 ? parts[1].split(QLatin1Char('+')) : QStringList();
    if (fields.size() >= 3) {
        return fields[2];
    }
    return {};
}

// Appends the ports that have a description. It has to run before AddSerialCommPorts, which adds
// bare names only for ports not yet in the list.
void AddSetupApiPorts(QList<SerialPortEntry>& ports) {
    HDEVINFO set = SetupDiGetClassDevsW(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        return;
    }
    SP_DEVINFO_DATA device{};
    // The Setup API checks this size to know the structure's layout; the enumeration fails if it
    // is not set.
    device.cbSize = sizeof(device);
    for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        // This call reports failure as INVALID_HANDLE_VALUE, not as null. One device without a
        // readable key is passed over and the rest are still listed.
        if (key == INVALID_HANDLE_VALUE) {
            continue;
        }
        const QString name = RegistryText(key, L"PortName");
        RegCloseKey(key);
        if (!name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
            continue;  // a printer port
        }
        const QString id = InstanceId(set, device);
        SerialPortEntry entry;
        entry.device = name;
        entry.description = DeviceProperty(set, device, SPDRP_DEVICEDESC);
        entry.manufacturer = DeviceProperty(set, device, SPDRP_MFG);
        entry.serialNumber = SerialFromInstanceId(id);
        entry.vendorId = HexAfter(id, QStringLiteral("VID_"));
        entry.productId = HexAfter(id, QStringLiteral("PID_"));
        ports.push_back(entry);
    }
    // The loop has no return in it, so the set is released on every path that obtained it.
    SetupDiDestroyDeviceInfoList(set);
}

// Adds ports known only by name; their other fields stay empty. When the map cannot be opened, the
// list is left as it came.
void AddSerialCommPorts(QList<SerialPortEntry>& ports) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256];
        // Both lengths are overwritten by the call with what it stored, so they are set anew for
        // each value.
        DWORD nameLength = 256;
        wchar_t data[256] = {};
        // One character less than the buffer holds is offered, 255 of 256, so the last one stays
        // zero and ends the text even if the stored value does not.
        DWORD dataSize = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataSize);
        if (status != ERROR_SUCCESS) {
            break;
        }
        const QString name = FromWide(data);
        // Compares without regard to case and also sees the entries this loop has added, so a name
        // that occurs twice in the map is listed once.
        const bool known = std::any_of(ports.begin(), ports.end(), [&](const SerialPortEntry& p) {
            return p.device.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (type == REG_SZ && !name.isEmpty() && !known) {
            SerialPortEntry entry;
            entry.device = name;
            ports.push_back(entry);
        }
    }
    RegCloseKey(key);
}

// "COM3" for "com3" and "\\.\COM3".
QString PortName(QString device) {
    // The literal stands for four characters, two backslashes, a dot and a backslash, which is why
    // four are removed.
    if (device.startsWith(QLatin1String("\\\\.\\"))) {
        device.remove(0, 4);
    }
    return device.toUpper();
}

// COM2 before COM10.
bool ComesBefore(const SerialPortEntry& a, const SerialPortEntry& b) {
    const QString x = PortName(a.device);
    const QString y = PortName(b.device);
    // The shorter name goes first, which puts COM names in order of number: COM2 has 4 characters,
    // COM10 has 5. Names of equal length compare as text, COM10 before COM12.
    return x.size() != y.size() ? x.size() < y.size() : x < y;
}

}  // namespace

QList<SerialPortEntry> SerialPortsHere() {
    QList<SerialPortEntry> ports;
    AddSetupApiPorts(ports);
    AddSerialCommPorts(ports);
    std::sort(ports.begin(), ports.end(), ComesBefore);
    return ports;
}

std::optional<SerialPortEntry> SerialPortFor(const QString& device) {
    for (const SerialPortEntry& port : SerialPortsHere()) {
        // Both sides are brought to one spelling, so \\.\com12 finds COM12. The entry returned
        // keeps the system's spelling, not the caller's.
        if (PortName(port.device) == PortName(device)) {
            return port;
        }
    }
    return std::nullopt;
}

}  // namespace de4
