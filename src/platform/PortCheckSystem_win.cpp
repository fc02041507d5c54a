/*
 * Gives the port checks the same functions as on Unix, built on the registry, the Setup API and
 * the communications API. LookAtDevice gathers the most: it looks the port up in the registry map,
 * searches the present devices for a driver problem, and tries an exclusive open only when the
 * port is there and no problem was found. SetStationLineAndReadBack works on a handle of its own
 * and restores the old settings before closing it. SendAndCollect leaves the port to a
 * SerialDevice and the judging of the echo to TakeEchoBytes.
 */
#include <windows.h>
// windows.h first: the Setup API and the configuration manager build on it.
#include <cfgmgr32.h>
#include <setupapi.h>

#include <QString>
#include <algorithm>
#include <memory>
#include <optional>

#include "platform/DriverProblems.h"
#include "platform/PortCheckSystem.h"
#include "platform/PortChecks.h"
#include "platform/SerialDevices.h"
#include "trace/TraceRecorder.h"

namespace de4 {

// On Windows a port is a name (COM1), not a file. It is there when the registry's
// SERIALCOMM map names it (the drivers of serial ports and USB adapters enter theirs
// there); an adapter whose driver failed shows in the Setup API with a problem code
// instead. Access is not a matter of rights: a port another program holds is refused as
// "access denied". The line is set and read back through the communications API, and the
// echo goes through the program's own serial device.

namespace {

// "COM3" for "com3" and "\\.\COM3".
QString PortName(const std::string& path) {
    // The result is the form the registry lookups compare with: upper case and without the device
    // prefix.
    QString name = QString::fromStdString(path);
    if (name.startsWith(QLatin1String("\\\\.\\"))) {
        name.remove(0, 4);
    }
    return name.toUpper();
}

// The prefix is needed for COM10 and above, which CreateFileW does not find by the bare name. A
// path that already starts with two backslashes is kept as it is.
std::wstring DevicePath(const std::string& path) {
    QString name = QString::fromStdString(path);
    if (!name.startsWith(QLatin1String("\\\\"))) {
        name.prepend(QLatin1String("\\\\.\\"));
    }
    return name.toStdWString();
}

bool InSerialCommMap(const QString& port) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    bool found = false;
    // Each value's data, not its name, holds the port. The loop ends at the match or at the first
    // failed call, which is also how the end of the list shows.
    for (DWORD i = 0; !found; ++i) {
        wchar_t valueName[256];
        DWORD nameLength = 256;
        wchar_t data[256] = {};
        // One character less than the buffer: registry strings need not be terminated, and the
        // zeroed last character then ends the text. DeviceText and PortOfDevice keep the same
        // reserve.
        DWORD dataSize = sizeof(data) - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                          reinterpret_cast<BYTE*>(data), &dataSize) != ERROR_SUCCESS) {
            break;
        }
        found = type == REG_SZ && QString::fromWCharArray(data).toUpper() == port;
    }
    RegCloseKey(key);
    return found;
}

QString DeviceText(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, property, &type,
                                           reinterpret_cast<BYTE*>(text), sizeof(text) - 2,
                                           nullptr)) {
        return {};
    }
    return QString::fromWCharArray(text);  // a multi-string's first entry
}

std::optional<std::uint16_t> HexAfter(const QString& id, const char* prefix) {
    const qsizetype at = id.indexOf(QLatin1String(prefix), 0, Qt::CaseInsensitive);
    bool ok = false;
    // The 4 skips the prefix, so a prefix has to be four characters long, as "VID_" and "PID_"
    // are. From "USB\VID_1A86&PID_7523" the first gives 0x1A86 and the second 0x7523. Without the
    // prefix, or without hex digits after it, ok stays false and the result is empty.
    const unsigned value = at < 0 ? 0 : id.mid(at + 4, 4).toUInt(&ok, 16);
    return ok ? std::optional<std::uint16_t>(static_cast<std::uint16_t>(value)) : std::nullopt;
}

