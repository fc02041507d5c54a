#include "platform/PortChecks.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/DeviceHolders.h"
#include "platform/PortCheckSystem.h"
#include "platform/SerialPortList.h"
#include "platform/System.h"

namespace de4 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

PortCheck Passed(const char* name, std::string finding) {
    return {name, CheckOutcome::Passed, std::move(finding), {}};
}
PortCheck Failed(const char* name, std::string finding, std::string remedy) {
    return {name, CheckOutcome::Failed, std::move(finding), std::move(remedy)};
}
PortCheck NotApplicable(const char* name, std::string why) {
    return {name, CheckOutcome::NotApplicable, std::move(why), {}};
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char b[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(b, sizeof b, text.empty() ? "%02X" : " %02X", byte);
        text += b;
    }
    return text.empty() ? "nothing" : text;
}

std::string Ms(microseconds t) {
    if (t < 10ms) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f ms", static_cast<double>(t.count()) / 1000.0);
        return text;
    }
    return std::to_string((t.count() + 500) / 1000) + " ms";
}

std::string Std(const QString& text) {
    return text.toStdString();
}

// "FT232R USB UART (FTDI, serial A10K3XYZ)" for a device Qt lists, "" for another.
std::string PortDescription(const std::string& realPath) {
    const std::optional<SerialPortEntry> port = SerialPortFor(QString::fromStdString(realPath));
    if (!port) {
        return {};
    }
    std::vector<std::string> notes;
    if (!port->manufacturer.isEmpty()) {
        notes.push_back(Std(port->manufacturer));
    }
    if (!port->serialNumber.isEmpty()) {
        notes.push_back("serial " + Std(port->serialNumber));
    }
    std::string text = Std(port->description);
    if (!notes.empty()) {
        std::string joined;
        for (const std::string& n : notes) {
            joined += (joined.empty() ? "" : ", ") + n;
        }
        text += (text.empty() ? "(" : " (") + joined + ")";
    }
    return text;
}

std::string SerialDevicesHere() {
    std::string list;
    for (const SerialPortEntry& port : SerialPortsHere()) {
        list += (list.empty() ? "" : ", ") + Std(port.device);
        if (!port.description.isEmpty()) {
            list += " (" + Std(port.description) + ")";
        }
    }
    return list.empty() ? "there is no serial device here" : "serial devices here: " + list;
}

const char* kListPorts = "name the adapter's device with --port (de4tool ports lists them)";

bool LinuxLike() {
#if defined(__linux__)
    return true;
#else
    return false;
#endif
}

