/*
 * Turns what the system says about a serial device into named checks, each passed, failed or not
 * applicable. RunPortChecks looks at the device once and hands that result to the open checks; if
 * the device is missing, refused or busy, they fill in a reason, and the line, loopback and
 * station checks are reported as not applicable with it instead of using the port. Findings and
 * remedies are translatable Sentence values, put into words by PortCheckText and DeviceHolderText.
 * TakeEchoBytes serves the collecting loops of both systems and decides when an echo is complete.
 */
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

// The name is the fixed key that CheckLabel looks up, so it is not translated; the finding is.
PortCheck Passed(const char* name, Sentence finding) {
    return {name, CheckOutcome::Passed, std::move(finding), {}};
}
PortCheck Failed(const char* name, Sentence finding, Sentence remedy) {
    return {name, CheckOutcome::Failed, std::move(finding), std::move(remedy)};
}
PortCheck NotApplicable(const char* name, Sentence why) {
    return {name, CheckOutcome::NotApplicable, std::move(why), {}};
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    // Room for a blank, two digits and the terminator. The blank goes before every byte but the
    // first: 0x2A, 0xFF gives "2A FF".
    char b[4];
    for (const std::uint8_t byte : bytes) {
        std::snprintf(b, sizeof b, text.empty() ? "%02X" : " %02X", byte);
        text += b;
    }
    return text;
}

// The bytes, or the word for none.
Sentence HexOrNothing(const std::vector<std::uint8_t>& bytes) {
    return bytes.empty() ? Sentence(QT_TRANSLATE_NOOP("de4", "нічого")) : Sentence(Hex(bytes));
}

// Below 10 ms one decimal is kept, since whole milliseconds would be too coarse: 2300 µs gives
// "2.3". From there on the value is rounded to the nearest millisecond: 36667 µs gives (36667 +
// 500) / 1000 = 37.
Sentence Ms(microseconds t) {
    if (t < 10ms) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(t.count()) / 1000.0);
        return Sentence(QT_TRANSLATE_NOOP("de4", "%1 мс"), {std::string(text)});
    }
    return Sentence(QT_TRANSLATE_NOOP("de4", "%1 мс"), {std::to_string((t.count() + 500) / 1000)});
}

std::string Std(const QString& text) {
    return text.toStdString();
}

// "FT232R USB UART (FTDI, serial A10K3XYZ)" for a device Qt lists, "" for another.
Sentence PortDescription(const std::string& realPath) {
    const std::optional<SerialPortEntry> port = SerialPortFor(QString::fromStdString(realPath));
    if (!port) {
        return {};
    }
    std::vector<Sentence> notes;
    if (!port->manufacturer.isEmpty()) {
        notes.emplace_back(Std(port->manufacturer));
    }
    if (!port->serialNumber.isEmpty()) {
        notes.emplace_back(QT_TRANSLATE_NOOP("de4", "серійний номер %1"),
                           std::vector<Sentence>{Std(port->serialNumber)});
    }
    Sentence text(Std(port->description));
    if (!notes.empty()) {
        Sentence joined;
        for (const Sentence& n : notes) {
            joined += (joined.empty() ? Sentence() : Sentence(std::string(", "))) + n;
        }
        // The bracket gets a leading blank only after a description, so a device with just a
        // manufacturer reads "(FTDI)" without a blank in front.
        text +=
            Sentence(std::string(text.empty() ? "(" : " (")) + joined + Sentence(std::string(")"));
    }
    return text;
}

// Shown when the asked device is absent, so the user can pick one that exists: each port's device
// name, with its description in brackets if it has one.
Sentence SerialDevicesHere() {
    std::string list;
    for (const SerialPortEntry& port : SerialPortsHere()) {
        list += (list.empty() ? "" : ", ") + Std(port.device);
        if (!port.description.isEmpty()) {
            list += " (" + Std(port.description) + ")";
        }
    }
    return list.empty()
               ? Sentence(QT_TRANSLATE_NOOP("de4", "тут немає жодного послідовного пристрою"))
               : Sentence(QT_TRANSLATE_NOOP("de4", "послідовні пристрої тут: %1"), {list});
}

Sentence ListPorts() {
    return Sentence(QT_TRANSLATE_NOOP(
        "de4", "назвіть пристрій адаптера через --port (їх перелічує de4tool ports)"));
}

// A function instead of #if at each use, so that the code of the Linux checks is compiled on the
// other systems too.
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
    // The length test asks for at least one digit and also guards the three index reads. Setting
    // bit 0x20 turns ASCII capitals into small letters, so "COM9" and "com9" both match, while
    // "com" and "com1x" do not.
    if (device.size() < 4 || (device[0] | 0x20) != 'c' || (device[1] | 0x20) != 'o' ||
        (device[2] | 0x20) != 'm') {
        return false;
    }
    return std::all_of(device.begin() + 3, device.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
#endif
}

