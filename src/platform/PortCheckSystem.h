// The system calls behind the port checks (PortChecks.h). One source file per system
// (PortCheckSystem_unix.cpp, PortCheckSystem_win.cpp), chosen by the build.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace de4 {

class TraceRecorder;

// What the file system says of a device path.
struct DeviceFile {
    bool found = false;  // something is there (a link followed to its end)
    // When nothing is found and the path is not simply missing: why it could not be
    // followed ("a loop of symbolic links", a folder that may not be searched, ...).
    std::string notFoundWhy;
    bool characterDevice = false;  // and it is a character device
    bool pseudoTerminal = false;   // a pty's slave (a virtual station's line)
    std::string realPath;          // where the links lead
    std::string modeText;          // "crw-rw----"
    std::string owner;
    std::string group;
    // Windows: opening it is refused as "access denied", as for a port that another
    // program has open (Windows does not say which).
    bool heldByAnother = false;
    // Windows: the adapter behind it (or, when the port is not there, a USB serial adapter
    // plugged in) whose driver reports a problem, and what to do about it.
    std::string driverProblem;
    std::string driverRemedy;
};
DeviceFile LookAtDevice(const std::string& path);

// Whether this user may open the device for reading and writing, and what stands in the
// way.
struct OpenPermission {
    bool granted = false;
    std::string user;
    // The device's group counts this user as a member in the group database...
    bool memberOfDeviceGroup = false;
    // ... and this process has the group (a login begun before the user joined it has
    // not).
    bool groupInThisLogin = false;
};
OpenPermission PermissionToOpen(const std::string& path, const std::string& group);

// The group through which users get serial devices on this system ("dialout"), or ""
// where there is none.
std::string SerialDeviceGroup();

// The line the driver reads back after it was asked for 4800 baud, even parity, 8 data
// bits, 1 stop bit; the settings found before are put back.
struct LineReadBack {
    bool opened = false;
    std::string error;             // why it could not be opened or set, when it could not
    bool errorBusy = false;        // opened exclusively by another program
    bool errorNoHardware = false;  // a port name without a port behind it
    bool terminal = false;         // the device is a terminal at all
    long baud = 0;                 // 0: a speed without a number
    int dataBits = 0;
    char parity = 'N';  // 'N', 'E' or 'O'
    int stopBits = 0;
};
LineReadBack SetStationLineAndReadBack(const std::string& path);

// Opens the device at 4800 baud, even parity, 8 data bits, 1 stop bit, raw, drops what
// waited, sends `bytes`, and collects what comes back until `expected` bytes have come
// (and a short quiet after them, to see whether more follow) or `timeout` has passed.
struct EchoRun {
    bool opened = false;
    std::string error;
    std::vector<std::uint8_t> received;
    std::chrono::microseconds firstByte{-1};   // since the send; -1: nothing came
    std::chrono::microseconds expectedIn{-1};  // when the expected count was complete
};
// With `trace`, the open, the bytes sent (a single byte as a command, more as data), each
// piece that came and the close are recorded there.
EchoRun SendAndCollect(const std::string& path, const std::vector<std::uint8_t>& bytes,
                       std::size_t expected, std::chrono::milliseconds timeout,
                       TraceRecorder* trace = nullptr);

// The bookkeeping of SendAndCollect, the same on every system: adds `count` bytes that
// came `at` after the send to `run`. Once `expected` bytes are in, the collection ends a
// short quiet later (to see whether more follow): `deadline` is moved in to then.
void TakeEchoBytes(EchoRun& run, const std::uint8_t* bytes, std::size_t count, std::size_t expected,
                   std::chrono::steady_clock::time_point start,
                   std::chrono::steady_clock::time_point& deadline);

}  // namespace de4