// The port a device of the Ports class stands for, from its own registry key.
QString PortOfDevice(HDEVINFO set, SP_DEVINFO_DATA& device) {
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // This call reports failure with INVALID_HANDLE_VALUE, not with a null key.
    if (key == INVALID_HANDLE_VALUE) {
        return {};
    }
    wchar_t name[64] = {};
    DWORD size = sizeof(name) - sizeof(wchar_t);
    DWORD type = 0;
    const bool ok = RegQueryValueExW(key, L"PortName", nullptr, &type,
                                     reinterpret_cast<BYTE*>(name), &size) == ERROR_SUCCESS &&
                    type == REG_SZ;
    RegCloseKey(key);
    return ok ? QString::fromWCharArray(name).toUpper() : QString();
}

bool IsCommonSerialChip(std::optional<std::uint16_t> vendor, std::optional<std::uint16_t> product) {
    const auto& chips = CommonSerialChips();
    return vendor && product && std::any_of(chips.begin(), chips.end(), [&](const SerialChip& c) {
               return c.id.vendor == *vendor && c.id.product == *product;
           });
}

// The driver problem of the adapter behind `port`, or, where no device stands for the
// port, of a USB serial adapter that is plugged in (one without its driver has no port).
std::optional<AdapterDriverProblem> DriverProblemFor(const QString& port) {
    // All classes are searched, not just the ports, because a device without a driver may have no
    // class yet. DIGCF_PRESENT leaves out adapters that were once installed but are not plugged in
    // now.
    HDEVINFO set =
        SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<AdapterDriverProblem> ofPort;
    std::optional<AdapterDriverProblem> ofAdapter;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof(device);
    // The search stops at a problem of the port itself. A problem of some common adapter is only
    // remembered, the first one found, since the port's own device may still come later in the
    // list.
    for (DWORD i = 0; !ofPort && SetupDiEnumDeviceInfo(set, i, &device); ++i) {
        ULONG status = 0;
        ULONG problem = 0;
        // Devices that work, or whose status cannot be read, say nothing about a driver problem.
        if (CM_Get_DevNode_Status(&status, &problem, device.DevInst, 0) != CR_SUCCESS ||
            (status & DN_HAS_PROBLEM) == 0) {
            continue;
        }
        const QString ids = DeviceText(set, device, SPDRP_HARDWAREID);
        const auto vendor = HexAfter(ids, "VID_");
        const auto productId = HexAfter(ids, "PID_");
        QString name = DeviceText(set, device, SPDRP_FRIENDLYNAME);
        // A device whose driver never got installed often has no friendly name, only the
        // description.
        if (name.isEmpty()) {
            name = DeviceText(set, device, SPDRP_DEVICEDESC);
        }
        const bool forPort = PortOfDevice(set, device) == port;
        if (forPort || (!ofAdapter && IsCommonSerialChip(vendor, productId))) {
            (forPort ? ofPort : ofAdapter) =
                DescribeDriverProblem(name.toStdString(), vendor, productId, problem);
        }
    }
    SetupDiDestroyDeviceInfoList(set);
    return ofPort ? ofPort : ofAdapter;
}

// Whether the port opens at all; a port held by another program does not.
bool HeldByAnother(const std::string& path) {
    // The share mode 0 asks for the port alone, as a serial port requires, so another program's
    // handle makes this fail. If it succeeds the port is closed again at once. Errors other than
    // the two below do not count as held; the line check meets them in its own open.
    const HANDLE port = CreateFileW(DevicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (port != INVALID_HANDLE_VALUE) {
        CloseHandle(port);
        return false;
    }
    const DWORD code = GetLastError();
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
}

}  // namespace

DeviceFile LookAtDevice(const std::string& path) {
    DeviceFile file;
    const QString port = PortName(path);
    file.realPath = port.toStdString();
    file.found = InSerialCommMap(port);
    // A port has no file type here, so a port that is found counts as a device and passes
    // DeviceCheck's test for one.
    file.characterDevice = file.found;
    if (const auto problem = DriverProblemFor(port)) {
        file.driverProblem = problem->finding;
        file.driverRemedy = problem->remedy;
    }
    // The trial open is the last resort: with a driver problem its failure would tell nothing
    // about another program.
    file.heldByAnother = file.found && file.driverProblem.empty() && HeldByAnother(path);
    return file;
}

// There are no rights to look at, so access is granted and a refusal shows up later as a busy
// port. The user's name stays unset.
OpenPermission PermissionToOpen(const std::string&, const std::string&) {
    OpenPermission permission;
    permission.granted = true;
    return permission;
}

std::string SerialDeviceGroup() {
    return {};
}