// The order of the tests matters. A driver problem comes first because it explains an absent port
// better than the absence does, and it brings its own remedy. Next come a path that leads nowhere
// for a known reason, a plain absence, and a file that is no device. A device that gets past them
// passes, with its real path and description added where they are known.
PortCheck DeviceCheck(const std::string& device, const DeviceFile& file) {
    if (!file.driverProblem.empty()) {
        return Failed(
            "device",
            file.found
                ? Sentence(QT_TRANSLATE_NOOP("de4", "%1 є, але %2"), {device, file.driverProblem})
                : Sentence(QT_TRANSLATE_NOOP("de4", "%1 немає; %2"), {device, file.driverProblem}),
            file.driverRemedy);
    }
    if (!file.found && !file.notFoundWhy.empty()) {
        return Failed("device",
                      Sentence(QT_TRANSLATE_NOOP("de4", "%1 не веде до жодного пристрою: %2"),
                               {device, file.notFoundWhy}),
                      ListPorts());
    }
    if (!file.found) {
        Sentence finding(QT_TRANSLATE_NOOP("de4", "%1 немає"), {device});
        // Only for a name that means nothing on this system is the explanation of the two COM
        // names added, with the devices they stand for here.
        if (OtherSystemsComName(device)) {
            finding += Sentence(QT_TRANSLATE_NOOP("de4",
                                                  " (назви COM — це назви Windows; тут com1 і "
                                                  "com2 означають %1 і %2)"),
                                {SystemSerialPorts().com1, SystemSerialPorts().com2});
        }
        return Failed(
            "device", finding + Sentence(std::string("; ")) + SerialDevicesHere(),
            Sentence(QT_TRANSLATE_NOOP("de4", "під'єднайте адаптер або %1"), {ListPorts()}));
    }
    if (!file.characterDevice) {
        return Failed("device",
                      Sentence(QT_TRANSLATE_NOOP("de4", "%1 є, але це не пристрій"), {device}),
                      ListPorts());
    }
    Sentence finding(QT_TRANSLATE_NOOP("de4", "%1 є"), {device});
    // Shown when the path given was a link or another spelling, so the user sees which device is
    // really meant.
    if (file.realPath != device) {
        finding += Sentence(" (" + file.realPath + ")");
    }
    // The description wins over the pseudo-terminal note, which is given only for a device without
    // one.
    const Sentence description = PortDescription(file.realPath);
    if (!description.empty()) {
        finding += Sentence(std::string(": ")) + description;
    } else if (file.pseudoTerminal) {
        finding += Sentence(QT_TRANSLATE_NOOP("de4", ": псевдотермінал"));
    }
    return Passed("device", finding);
}

// Used both as a remedy of its own and as the last step after usermod, because a running login
// keeps the groups it started with.
Sentence NewLogin() {
    return Sentence(QT_TRANSLATE_NOOP(
        "de4", "вийдіть із системи й увійдіть знову (група діє лише з нового входу)"));
}

// Separates three refusals by their remedy. A user who is already in the serial group but whose
// login predates that only has to log in again. A user outside it is told to join with usermod. If
// the device belongs to another group, or the system has no serial group, joining the serial group
// would not help, so the advice names the device's own rights and group.
PortCheck AccessCheck(const std::string& device, const DeviceFile& file) {
    const OpenPermission permission = PermissionToOpen(device, file.group);
    // Reads like " (crw-rw---- root dialout)". On Windows no mode is filled in, and the part is
    // left out.
    const std::string node = file.modeText.empty()
                                 ? std::string()
                                 : " (" + file.modeText + " " + file.owner + " " + file.group + ")";
    if (permission.granted) {
        return Passed("access", Sentence(QT_TRANSLATE_NOOP("de4", "%1 може відкрити %2%3"),
                                         {permission.user, device, node}));
    }
    const Sentence finding(QT_TRANSLATE_NOOP("de4", "%1 не може відкрити %2%3"),
                           {permission.user, device, node});
    const std::string serialGroup = SerialDeviceGroup();
    if (!serialGroup.empty() && file.group == serialGroup) {
        // The group database already lists the user, but the running process does not have the
        // group.
        if (permission.memberOfDeviceGroup && !permission.groupInThisLogin) {
            return Failed(
                "access",
                finding + Sentence(QT_TRANSLATE_NOOP(
                                       "de4", "; %1 входить до %2, але цей вхід почався раніше"),
                                   {permission.user, serialGroup}),
                NewLogin());
        }
        return Failed("access", finding,
                      Sentence(QT_TRANSLATE_NOOP("de4", "sudo usermod -aG %1 %2, потім %3"),
                               {serialGroup, permission.user, NewLogin()}));
    }
    return Failed("access", finding,
                  Sentence(QT_TRANSLATE_NOOP("de4",
                                             "дайте %1 право читати й писати %2 або "
                                             "працюйте як користувач групи %3"),
                           {permission.user, device, file.group}));
}

// Why the processes cannot be looked at; empty when they can.
Sentence ProcessesUnseen(const SystemPaths& paths) {
#if defined(_WIN32)
    (void)paths;
    return Sentence(QT_TRANSLATE_NOOP("de4",
                                      "Windows не каже, яка програма тримає порт (перевірка "
                                      "лінії бачить, що його зайнято)"));
#else
    std::error_code error;
    if (fs::is_directory(paths.proc, error)) {
        return {};
    }
    return Sentence(QT_TRANSLATE_NOOP("de4", "нічого не переглянуто: %1 — не тека процесів"),
                    {paths.proc});
#endif
}