// "com9" where COM names other than com1 and com2 mean nothing: Windows's names.
bool OtherSystemsComName(const std::string& device) {
#if defined(_WIN32)
    (void)device;
    return false;
#else
    if (device.size() < 4 || (device[0] | 0x20) != 'c' || (device[1] | 0x20) != 'o' ||
        (device[2] | 0x20) != 'm') {
        return false;
    }
    return std::all_of(device.begin() + 3, device.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
#endif
}

PortCheck DeviceCheck(const std::string& device, const DeviceFile& file) {
    if (!file.driverProblem.empty()) {
        return Failed(
            "device",
            device + (file.found ? " is there, but " : " is not there; ") + file.driverProblem,
            file.driverRemedy);
    }
    if (!file.found && !file.notFoundWhy.empty()) {
        return Failed("device", device + " leads to no device: " + file.notFoundWhy, kListPorts);
    }
    if (!file.found) {
        std::string finding = device + " is not there";
        if (OtherSystemsComName(device)) {
            finding += " (COM names are Windows's; here com1 and com2 stand for " +
                       SystemSerialPorts().com1 + " and " + SystemSerialPorts().com2 + ")";
        }
        return Failed("device", finding + "; " + SerialDevicesHere(),
                      "plug the adapter in, or " + std::string(kListPorts));
    }
    if (!file.characterDevice) {
        return Failed("device", device + " is there but is no device", kListPorts);
    }
    std::string finding = device + " is there";
    if (file.realPath != device) {
        finding += " (" + file.realPath + ")";
    }
    const std::string description = PortDescription(file.realPath);
    if (!description.empty()) {
        finding += ": " + description;
    } else if (file.pseudoTerminal) {
        finding += ": a pseudo-terminal";
    }
    return Passed("device", finding);
}

PortCheck AccessCheck(const std::string& device, const DeviceFile& file) {
    const OpenPermission permission = PermissionToOpen(device, file.group);
    const std::string node = file.modeText.empty()
                                 ? std::string()
                                 : " (" + file.modeText + " " + file.owner + " " + file.group + ")";
    if (permission.granted) {
        return Passed("access", permission.user + " may open " + device + node);
    }
    const std::string finding = permission.user + " may not open " + device + node;
    const std::string serialGroup = SerialDeviceGroup();
    if (!serialGroup.empty() && file.group == serialGroup) {
        if (permission.memberOfDeviceGroup && !permission.groupInThisLogin) {
            return Failed("access",
                          finding + "; " + permission.user + " is in " + serialGroup +
                              " but this login began before",
                          "log out and in again (a new login is needed for the group to count)");
        }
        return Failed("access", finding,
                      "sudo usermod -aG " + serialGroup + " " + permission.user +
                          ", then log out and in again (a new login is needed for the group "
                          "to count)");
    }
    return Failed("access", finding,
                  "give " + permission.user + " read and write access to " + device +
                      ", or run as a user of the group " + file.group);
}

// Why the processes cannot be looked at, or "" when they can.
std::string ProcessesUnseen(const SystemPaths& paths) {
#if defined(_WIN32)
    (void)paths;
    return "Windows does not tell which program holds a port (the line check finds it taken)";
#else
    std::error_code error;
    if (fs::is_directory(paths.proc, error)) {
        return {};
    }
    return "nothing looked at: " + paths.proc + " is no folder of processes";
#endif
}

PortCheck HolderCheck(const std::string& device, const SystemPaths& paths, const DeviceFile& file) {
    if (file.heldByAnother) {
        return Failed("in use",
                      device + " is held by another program (opening it is refused: access denied)",
                      "close the program that has " + device +
                          " open (a terminal program, another de4prog), then try again");
    }
    if (const std::string unseen = ProcessesUnseen(paths); !unseen.empty()) {
        return NotApplicable("in use", unseen);
    }
    const DeviceUsers users = FindProcessesWithDevice(device, paths.proc);
    if (!users.processes.empty()) {
        std::string who;
        for (const ProcessWithDevice& p : users.processes) {
            who += (who.empty() ? "" : ", ") + p.program + " (pid " + std::to_string(p.pid) + ")";
        }
        const ProcessWithDevice& first = users.processes.front();
        return Failed("in use", device + " is open in " + who,
                      "close " + first.program + ", or end it: kill " + std::to_string(first.pid));
    }
    std::string note;
    for (const ProcessWithDevice& p : users.farEnd) {
        note += (note.empty() ? " (at its far end: " : ", ") + p.program + ", pid " +
                std::to_string(p.pid);
    }
    if (!note.empty()) {
        note += ")";
    }
    for (const DeviceLockFile& lock : FindDeviceLockFiles(device, paths.lockFolders, paths.proc)) {
        const std::string pid = std::to_string(lock.pid);
        if (lock.ownerRuns) {
            const std::string program = lock.program.empty() ? "pid " + pid : lock.program;
            return Failed(
                "in use",
                device + " is locked by " + lock.path + " of " + program + " (pid " + pid + ")",
                "close " + program + " (pid " + pid + ")");
        }
        if (!lock.ownedByThisUser) {
            return Failed("in use",
                          device + " is locked by " + lock.path +
                              ", left by a process that has ended (pid " + pid + ")",
                          "sudo rm " + lock.path);
        }
        note += " (the lock file " + lock.path + " of an ended process is taken over)";
    }
    return Passed("in use",
                  "no other process has " + device + " open" +
                      (users.someUnseen ? ", of those whose files may be looked at" : "") + note);
}

struct BrlttyRules {
    std::vector<std::string> files;   // in effect
    std::vector<std::string> masked;  // overridden by an empty file or a link to /dev/null
};

// brltty's rule files in effect: a name in an earlier folder hides the same name in the
// later ones, and an empty file or a link to /dev/null there masks it.
BrlttyRules FindBrlttyRules(const SystemPaths& paths) {
    BrlttyRules rules;
    std::map<std::string, bool> seen;
    for (const std::string& folder : paths.udevRuleFolders) {
        std::error_code ec;
        std::vector<fs::path> entries;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            entries.push_back(e.path());
        }
        std::sort(entries.begin(), entries.end());
        for (const fs::path& p : entries) {
            const std::string name = p.filename().string();
            if (name.find(paths.brlttyRuleName) == std::string::npos || p.extension() != ".rules" ||
                seen.count(name) != 0) {
                continue;
            }
            seen[name] = true;
            std::error_code e1;
            std::error_code e2;
            const bool toNull = fs::is_symlink(p, e1) && fs::read_symlink(p, e1) == "/dev/null";
            if (toNull || (fs::is_regular_file(p, e2) && fs::file_size(p, e2) == 0)) {
                rules.masked.push_back(p.string());
            } else {
                rules.files.push_back(p.string());
            }
        }
    }
    return rules;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string IdText(UsbId id) {
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
    return text;
}

PortCheck BrlttyCheck(const SystemPaths& paths) {
    if (!LinuxLike()) {
        return NotApplicable("brltty", "no udev on this system");
    }
    std::error_code error;
    if (std::none_of(paths.udevRuleFolders.begin(), paths.udevRuleFolders.end(),
                     [&error](const std::string& f) { return fs::is_directory(f, error); })) {
        return NotApplicable("brltty", "nothing looked at: no folder of udev rules is there (" +
                                           paths.udevRuleFolders.front() + ", ...)");
    }
    const BrlttyRules rules = FindBrlttyRules(paths);
    for (const std::string& file : rules.files) {
        const std::vector<UsbId> ids = UsbIdsInRules(ReadText(file));
        std::string chips;
        for (const SerialChip& chip : CommonSerialChips()) {
            if (std::find(ids.begin(), ids.end(), chip.id) != ids.end()) {
                chips += (chips.empty() ? "" : ", ") + IdText(chip.id) + " (" + chip.name + ")";
            }
        }
        if (!chips.empty()) {
            return Failed("brltty",
                          "brltty is installed and its rule " + file + " claims " + chips +
                              ": it takes such an adapter for a braille display",
                          "if no braille display is used here: sudo apt remove brltty, then "
                          "plug the adapter in again");
        }
    }
    if (!rules.files.empty()) {
        return Passed("brltty", "brltty's rules claim none of the common USB serial chips");
    }
    if (!rules.masked.empty()) {
        return Passed("brltty", "brltty's rule is masked by " + rules.masked.front());
    }
    return Passed("brltty", "brltty is not installed");
}

PortCheck ModemManagerCheck(const SystemPaths& paths) {
    if (!LinuxLike()) {
        return NotApplicable("ModemManager", "not a system that runs it");
    }
    if (const std::string unseen = ProcessesUnseen(paths); !unseen.empty()) {
        return NotApplicable("ModemManager", unseen);
    }
    if (ProgramRuns(paths.modemManagerProgram, paths.proc)) {
        return Failed("ModemManager",
                      "ModemManager is running: it probes a newly plugged serial adapter and "
                      "may hold it for seconds",
                      "if no mobile broadband modem is used here: sudo systemctl disable --now "
                      "ModemManager");
    }
    return Passed("ModemManager", "ModemManager is not running");
}

std::string ParityName(char parity) {
    return parity == 'E' ? "even parity" : parity == 'O' ? "odd parity" : "no parity";
}

PortCheck LineCheck(const std::string& device, const DeviceFile& file) {
    if (file.pseudoTerminal) {
        return NotApplicable("line", device +
                                         " is a pseudo-terminal, not a serial driver: it "
                                         "has no speed or parity to set");
    }
    const LineReadBack back = SetStationLineAndReadBack(device);
    if (!back.opened) {
        if (back.errorBusy) {
            return Failed("line",
                          device + " is held exclusively by another program (" + back.error + ")",
                          "close the program that uses the port");
        }
        if (back.errorNoHardware) {
            return Failed("line", device + " has no serial port behind it (" + back.error + ")",
                          kListPorts);
        }
        return Failed("line", device + " could not be opened: " + back.error, kListPorts);
    }
    if (!back.terminal) {
        return Failed("line", device + " is not a terminal device, so no serial port", kListPorts);
    }
    const std::string read =
        (back.baud > 0 ? std::to_string(back.baud) : std::string("another")) + " baud, " +
        ParityName(back.parity) + ", " + std::to_string(back.dataBits) + " data bits, " +
        std::to_string(back.stopBits) + " stop bit" + (back.stopBits == 1 ? "" : "s");
    if (back.baud == 4800 && back.parity == 'E' && back.dataBits == 8 && back.stopBits == 1 &&
        back.error.empty()) {
        return Passed("line", "the driver set " + read + " and reads them back");
    }
    return Failed("line",
                  "asked for 4800 baud, even parity, 8 data bits, 1 stop bit, the driver reads "
                  "back " +
                      read + (back.error.empty() ? "" : " (" + back.error + ")"),
                  "use another adapter: this one's driver cannot run the station's line");
}

// Bytes that show a lost parity or data bit: both halves, every bit alone, alternating
// bits. None of them is a station command (0x2A, 0xE8, 0x60, 0x61), so a station on the
// line instead of a jumper ignores them: after 0xE8 it would store what follows.
const std::vector<std::uint8_t> kLoopbackPattern = {0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80, 0x0F, 0xF0,
                                                    0x7E, 0x81, 0x33, 0xCC, 0x02, 0x40, 0xFE, 0x7F};

// The time n characters take on the line: 11 bits each at 4800 baud.
microseconds LineTime(std::size_t chars) {
    return microseconds(static_cast<std::int64_t>(chars) * 11 * 1000000 / 4800);
}

PortCheck LoopbackCheck(const std::string& device, TraceRecorder* trace) {
    // The line's own time and half a second for an adapter's buffering.
    const auto limit = duration_cast<milliseconds>(LineTime(kLoopbackPattern.size())) + 500ms;
    const EchoRun run =
        SendAndCollect(device, kLoopbackPattern, kLoopbackPattern.size(), limit, trace);
    const std::string count = std::to_string(kLoopbackPattern.size());
    if (!run.opened || (!run.error.empty() && run.received.empty())) {
        return Failed("loopback", device + ": " + run.error, kListPorts);
    }
    if (run.received == kLoopbackPattern) {
        return Passed("loopback", count +
                                      " bytes sent at 4800 baud, even parity came back "
                                      "unchanged in " +
                                      Ms(run.expectedIn));
    }
    if (run.received.empty()) {
        return Failed("loopback",
                      "nothing came back within " + std::to_string(limit.count()) + " ms",
                      "join the receive and transmit pins of the cable's far end (2 and 3 of a "
                      "9-pin plug) with a jumper, and run this again");
    }
    return Failed("loopback",
                  count + " bytes sent, " + std::to_string(run.received.size()) +
                      " came back, not the same: sent " + Hex(kLoopbackPattern) + ", got " +
                      Hex(run.received),
                  "use another adapter or cable: this one changes bytes at 4800 baud, even "
                  "parity");
}

PortCheck StationCheck(const std::string& device, milliseconds timeout, TraceRecorder* trace) {
    const EchoRun run = SendAndCollect(device, {0x2A}, 1, timeout, trace);
    if (!run.opened || (!run.error.empty() && run.received.empty())) {
        return Failed("station", device + ": " + run.error, kListPorts);
    }
    if (run.received == std::vector<std::uint8_t>{0x2A}) {
        return Passed("station", "0x2A sent, the station echoed it in " + Ms(run.firstByte));
    }
    if (run.received.empty()) {
        return Failed("station",
                      "0x2A sent, no echo within " + std::to_string(timeout.count()) + " ms",
                      "switch the station on and check its cable: with a jumper at the cable's "
                      "station end, de4tool doctor --loopback tests the cable");
    }
    return Failed("station",
                  "0x2A sent, " + Hex(run.received) + " came back in " + Ms(run.firstByte),
                  "check that the cable leads to the station and nothing else is on the line");
}

// The open checks, and whether the device may then be opened for the line checks (and if
// not, why).
std::vector<PortCheck> OpenChecks(const std::string& device, const SystemPaths& paths,
                                  const DeviceFile& file, std::string& unusable) {
    std::vector<PortCheck> checks;
    checks.push_back(DeviceCheck(device, file));
    if (checks.back().outcome == CheckOutcome::Failed) {
        unusable = device + (!file.found ? (file.notFoundWhy.empty() ? " is not there"
                                                                     : " leads to no device")
                             : file.driverProblem.empty() ? " is not a device"
                                                          : "'s adapter does not work");
        checks.push_back(NotApplicable("access", unusable));
        checks.push_back(NotApplicable("in use", unusable));
    } else {
        checks.push_back(AccessCheck(device, file));
        if (checks.back().outcome == CheckOutcome::Failed) {
            unusable = device + " may not be opened";
        }
        checks.push_back(HolderCheck(device, paths, file));
        if (unusable.empty() && checks.back().outcome == CheckOutcome::Failed) {
            unusable = device + " is in use";
        }
    }
    checks.push_back(BrlttyCheck(paths));
    checks.push_back(ModemManagerCheck(paths));
    return checks;
}

}  // namespace

