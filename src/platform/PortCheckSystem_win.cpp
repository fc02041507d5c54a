/*
 * Answers the questions of the port checks on Windows, where a wrong name or a busy port shows up
 * only when the port is opened. The first three functions give fixed answers that let the early
 * checks pass. SetStationLineAndReadBack then opens the port, sets the line, reads it back and
 * restores it. SendAndCollect opens the port anew, sends bytes and gathers what returns until a
 * deadline, which TakeEchoBytes may bring forward.
 */
#include <windows.h>

#include <QString>
#include <algorithm>
#include <memory>

#include "platform/PortCheckSystem.h"
#include "platform/SerialDevices.h"

namespace de4 {

// On Windows a port is a name (COM1), not a file: what these look at is not there, and
// the checks say so. The line is set and read back through the communications API, and
// the echo goes through the program's own serial device.

DeviceFile LookAtDevice(const std::string& path) {
    // Any name counts as found here. A port that does not exist is reported later, by the line
    // check, through errorNoHardware.
    DeviceFile file;
    file.found = true;
    file.characterDevice = true;
    file.realPath = path;
    return file;
}

OpenPermission PermissionToOpen(const std::string&, const std::string&) {
    // Always granting sends AccessCheck down its first branch, so its advice about groups is never
    // given on Windows.
    OpenPermission permission;
    permission.granted = true;
    return permission;
}

std::string SerialDeviceGroup() {
    return {};
}

LineReadBack SetStationLineAndReadBack(const std::string& path) {
    LineReadBack back;
    // CreateFileW needs the device prefix for ports above COM9: COM12 becomes \\.\COM12. A name
    // that already starts with two backslashes is left as it is.
    QString name = QString::fromStdString(path);
    if (!name.startsWith(QLatin1String("\\\\"))) {
        name.prepend(QLatin1String("\\\\.\\"));
    }
    // Share mode 0 asks for the port exclusively, so a port open elsewhere fails here. This handle
    // must likewise be closed before SendAndCollect can open the same port.
    const HANDLE port = CreateFileW(name.toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        back.errorBusy = code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
        back.errorNoHardware = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        back.error = back.errorBusy ? "in use by another program"
                                    : "the system's error " + std::to_string(code);
        return back;
    }
    back.opened = true;
    DCB before{};
    before.DCBlength = sizeof(before);
    if (!GetCommState(port, &before)) {
        back.error = "not a serial port";
        CloseHandle(port);
        return back;
    }
    back.terminal = true;
    // Starting from the port's own settings keeps fields such as flow control as they were; only
    // speed and framing change.
    DCB line = before;
    line.BaudRate = 4800;
    line.ByteSize = 8;
    line.Parity = EVENPARITY;
    line.fParity = TRUE;
    line.StopBits = ONESTOPBIT;
    // A refusal does not end the function: the values in force are still read, and LineCheck shows
    // them along with the error.
    if (!SetCommState(port, &line)) {
        back.error = "the driver refused 4800 baud, even parity, 8 data bits, 1 stop bit";
    }
    // A fresh DCB makes sure the reported values come from the driver and are not the ones just
    // asked for.
    DCB now{};
    now.DCBlength = sizeof(now);
    if (GetCommState(port, &now)) {
        back.baud = static_cast<long>(now.BaudRate);
        back.dataBits = now.ByteSize;
        back.parity = now.Parity == EVENPARITY ? 'E' : now.Parity == ODDPARITY ? 'O' : 'N';
        back.stopBits = now.StopBits == TWOSTOPBITS ? 2 : 1;
    }
    // Puts the former settings back while the handle is still open.
    SetCommState(port, &before);
    CloseHandle(port);
    return back;
}

// Over the program's own serial device, as the link uses it.
EchoRun SendAndCollect(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       std::size_t expected, std::chrono::milliseconds timeout) {
    using namespace std::chrono;
    using Clock = steady_clock;
    EchoRun run;
    const std::unique_ptr<SerialDevice> device = MakeSerialDevice();
    if (!device->Open(path)) {
        run.error = device->OpenError();
        return run;
    }
    run.opened = true;
    device->Apply(LineSettings{4800, 'E', 8, StopBits::One});
    device->Clear();
    // The clock starts after the port is set up but before Write, so measured times include
    // sending the bytes but not opening the port.
    const auto start = Clock::now();
    if (!device->Write(bytes.data(), bytes.size())) {
        run.error = "the bytes could not all be sent";
        return run;
    }
    auto deadline = start + timeout;
    while (true) {
        const auto now = Clock::now();
        if (now >= deadline) {
            break;
        }
        // The cast drops fractions of a millisecond, so 1 is added: with 0.4 ms left the wait is 1
        // ms, not 0, which would spin. A wait that ends without input goes round again to test the
        // deadline, unless the device has gone.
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
        TakeEchoBytes(run, buffer, n, expected, start, deadline);
    }
    return run;
}

}  // namespace de4