// "minicom (pid 1234), ..."
std::string ProcessList(const std::vector<ProcessWithDevice>& processes) {
    std::string who;
    for (const ProcessWithDevice& p : processes) {
        who += (who.empty() ? "" : ", ") + p.program + " (pid " + std::to_string(p.pid) + ")";
    }
    return who;
}

// The outcome comes back in two ways. With failed set, the returned check is the result. Otherwise
// the returned check is empty and must not be used, and note may have grown by one remark for each
// leftover lock. HolderCheck tests failed before it touches the result.
PortCheck LockCheck(const std::string& device, const SystemPaths& paths, Sentence& note,
                    bool& failed) {
    failed = false;
    for (const DeviceLockFile& lock : FindDeviceLockFiles(device, paths.lockFolders, paths.proc)) {
        const std::string pid = std::to_string(lock.pid);
        // A lock whose owner is alive blocks the port even if that process was not seen holding
        // the device open. If its program is not known, the pid stands in for the name.
        if (lock.ownerRuns) {
            const std::string program = lock.program.empty() ? "pid " + pid : lock.program;
            failed = true;
            return Failed(
                "in use",
                Sentence(QT_TRANSLATE_NOOP("de4", "%1 заблоковано файлом %2 програми %3 (pid %4)"),
                         {device, lock.path, program, pid}),
                Sentence(QT_TRANSLATE_NOOP("de4", "закрийте %1 (pid %2)"), {program, pid}));
        }
        // The owner is gone, but the file belongs to another user, so this user is told to remove
        // it with sudo.
        if (!lock.ownedByThisUser) {
            failed = true;
            return Failed("in use",
                          Sentence(QT_TRANSLATE_NOOP("de4",
                                                     "%1 заблоковано файлом %2, що лишився від "
                                                     "завершеного процесу (pid %3)"),
                                   {device, lock.path, pid}),
                          Sentence("sudo rm " + lock.path));
        }
        // A leftover lock of this user is no obstacle: it is only mentioned, and the search goes
        // on, since a later lock may still block the port.
        note += Sentence(
            QT_TRANSLATE_NOOP("de4", " (файл блокування %1 завершеного процесу перебрано)"),
            {lock.path});
    }
    return {};
}

// Asks the surest source first: a refused exclusive open, then the processes that have the device
// open, then the lock files. The first one that finds a holder decides the result, so a program
// with both an open device and a lock is reported once, by its open device.
PortCheck HolderCheck(const std::string& device, const SystemPaths& paths, const DeviceFile& file) {
    // Has to come before ProcessesUnseen, which on Windows always gives a reason and would end the
    // check as not applicable.
    if (file.heldByAnother) {
        return Failed("in use",
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "%1 тримає інша програма (відкрити його "
                                                 "не дають: доступ заборонено)"),
                               {device}),
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "закрийте програму, у якій відкрито %1 "
                                                 "(термінальну програму, інший de4prog), і "
                                                 "спробуйте знову"),
                               {device}));
    }
    if (const Sentence unseen = ProcessesUnseen(paths); !unseen.empty()) {
        return NotApplicable("in use", unseen);
    }
    const DeviceUsers users = FindProcessesWithDevice(device, paths.proc);
    if (!users.processes.empty()) {
        // The finding lists all the holders, but the remedy names just the first, so with several
        // of them the check may have to be run again.
        const ProcessWithDevice& first = users.processes.front();
        return Failed("in use",
                      Sentence(QT_TRANSLATE_NOOP("de4", "%1 відкрито в %2"),
                               {device, ProcessList(users.processes)}),
                      Sentence(QT_TRANSLATE_NOOP("de4", "закрийте %1 або завершіть: kill %2"),
                               {first.program, std::to_string(first.pid)}));
    }
    Sentence note;
    // Processes at the far end of the device do not block it. They are added to a passed finding
    // as a remark.
    if (!users.farEnd.empty()) {
        std::string far;
        for (const ProcessWithDevice& p : users.farEnd) {
            far += (far.empty() ? "" : ", ") + p.program + ", pid " + std::to_string(p.pid);
        }
        note = Sentence(QT_TRANSLATE_NOOP("de4", " (на його дальньому кінці: %1)"), {far});
    }
    bool failed = false;
    PortCheck lock = LockCheck(device, paths, note, failed);
    if (failed) {
        return lock;
    }
    // When some processes could not be looked into, the wording claims only what was seen.
    return Passed(
        "in use",
        Sentence(users.someUnseen ? QT_TRANSLATE_NOOP("de4",
                                                      "жоден інший процес не відкрив %1, з тих, "
                                                      "чиї файли можна переглянути")
                                  : QT_TRANSLATE_NOOP("de4", "жоден інший процес не відкрив %1"),
                 {device}) +
            note);
}

struct BrlttyRules {
    std::vector<std::string> files;   // in effect
    std::vector<std::string> masked;  // overridden by an empty file or a link to /dev/null
};