SystemPaths SystemPaths::Below(const std::string& root) {
    SystemPaths paths;
    paths.proc = root + paths.proc;
    for (std::string& folder : paths.udevRuleFolders) {
        folder = root + folder;
    }
    for (std::string& folder : paths.lockFolders) {
        folder = root + folder;
    }
    return paths;
}

SystemPaths SystemPathsOfThisMachine() {
    const char* root = std::getenv("DE4_SYSTEM_ROOT");
    return root != nullptr && *root != '\0' ? SystemPaths::Below(root) : SystemPaths{};
}

std::vector<PortCheck> RunOpenChecks(const std::string& device, const SystemPaths& paths) {
    std::string unusable;
    return OpenChecks(device, paths, LookAtDevice(device), unusable);
}

std::vector<PortCheck> RunPortChecks(const PortCheckOptions& options) {
    const std::string& device = options.device;
    const DeviceFile file = LookAtDevice(device);
    std::string unusable;
    std::vector<PortCheck> checks = OpenChecks(device, options.paths, file, unusable);
    if (!unusable.empty()) {
        checks.push_back(NotApplicable("line", unusable));
        checks.push_back(NotApplicable("loopback", unusable));
        checks.push_back(NotApplicable("station", unusable));
        return checks;
    }
    checks.push_back(LineCheck(device, file));
    checks.push_back(options.loopback ? LoopbackCheck(device, options.trace)
                                      : NotApplicable("loopback",
                                                      "not asked for (--loopback, with receive "
                                                      "and transmit joined by a jumper)"));
    checks.push_back(options.station ? StationCheck(device, options.stationTimeout, options.trace)
                                     : NotApplicable("station",
                                                     "not asked for (--station, with the "
                                                     "station on the line)"));
    return checks;
}

