// The checks of a serial port that tell a technician why a station does not answer: the
// device is missing, the user may not open it, another program holds it, brltty or
// ModemManager takes the adapter, the driver will not run 4800 baud with even parity, the
// cable does not carry bytes (a jumper's loopback), the station gives no echo. de4tool
// doctor prints them; the window shows them when a port cannot be opened.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/Sentence.h"

namespace de4 {

class TraceRecorder;

// Where the checks look at the system. Tests point them at a tree of their own.
struct SystemPaths {
    std::string proc = "/proc";  // the processes (<pid>/comm, <pid>/fd)
    // udev's rule folders, the earlier ones overriding files of the same name in the later.
    std::vector<std::string> udevRuleFolders = {"/etc/udev/rules.d", "/run/udev/rules.d",
                                                "/lib/udev/rules.d", "/usr/lib/udev/rules.d"};
    // A rule file whose name holds this is brltty's ("85-brltty.rules").
    std::string brlttyRuleName = "brltty";
    // ModemManager runs when a process of this name does.
    std::string modemManagerProgram = "ModemManager";
    // Where serial programs leave their lock files.
    std::vector<std::string> lockFolders = {"/run/lock", "/var/lock"};

    // The same paths below `root`.
    static SystemPaths Below(const std::string& root);
};

// This machine's paths; below the folder DE4_SYSTEM_ROOT names, when it is set.
SystemPaths SystemPathsOfThisMachine();

enum class CheckOutcome { Passed, Failed, NotApplicable };

struct PortCheck {
    std::string name;  // "device", "access", "in use", "brltty", "ModemManager", "line",
                       // "loopback", "station"
    CheckOutcome outcome = CheckOutcome::NotApplicable;
    Sentence finding;  // what was found, or why the check does not apply
    Sentence remedy;   // for a failure: the one thing to do
};

struct PortCheckOptions {
    std::string device;     // the path the program would open
    bool loopback = false;  // receive and transmit are joined by a jumper
    bool station = false;   // a station is on the line: send 0x2A and expect its echo
    SystemPaths paths = SystemPathsOfThisMachine();
    std::chrono::milliseconds stationTimeout{1000};
    // Where what the loopback and the station checks send and receive is recorded; none
    // when null.
    TraceRecorder* trace = nullptr;
};

// Runs every check in order; one that cannot apply (no device, so no line) says why.
std::vector<PortCheck> RunPortChecks(const PortCheckOptions& options);

// The checks that do not need the device opened (device, access, in use, brltty,
// ModemManager): what the window adds to its message when a port cannot be opened.
std::vector<PortCheck> RunOpenChecks(const std::string& device, const SystemPaths& paths);

// True when every check that applies passed.
bool AllApplicablePassed(const std::vector<PortCheck>& checks);

// The check as printed in the program's language: "гаразд  пристрій   ...", "ПОМИЛКА доступ
// ..." ("passed  device ...", "FAILED  access ...") and, for a failure with a remedy, a
// second line "        зробіть:       ...". No newline at the end.
std::string PortCheckText(const PortCheck& check);

// Who holds the device, for the port list: "minicom (pid 1234)", or "locked by
// /run/lock/LCK..ttyUSB0 (pid 1234)", or "" when nobody but this process is seen to.
std::string DeviceHolderText(const std::string& device, const SystemPaths& paths);

// ---- brltty's udev rules. ----

struct UsbId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    friend bool operator==(const UsbId&, const UsbId&) = default;
};

// The USB devices a udev rule text matches, in the order they appear: lines with
// ATTRS{idVendor}=="1a86" and ATTRS{idProduct}=="7523", or ENV{PRODUCT}=="1a86/7523/*".
std::vector<UsbId> UsbIdsInRules(const std::string& text);

// The common USB serial chips a station cable is built on, and their names.
struct SerialChip {
    UsbId id;
    const char* name;
};
const std::vector<SerialChip>& CommonSerialChips();

}  // namespace de4