// brltty's rule files in effect: a name in an earlier folder hides the same name in the
// later ones, and an empty file or a link to /dev/null there masks it.
BrlttyRules FindBrlttyRules(const SystemPaths& paths) {
    BrlttyRules rules;
    // Kept across all the folders: this is what lets a name found in an earlier folder hide the
    // later ones. It makes the order of udevRuleFolders matter, highest priority first.
    std::map<std::string, bool> seen;
    for (const std::string& folder : paths.udevRuleFolders) {
        std::error_code ec;
        std::vector<fs::path> entries;
        // A folder that is missing or cannot be read sets ec and gives an empty range, so it is
        // passed over without an exception.
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
            entries.push_back(e.path());
        }
        // The order in which a directory lists its files is not defined. Sorting makes the file
        // that is reported the same on every run.
        std::sort(entries.begin(), entries.end());
        for (const fs::path& p : entries) {
            const std::string name = p.filename().string();
            if (name.find(paths.brlttyRuleName) == std::string::npos || p.extension() != ".rules" ||
                seen.count(name) != 0) {
                continue;
            }
            // Entered before it is known whether the file is masked, because a masking file must
            // hide its namesakes in the later folders as well.
            seen[name] = true;
            std::error_code e1;
            std::error_code e2;
            // The link is tested first and compared by its target, because /dev/null is not a
            // regular file and would not pass the size test. If a status cannot be read, the file
            // counts as in effect.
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

// A file that cannot be read gives an empty text, and so no ids.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string IdText(UsbId id) {
    char text[16];
    // Four hex digits on each side, as lsusb prints them: "1a86:7523".
    std::snprintf(text, sizeof text, "%04x:%04x", id.vendor, id.product);
    return text;
}

// Fails only if a rule in effect names one of the common serial chips; brltty being installed is
// not a fault by itself. A pass has three wordings: rules that claim none of these chips, a rule
// that is masked, and no rule at all.
PortCheck BrlttyCheck(const SystemPaths& paths) {
    if (!LinuxLike()) {
        return NotApplicable("brltty",
                             Sentence(QT_TRANSLATE_NOOP("de4", "у цій системі немає udev")));
    }
    std::error_code error;
    if (std::none_of(paths.udevRuleFolders.begin(), paths.udevRuleFolders.end(),
                     [&error](const std::string& f) { return fs::is_directory(f, error); })) {
        return NotApplicable("brltty",
                             Sentence(QT_TRANSLATE_NOOP("de4",
                                                        "нічого не переглянуто: жодної теки "
                                                        "правил udev немає (%1, ...)"),
                                      {paths.udevRuleFolders.front()}));
    }
    const BrlttyRules rules = FindBrlttyRules(paths);
    // The first file that claims a common chip ends the check, and the finding lists all such
    // chips in that file.
    for (const std::string& file : rules.files) {
        const std::vector<UsbId> ids = UsbIdsInRules(ReadText(file));
        std::string chips;
        for (const SerialChip& chip : CommonSerialChips()) {
            if (std::find(ids.begin(), ids.end(), chip.id) != ids.end()) {
                chips += (chips.empty() ? "" : ", ") + IdText(chip.id) + " (" + chip.name + ")";
            }
        }
        if (!chips.empty()) {
            return Failed(
                "brltty",
                Sentence(QT_TRANSLATE_NOOP("de4",
                                           "brltty встановлено, і його правило %1 забирає "
                                           "%2: він бере такий адаптер за дисплей Брайля"),
                         {file, chips}),
                Sentence(QT_TRANSLATE_NOOP("de4",
                                           "якщо дисплея Брайля тут немає: sudo apt remove "
                                           "brltty, потім під'єднайте адаптер знову")));
        }
    }
    if (!rules.files.empty()) {
        return Passed("brltty",
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "правила brltty не забирають жодного поширеного "
                                                 "послідовного чипа USB")));
    }
    if (!rules.masked.empty()) {
        return Passed("brltty", Sentence(QT_TRANSLATE_NOOP("de4", "правило brltty замасковано %1"),
                                         {rules.masked.front()}));
    }
    return Passed("brltty", Sentence(QT_TRANSLATE_NOOP("de4", "brltty не встановлено")));
}

// Looks at whether the program runs now, not at whether it is installed. A failure here is a
// warning about adapters that are plugged in later, so it does not keep the line checks from
// running.
PortCheck ModemManagerCheck(const SystemPaths& paths) {
    if (!LinuxLike()) {
        return NotApplicable("ModemManager",
                             Sentence(QT_TRANSLATE_NOOP("de4", "ця система його не запускає")));
    }
    if (const Sentence unseen = ProcessesUnseen(paths); !unseen.empty()) {
        return NotApplicable("ModemManager", unseen);
    }
    if (ProgramRuns(paths.modemManagerProgram, paths.proc)) {
        return Failed("ModemManager",
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "ModemManager працює: він випробовує щойно "
                                                 "під'єднаний послідовний адаптер і може тримати "
                                                 "його кілька секунд")),
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "якщо мобільного модема тут немає: sudo systemctl "
                                                 "disable --now ModemManager")));
    }
    return Passed("ModemManager", Sentence(QT_TRANSLATE_NOOP("de4", "ModemManager не працює")));
}

Sentence ParityName(char parity) {
    return Sentence(parity == 'E' ? QT_TRANSLATE_NOOP("de4", "перевірка на парність")
                    : parity == 'O' ? QT_TRANSLATE_NOOP("de4", "перевірка на непарність")
                                    : QT_TRANSLATE_NOOP("de4", "без перевірки парності"));
}