bool AllApplicablePassed(const std::vector<PortCheck>& checks) {
    return std::none_of(checks.begin(), checks.end(),
                        [](const PortCheck& c) { return c.outcome == CheckOutcome::Failed; });
}

std::string PortCheckText(const PortCheck& check) {
    const char* word = check.outcome == CheckOutcome::Passed   ? "passed"
                       : check.outcome == CheckOutcome::Failed ? "FAILED"
                                                               : "n/a   ";
    std::string name = check.name;
    name.resize(std::max<std::size_t>(name.size(), 13), ' ');
    std::string text = std::string(word) + "  " + name + "  " + check.finding;
    if (check.outcome == CheckOutcome::Failed && !check.remedy.empty()) {
        text += "\n" + std::string(8, ' ') + std::string("to do:").append(9, ' ') + check.remedy;
    }
    return text;
}

std::string DeviceHolderText(const std::string& device, const SystemPaths& paths) {
    const DeviceUsers users = FindProcessesWithDevice(device, paths.proc);
    if (!users.processes.empty()) {
        const ProcessWithDevice& p = users.processes.front();
        return p.program + " (pid " + std::to_string(p.pid) + ")";
    }
    // This process's own lock (the window's open port) is no other holder.
    for (const DeviceLockFile& lock : FindDeviceLockFiles(device, paths.lockFolders, paths.proc)) {
        if (lock.ownerRuns && lock.pid != QCoreApplication::applicationPid()) {
            return "locked by " + lock.path + " (pid " + std::to_string(lock.pid) + ")";
        }
    }
    return {};
}