LineReadBack SetStationLineAndReadBack(const std::string& path) {
    LineReadBack back;
    const HANDLE port = CreateFileW(DevicePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Windows refuses a port that is already open with "access denied", so that code means
        // busy here and not a lack of rights.
        back.errorBusy = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        back.errorNoHardware = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        back.error = back.errorBusy ? "in use by another program"
                                    : "the system's error " + std::to_string(code);
        return back;
    }
    back.opened = true;
    DCB before{};
    before.DCBlength = sizeof(before);
    // CreateFileW also opens things that are not serial ports; those have no communications state,
    // and terminal stays unset for them.
    if (!GetCommState(port, &before)) {
        back.error = "not a serial port";
        CloseHandle(port);
        return back;
    }
    back.terminal = true;
    // Starting from the driver's own state keeps the fields that are not set below, flow control
    // among them.
    DCB line = before;
    line.BaudRate = 4800;
    line.ByteSize = 8;
    line.Parity = EVENPARITY;
    line.fParity = TRUE;
    line.StopBits = ONESTOPBIT;
    // A refusal does not end the function: the settings in force are still read back, so the
    // report can show them beside the error.
    if (!SetCommState(port, &line)) {
        back.error = "the driver refused 4800 baud, even parity, 8 data bits, 1 stop bit";
    }
    DCB now{};
    now.DCBlength = sizeof(now);
    if (GetCommState(port, &now)) {
        back.baud = static_cast<long>(now.BaudRate);
        back.dataBits = now.ByteSize;
        back.parity = now.Parity == EVENPARITY ? 'E' : now.Parity == ODDPARITY ? 'O' : 'N';
        back.stopBits = now.StopBits == TWOSTOPBITS ? 2 : 1;
    }
    // The port gets back the settings it had before the check, whether or not the new ones were
    // taken.
    SetCommState(port, &before);
    CloseHandle(port);
    return back;
}

// Over the program's own serial device, as the link uses it.
EchoRun SendAndCollect(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       std::size_t expected, std::chrono::milliseconds timeout,
                       TraceRecorder* trace) {
    using namespace std::chrono;
    EchoRun run;
    const std::unique_ptr<SerialDevice> device = MakeSerialDevice();
    if (!device->Open(path)) {
        run.error = device->OpenError();
        if (trace != nullptr) {
            trace->Opened(path, path, kIeHardware, run.error);
        }
        return run;
    }
    run.opened = true;
    if (trace != nullptr) {
        trace->Opened(path, path, 0, "");
    }
    const bool applied = device->Apply(LineSettings{4800, 'E', 8, StopBits::One});
    if (trace != nullptr) {
        trace->LineSet(applied ? 0 : kIeDefault);
    }
    device->Clear();
    // Taken before the write, so the echo times include the sending, as on Unix.
    const auto start = steady_clock::now();
    const bool written = device->Write(bytes.data(), bytes.size());
    if (trace != nullptr) {
        trace->Sent(bytes, bytes.size() == 1, written);
    }
    // With bytes missing from the output the echo could not be compared, so nothing is collected.
    if (!written) {
        run.error = "the bytes could not all be sent";
        if (trace != nullptr) {
            trace->Closed();
        }
        return run;
    }
    auto deadline = start + timeout;
    while (true) {
        const auto now = steady_clock::now();
        if (now >= deadline) {
            break;
        }
        // Waits only when nothing is buffered. The added 1 rounds the remaining time up, so that
        // less than a millisecond does not become a wait of 0. A wait without input is either a
        // timeout or a lost device, and Gone() tells which; after a timeout the loop's own test of
        // the deadline ends it.
        if (device->BytesAvailable() == 0 &&
            !device->WaitForInput(static_cast<std::uint32_t>(
                duration_cast<milliseconds>(deadline - now).count() + 1))) {
            if (device->Gone()) {
                run.error = "the device has gone";
                break;
            }
            continue;
        }
        std::uint8_t buffer[256];
        const std::size_t n = device->Read(buffer, sizeof buffer);
        if (n == 0) {
            continue;
        }
        if (trace != nullptr) {
            trace->Came({buffer, n});
        }
        TakeEchoBytes(run, buffer, n, expected, start, deadline);
    }
    if (trace != nullptr) {
        trace->Closed();
    }
    return run;
}

}  // namespace de4