// What the driver reads back: "4800 бод, перевірка на парність, 8 біт даних, 1 стоповий біт".
Sentence LineSettings(const LineReadBack& back) {
    // The word for stop bits changes with their number, so there are two whole texts and not one
    // with a pasted ending. A baud of 0 is a speed the Unix table does not know and is worded as
    // another speed.
    return Sentence(
        back.stopBits == 1 ? QT_TRANSLATE_NOOP("de4", "%1, %2, %3 біт даних, %4 стоповий біт")
                           : QT_TRANSLATE_NOOP("de4", "%1, %2, %3 біт даних, %4 стопові біти"),
        {back.baud > 0 ? Sentence(QT_TRANSLATE_NOOP("de4", "%1 бод"), {std::to_string(back.baud)})
                       : Sentence(QT_TRANSLATE_NOOP("de4", "інша швидкість")),
         ParityName(back.parity), std::to_string(back.dataBits), std::to_string(back.stopBits)});
}

// The two flags set by SetStationLineAndReadBack choose the remedy: close the other program, or
// name another device. An error with neither flag is reported with its own text.
PortCheck LineNotOpened(const std::string& device, const LineReadBack& back) {
    if (back.errorBusy) {
        return Failed(
            "line",
            Sentence(QT_TRANSLATE_NOOP("de4", "%1 виключно тримає інша програма (%2)"),
                     {device, back.error}),
            Sentence(QT_TRANSLATE_NOOP("de4", "закрийте програму, що користується портом")));
    }
    if (back.errorNoHardware) {
        return Failed("line",
                      Sentence(QT_TRANSLATE_NOOP("de4", "за %1 немає послідовного порту (%2)"),
                               {device, back.error}),
                      ListPorts());
    }
    return Failed(
        "line",
        Sentence(QT_TRANSLATE_NOOP("de4", "%1 не вдалося відкрити: %2"), {device, back.error}),
        ListPorts());
}

PortCheck LineCheck(const std::string& device, const DeviceFile& file) {
    // A pseudo-terminal has no hardware line to set, so a read-back from it would prove nothing
    // either way.
    if (file.pseudoTerminal) {
        return NotApplicable("line",
                             Sentence(QT_TRANSLATE_NOOP("de4",
                                                        "%1 — псевдотермінал, не послідовний "
                                                        "драйвер: у нього немає швидкості й "
                                                        "парності, які можна задати"),
                                      {device}));
    }
    const LineReadBack back = SetStationLineAndReadBack(device);
    if (!back.opened) {
        return LineNotOpened(device, back);
    }
    // The device did open, so this is neither a matter of rights nor of another program.
    if (!back.terminal) {
        return Failed("line",
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "%1 — не термінальний пристрій, отже не "
                                                 "послідовний порт"),
                               {device}),
                      ListPorts());
    }
    const Sentence read = LineSettings(back);
    // The error must be empty as well: if the driver refused the request, the settings read back
    // could match just because they were in force before.
    if (back.baud == 4800 && back.parity == 'E' && back.dataBits == 8 && back.stopBits == 1 &&
        back.error.empty()) {
        return Passed(
            "line",
            Sentence(QT_TRANSLATE_NOOP("de4", "драйвер задав %1 і читає їх назад"), {read}));
    }
    return Failed(
        "line",
        Sentence(QT_TRANSLATE_NOOP("de4",
                                   "запитано 4800 бод, перевірка на парність, 8 біт даних, "
                                   "1 стоповий біт, драйвер читає назад %1"),
                 {read}) +
            Sentence(back.error.empty() ? std::string() : " (" + back.error + ")"),
        Sentence(QT_TRANSLATE_NOOP("de4",
                                   "візьміть інший адаптер: драйвер цього не може "
                                   "вести лінію радіостанції")));
}

// Bytes that show a lost parity or data bit: both halves, every bit alone, alternating
// bits. None of them is a station command (0x2A, 0xE8, 0x60, 0x61), so a station on the
// line instead of a jumper ignores them: after 0xE8 it would store what follows.
const std::vector<std::uint8_t> kLoopbackPattern = {0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80, 0x0F, 0xF0,
                                                    0x7E, 0x81, 0x33, 0xCC, 0x02, 0x40, 0xFE, 0x7F};

// The time n characters take on the line: 11 bits each at 4800 baud.
microseconds LineTime(std::size_t chars) {
    // Start bit, 8 data bits, parity bit and stop bit make the 11. For the 16 bytes of the pattern
    // this is 16 * 11 * 1000000 / 4800 = 36666 µs. Multiplying before dividing keeps the
    // precision, and the 64-bit type leaves room for the product.
    return microseconds(static_cast<std::int64_t>(chars) * 11 * 1000000 / 4800);
}