std::vector<UsbId> UsbIdsInRules(const std::string& text) {
    static const QRegularExpression kVendor(
        QStringLiteral(R"re(idVendor\}\s*==\s*"([0-9A-Fa-f]{1,4})")re"));
    static const QRegularExpression kProduct(
        QStringLiteral(R"re(idProduct\}\s*==\s*"([0-9A-Fa-f]{1,4})")re"));
    static const QRegularExpression kProductEnv(
        QStringLiteral(R"re(ENV\{PRODUCT\}\s*==\s*"([0-9A-Fa-f]{1,4})/([0-9A-Fa-f]{1,4})/)re"));
    const auto hex = [](const QString& digits) {
        return static_cast<std::uint16_t>(digits.toUInt(nullptr, 16));
    };
    std::vector<UsbId> ids;
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QRegularExpressionMatch vendor = kVendor.match(line);
        const QRegularExpressionMatch product = kProduct.match(line);
        if (vendor.hasMatch() && product.hasMatch()) {
            ids.push_back({hex(vendor.captured(1)), hex(product.captured(1))});
        }
        for (auto it = kProductEnv.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ids.push_back({hex(m.captured(1)), hex(m.captured(2))});
        }
    }
    return ids;
}

const std::vector<SerialChip>& CommonSerialChips() {
    static const std::vector<SerialChip> kChips = {
        {{0x1a86, 0x7523}, "CH340/CH341"}, {{0x1a86, 0x55d4}, "CH9102"},
        {{0x10c4, 0xea60}, "CP210x"},      {{0x0403, 0x6001}, "FT232R"},
        {{0x0403, 0x6015}, "FT230X"},      {{0x067b, 0x2303}, "PL2303"},
    };
    return kChips;
}

void TakeEchoBytes(EchoRun& run, const std::uint8_t* bytes, std::size_t count, std::size_t expected,
                   std::chrono::steady_clock::time_point start,
                   std::chrono::steady_clock::time_point& deadline) {
    using namespace std::chrono;
    constexpr auto kQuiet = milliseconds(30);
    if (count == 0) {
        return;
    }
    const auto now = steady_clock::now();
    const auto at = duration_cast<microseconds>(now - start);
    if (run.received.empty()) {
        run.firstByte = at;
    }
    run.received.insert(run.received.end(), bytes, bytes + count);
    if (run.expectedIn.count() < 0 && run.received.size() >= expected) {
        run.expectedIn = at;
        deadline = std::min(deadline, now + kQuiet);
    }
}

}  // namespace de4