// Sends the pattern once and asks for exactly the same bytes back. The results tell apart a port
// that failed, a full match, silence, and an echo that differs, each with its own remedy: silence
// points to a missing jumper, changed bytes to the adapter or the cable.
PortCheck LoopbackCheck(const std::string& device, TraceRecorder* trace) {
    // The line's own time and half a second for an adapter's buffering.
    const auto limit = duration_cast<milliseconds>(LineTime(kLoopbackPattern.size())) + 500ms;
    const EchoRun run =
        SendAndCollect(device, kLoopbackPattern, kLoopbackPattern.size(), limit, trace);
    const std::string count = std::to_string(kLoopbackPattern.size());
    // An error is final only if no byte came. If some did, they are compared below, because what
    // arrived says more about the line than the error that followed.
    if (!run.opened || (!run.error.empty() && run.received.empty())) {
        return Failed("loopback", Sentence(device + ": " + run.error), ListPorts());
    }
    // The whole vectors are compared, so a missing, extra or changed byte fails the check.
    if (run.received == kLoopbackPattern) {
        return Passed("loopback",
                      Sentence(QT_TRANSLATE_NOOP("de4",
                                                 "%1 байтів, надісланих на 4800 бод із "
                                                 "перевіркою на парність, повернулися без "
                                                 "змін за %2"),
                               {count, Ms(run.expectedIn)}));
    }
    if (run.received.empty()) {
        return Failed("loopback",
                      Sentence(QT_TRANSLATE_NOOP("de4", "за %1 мс нічого не повернулося"),
                               {std::to_string(limit.count())}),
                      Sentence(QT_TRANSLATE_NOOP(
                          "de4",
                          "з'єднайте перемичкою контакти прийому й передачі на дальньому "
                          "кінці кабелю (2 і 3 дев'ятиконтактного роз'єму) і запустіть "
                          "це знову")));
    }
    return Failed("loopback",
                  Sentence(QT_TRANSLATE_NOOP("de4",
                                             "надіслано %1 байтів, повернулося %2, не ті "
                                             "самі: надіслано %3, отримано %4"),
                           {count, std::to_string(run.received.size()), Hex(kLoopbackPattern),
                            HexOrNothing(run.received)}),
                  Sentence(QT_TRANSLATE_NOOP("de4",
                                             "візьміть інший адаптер або кабель: цей змінює "
                                             "байти на 4800 бод із перевіркою на "
                                             "парність")));
}

PortCheck StationCheck(const std::string& device, milliseconds timeout, TraceRecorder* trace) {
    // One byte is sent and one expected, but collecting goes on for a short quiet time afterwards,
    // so extra bytes are seen too.
    const EchoRun run = SendAndCollect(device, {0x2A}, 1, timeout, trace);
    if (!run.opened || (!run.error.empty() && run.received.empty())) {
        return Failed("station", Sentence(device + ": " + run.error), ListPorts());
    }
    // Exactly one 0x2A passes. Two of them, or another byte beside it, mean that something else is
    // on the line, and the last result below reports what came.
    if (run.received == std::vector<std::uint8_t>{0x2A}) {
        return Passed("station", Sentence(QT_TRANSLATE_NOOP("de4",
                                                            "надіслано 0x2A, радіостанція "
                                                            "повторила його за %1"),
                                          {Ms(run.firstByte)}));
    }
    if (run.received.empty()) {
        return Failed("station",
                      Sentence(QT_TRANSLATE_NOOP("de4", "надіслано 0x2A, за %1 мс відлуння немає"),
                               {std::to_string(timeout.count())}),
                      Sentence(QT_TRANSLATE_NOOP(
                          "de4",
                          "увімкніть радіостанцію й перевірте її кабель: з перемичкою на "
                          "кінці кабелю біля радіостанції його перевіряє de4tool doctor "
                          "--loopback")));
    }
    // The placeholders are numbered, not positional: %1 is the bytes and %2 the time, although the
    // text names the time first.
    return Failed("station",
                  Sentence(QT_TRANSLATE_NOOP("de4", "надіслано 0x2A, за %2 повернулося %1"),
                           {Hex(run.received), Ms(run.firstByte)}),
                  Sentence(QT_TRANSLATE_NOOP("de4",
                                             "перевірте, що кабель веде до радіостанції і "
                                             "на лінії більше нічого немає")));
}

// Why the line checks cannot run on a device the open checks failed.
Sentence Unusable(const std::string& device, const DeviceFile& file) {
    // Tells an absent device from a path that leads nowhere, in a shorter form than DeviceCheck,
    // because the reason is repeated for every check that is skipped.
    if (!file.found) {
        return file.notFoundWhy.empty()
                   ? Sentence(QT_TRANSLATE_NOOP("de4", "%1 немає"), {device})
                   : Sentence(QT_TRANSLATE_NOOP("de4", "%1 не веде до жодного пристрою"), {device});
    }
    return file.driverProblem.empty()
               ? Sentence(QT_TRANSLATE_NOOP("de4", "%1 — не пристрій"), {device})
               : Sentence(QT_TRANSLATE_NOOP("de4", "адаптер %1 не працює"), {device});
}

// The open checks, and whether the device may then be opened for the line checks (and if
// not, why).
std::vector<PortCheck> OpenChecks(const std::string& device, const SystemPaths& paths,
                                  const DeviceFile& file, Sentence& unusable) {
    // Gives five checks in a fixed order on both paths: device, access, in use, brltty,
    // ModemManager. The caller takes an empty unusable as leave to open the device.
    std::vector<PortCheck> checks;
    checks.push_back(DeviceCheck(device, file));
    if (checks.back().outcome == CheckOutcome::Failed) {
        unusable = Unusable(device, file);
        checks.push_back(NotApplicable("access", unusable));
        checks.push_back(NotApplicable("in use", unusable));
    } else {
        checks.push_back(AccessCheck(device, file));
        if (checks.back().outcome == CheckOutcome::Failed) {
            unusable = Sentence(QT_TRANSLATE_NOOP("de4", "%1 не можна відкрити"), {device});
        }
        // Run even after a refused access, since who holds the device can be found out without the
        // right to open it.
        checks.push_back(HolderCheck(device, paths, file));
        // A refused access has already given the reason and keeps it, so a device that is both
        // refused and busy is reported as one that cannot be opened.
        if (unusable.empty() && checks.back().outcome == CheckOutcome::Failed) {
            unusable = Sentence(QT_TRANSLATE_NOOP("de4", "%1 зайнято"), {device});
        }
    }
    // These two look at the machine and not at the device, so they run whatever came before, and
    // their failures do not touch unusable.
    checks.push_back(BrlttyCheck(paths));
    checks.push_back(ModemManagerCheck(paths));
    return checks;
}

// The name of a check as people read it (the name itself is what scripts read).
Sentence CheckLabel(const std::string& name) {
    // The keys have to match the names given to Passed, Failed and NotApplicable exactly. A name
    // without an entry is shown as it is.
    static const std::vector<std::pair<std::string, const char*>> kLabels = {
        {"device", QT_TRANSLATE_NOOP("de4", "пристрій")},
        {"access", QT_TRANSLATE_NOOP("de4", "доступ")},
        {"in use", QT_TRANSLATE_NOOP("de4", "зайнятість")},
        {"line", QT_TRANSLATE_NOOP("de4", "лінія")},
        {"loopback", QT_TRANSLATE_NOOP("de4", "петля")},
        {"station", QT_TRANSLATE_NOOP("de4", "радіостанція")},
    };
    for (const auto& [key, label] : kLabels) {
        if (key == name) {
            return Sentence(label);
        }
    }
    return Sentence(name);  // brltty, ModemManager: names
}

}  // namespace

// Puts root in front of the process, rule and lock folders, so the checks can read a copy of the
// system's files kept in another place. The two are joined without a separator. The device path is
// not among them and is used as given.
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
    // Unset and empty mean the same: the machine's own folders.
    const char* root = std::getenv("DE4_SYSTEM_ROOT");
    return root != nullptr && *root != '\0' ? SystemPaths::Below(root) : SystemPaths{};
}

// The reason for an unusable device is dropped here, because no line checks follow that would need
// it.
std::vector<PortCheck> RunOpenChecks(const std::string& device, const SystemPaths& paths) {
    Sentence unusable;
    return OpenChecks(device, paths, LookAtDevice(device), unusable);
}

std::vector<PortCheck> RunPortChecks(const PortCheckOptions& options) {
    const std::string& device = options.device;
    // Looked at once, so that all the checks speak of the same state of the device.
    const DeviceFile file = LookAtDevice(device);
    Sentence unusable;
    std::vector<PortCheck> checks = OpenChecks(device, options.paths, file, unusable);
    // The three checks are still listed, with the reason, so the result has the same eight names
    // in the same order whether or not the port could be used.
    if (!unusable.empty()) {
        checks.push_back(NotApplicable("line", unusable));
        checks.push_back(NotApplicable("loopback", unusable));
        checks.push_back(NotApplicable("station", unusable));
        return checks;
    }
    // A failed line check does not stop the other two, which set the line for themselves: whether
    // bytes come back unchanged is worth knowing even if the read-back was wrong. The checks run
    // one after another, each with its own open and close, so they do not compete for the port.
    checks.push_back(LineCheck(device, file));
    checks.push_back(
        options.loopback
            ? LoopbackCheck(device, options.trace)
            : NotApplicable("loopback", Sentence(QT_TRANSLATE_NOOP("de4",
                                                                   "не запитано (--loopback, коли "
                                                                   "прийом і передачу з'єднано "
                                                                   "перемичкою)"))));
    checks.push_back(options.station ? StationCheck(device, options.stationTimeout, options.trace)
                                     : NotApplicable("station", Sentence(QT_TRANSLATE_NOOP(
                                                                    "de4",
                                                                    "не запитано (--station, коли "
                                                                    "радіостанція на лінії)"))));
    return checks;
}

// Checks that are not applicable do not count against the result, and an empty list passes.
bool AllApplicablePassed(const std::vector<PortCheck>& checks) {
    return std::none_of(checks.begin(), checks.end(),
                        [](const PortCheck& c) { return c.outcome == CheckOutcome::Failed; });
}

// `text` made `width` characters wide with blanks (characters, not bytes: the words are
// Ukrainian in UTF-8).
std::string Padded(const std::string& text, std::size_t width) {
    const QString wide = QString::fromStdString(text);
    // The width is compared in QString units, where a Ukrainian letter is one and not the two
    // bytes it takes in UTF-8: "гаразд" is 6 wide and gets one blank to reach 7, though it has 12
    // bytes. A longer text is returned whole, never cut.
    return wide.size() >= static_cast<qsizetype>(width)
               ? text
               : text + std::string(width - static_cast<std::size_t>(wide.size()), ' ');
}

std::string PortCheckText(const PortCheck& check) {
    // All three words are fetched whatever the outcome, because the column must be as wide as the
    // longest of them in the current language. In the untranslated texts that is "ПОМИЛКА" with 7
    // letters.
    const std::string passed = Sentence(QT_TRANSLATE_NOOP("de4", "гаразд")).Spoken();
    const std::string failed = Sentence(QT_TRANSLATE_NOOP("de4", "ПОМИЛКА")).Spoken();
    const std::string other = Sentence(QT_TRANSLATE_NOOP("de4", "н/з")).Spoken();
    const auto width = static_cast<std::size_t>(
        std::max({QString::fromStdString(passed).size(), QString::fromStdString(failed).size(),
                  QString::fromStdString(other).size()}));
    const std::string& word = check.outcome == CheckOutcome::Passed   ? passed
                              : check.outcome == CheckOutcome::Failed ? failed
                                                                      : other;
    std::string text = Padded(word, width) + "  " + Padded(CheckLabel(check.name).Spoken(), 13) +
                       "  " + check.finding.Spoken();
    // The remedy goes on a second, indented line, and only for a failure. The returned text has no
    // line break at its end.
    if (check.outcome == CheckOutcome::Failed && !check.remedy.empty()) {
        const std::string toDo = Sentence(QT_TRANSLATE_NOOP("de4", "зробіть:")).Spoken();
        text += "\n" + std::string(8, ' ') + Padded(toDo, 15) + check.remedy.Spoken();
    }
    return text;
}

// A short answer to who holds the device: the first process that has it open, or else a lock file
// with a living owner, or else an empty text. An empty text therefore means that nobody was found,
// not that the device is certain to be free.
std::string DeviceHolderText(const std::string& device, const SystemPaths& paths) {
    const DeviceUsers users = FindProcessesWithDevice(device, paths.proc);
    if (!users.processes.empty()) {
        const ProcessWithDevice& p = users.processes.front();
        return p.program + " (pid " + std::to_string(p.pid) + ")";
    }
    // This process's own lock (the window's open port) is no other holder.
    for (const DeviceLockFile& lock : FindDeviceLockFiles(device, paths.lockFolders, paths.proc)) {
        if (lock.ownerRuns && lock.pid != QCoreApplication::applicationPid()) {
            return Sentence(QT_TRANSLATE_NOOP("de4", "заблоковано файлом %1 (pid %2)"),
                            {lock.path, std::to_string(lock.pid)})
                .Spoken();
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
        // The patterns let through four hex digits at most, so the value fits into 16 bits. Fewer
        // digits are read as if zeros stood in front: "403" is 0x0403.
        return static_cast<std::uint16_t>(digits.toUInt(nullptr, 16));
    };
    std::vector<UsbId> ids;
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    for (const QString& line : all.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // A rule that is commented out is not in effect, so its ids must not be reported.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QRegularExpressionMatch vendor = kVendor.match(line);
        const QRegularExpressionMatch product = kProduct.match(line);
        if (vendor.hasMatch() && product.hasMatch()) {
            ids.push_back({hex(vendor.captured(1)), hex(product.captured(1))});
        }
        // One line can hold several PRODUCT values, so every match is taken, while the vendor and
        // product patterns give only their first match on a line.
        for (auto it = kProductEnv.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ids.push_back({hex(m.captured(1)), hex(m.captured(2))});
        }
    }
    return ids;
}

// Used by two checks: brltty's rules are searched for these ids, and on Windows they mark a failed
// device as a likely serial adapter. A new entry therefore widens both. The list is built on the
// first call and lives until the program ends, so the reference stays valid.
const std::vector<SerialChip>& CommonSerialChips() {
    static const std::vector<SerialChip> kChips = {
        {{0x1a86, 0x7523}, "CH340/CH341"}, {{0x1a86, 0x55d4}, "CH9102"},
        {{0x10c4, 0xea60}, "CP210x"},      {{0x0403, 0x6001}, "FT232R"},
        {{0x0403, 0x6015}, "FT230X"},      {{0x067b, 0x2303}, "PL2303"},
    };
    return kChips;
}

// Called after each successful read. It appends the bytes, notes the time of the first one and the
// time when the expected number was reached, and moves the caller's deadline, which is how the
// reading loop gets to end before its timeout.
void TakeEchoBytes(EchoRun& run, const std::uint8_t* bytes, std::size_t count, std::size_t expected,
                   std::chrono::steady_clock::time_point start,
                   std::chrono::steady_clock::time_point& deadline) {
    using namespace std::chrono;
    // How long to go on listening once the expected bytes are in, to catch extra ones.
    constexpr auto kQuiet = milliseconds(30);
    if (count == 0) {
        return;
    }
    const auto now = steady_clock::now();
    // The time is that of the whole read, so bytes that arrive together share it.
    const auto at = duration_cast<microseconds>(now - start);
    if (run.received.empty()) {
        run.firstByte = at;
    }
    run.received.insert(run.received.end(), bytes, bytes + count);
    // A negative expectedIn means not reached yet, so this runs once and later bytes do not push
    // the deadline further. If 16 bytes are complete 40 ms after the start and the limit is 536
    // ms, the deadline becomes 70 ms. std::min keeps the quiet time from reaching past the
    // caller's limit.
    if (run.expectedIn.count() < 0 && run.received.size() >= expected) {
        run.expectedIn = at;
        deadline = std::min(deadline, now + kQuiet);
    }
}

}  // namespace de4
