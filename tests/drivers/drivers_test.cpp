// de4tool over real serial drivers: an emulated PC runs the tool against its 16550A UART
// (the 8250 driver) and its FTDI USB adapter (ftdi_sio), both bridged to a virtual station
// on a pty of this machine, and the adapter is pulled out and put back while the tool
// works. Each row boots the machine once, runs the row's commands in it and checks their
// exit status and messages, the file they wrote, the station's memory, and every byte the
// station heard. Rows run side by side, each with a station and a machine of its own; a
// row's failures name the row, and a table of the rows ends the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

#include "drivers/Machine.h"
#include "faults/StationRig.h"
#include "link/Link.h"
#include "support/TraceReplay.h"
#include "support/UserWords.h"

namespace de4::drivers {
namespace {

using namespace std::chrono_literals;
using faults::Hex;
using faults::TempDir;

const std::string kImage = DE4_DRIVERS_IMAGE;
// The window's machine: the tool's image, and the window's program with Qt Widgets and
// the offscreen platform.
const std::string kWindowImage = DE4_DRIVERS_WINDOW_IMAGE;
const std::string kWindowProgram = std::string(DE4_BIN_DIR) + "/drivers_window";
const std::string kOffscreenPlugin = DE4_QT_PLUGINS "/platforms/libqoffscreen.so";
const std::string kSampleSheet = std::string(DE4_SOURCE_DIR) + "/examples/sample.dat";

// A job's failed exchange ends with the link's give-up, about 3 s of polls on a PC; an
// emulated PC's polls cost more, and the machine is shared with the other rows.
constexpr long kGiveUpBoundMs = 8000;
// A whole machine: booting takes about 5 s, the longest job about 10 s more.
constexpr auto kMachineBound = 120s;

enum class Job {
    ProgramThenRead,     // program --verify, then read: both succeed
    BadChecksum,         // read from a station whose blocks have wrong checksums
    Silent,              // read from a station that answers nothing
    PulledOutInRead,     // the adapter pulled out in a read, put back, read again
    PulledOutInProgram,  // the adapter pulled out between block A and block B
    Ports,               // de4tool ports
    Window,              // the window's exchanges, the adapter pulled out in a read-out
    WindowIdle,          // the same, the adapter pulled out while the window is idle
    WindowIdleByName,    // the same, the window on /dev/ttyUSB0 rather than the stable name
};

bool IdleWindow(Job job) {
    return job == Job::WindowIdle || job == Job::WindowIdleByName;
}

bool InWindow(Job job) {
    return job == Job::Window || IdleWindow(job);
}

struct Row {
    const char* name;
    Device device;
    const char* delivery;              // of the station
    std::vector<std::string> station;  // more options of `de4tool simulate`
    Job job;
    bool needsPauseA = false;  // the row uses `simulate --pause-a`
};

// clang-format off
const std::vector<Row> kRows = {
    {"uart-burst",            Device::Uart, "burst", {}, Job::ProgramThenRead},
    {"uart-bytes",            Device::Uart, "bytes", {}, Job::ProgramThenRead},
    {"usb-burst",             Device::Usb,  "burst", {}, Job::ProgramThenRead},
    {"usb-bytes",             Device::Usb,  "bytes", {}, Job::ProgramThenRead},
    // Block A right behind the echo of 0x60, with no pause between them.
    {"uart-burst-pause-a-0",  Device::Uart, "burst", {"--pause-a", "0"}, Job::ProgramThenRead, true},
    {"uart-bytes-pause-a-0",  Device::Uart, "bytes", {"--pause-a", "0"}, Job::ProgramThenRead, true},
    {"usb-burst-pause-a-0",   Device::Usb,  "burst", {"--pause-a", "0"}, Job::ProgramThenRead, true},
    {"usb-bytes-pause-a-0",   Device::Usb,  "bytes", {"--pause-a", "0"}, Job::ProgramThenRead, true},
    {"usb-bad-checksum",      Device::Usb,  "burst", {"--fault", "bad-checksum"}, Job::BadChecksum},
    {"usb-silent",            Device::Usb,  "burst", {"--fault", "silent"}, Job::Silent},
    {"usb-pulled-out-in-read",    Device::Usb, "bytes", {}, Job::PulledOutInRead},
    {"usb-pulled-out-in-program", Device::Usb, "burst", {}, Job::PulledOutInProgram},
    {"ports",                 Device::Usb,  "burst", {}, Job::Ports},
    {"window-usb-bytes",      Device::Usb,  "bytes", {}, Job::Window},
    {"window-usb-idle-by-id", Device::Usb,  "burst", {}, Job::WindowIdle},
    {"window-usb-idle-by-name", Device::Usb, "burst", {}, Job::WindowIdleByName},
};
// clang-format on

const char* DeviceName(Device device) {
    return device == Device::Uart ? "16550A" : "FTDI USB";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What a shell command prints on standard output, and how it ended.
std::string Output(const std::string& command, int* status = nullptr) {
    std::string out;
    int ended = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, got);
        }
        ended = ::pclose(pipe);
    }
    if (status != nullptr) {
        *status = ended;
    }
    return out;
}

bool StationHasPauseA() {
    static const bool has =
        Output(faults::kTool + " simulate --help 2>/dev/null").find("--pause-a") !=
        std::string::npos;
    return has;
}

// Every byte the station heard, in order, from its trace ("   12.345 ms in  2A").
std::vector<std::uint8_t> Heard(const std::string& log) {
    static const std::regex kIn(R"( ms in  ([0-9A-F]{2})$)");
    std::vector<std::uint8_t> bytes;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, kIn)) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(m[1].str(), nullptr, 16)));
        }
    }
    return bytes;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream s;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        s << (i ? " " : "") << std::uppercase << std::hex << std::setw(2) << std::setfill('0')
          << static_cast<unsigned>(bytes[i]);
    }
    return s.str();
}

// "04 0a ..." as the guest's `file` helper reports a file.
// Anything else ("none", a line a kernel message broke into) ends the bytes there.
std::vector<std::uint8_t> FromHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    for (std::string b; in >> b;) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(b.c_str(), &end, 16);
        if (b.size() != 2 || end != b.c_str() + b.size() || value > 0xFF) {
            break;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

std::vector<std::uint8_t> Bytes(const TParamImage& image) {
    return {image.bytes.begin(), image.bytes.end()};
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// What the station hears from a programming of `image` and from a read-out.
std::vector<std::uint8_t> ProgrammingHeard(const TParamImage& image) {
    return Concat({{CmdAttention, CmdWriteImage}, Bytes(image)});
}
const std::vector<std::uint8_t> kReadHeard = {CmdAttention, CmdReadBlockA, CmdReadBlockB};

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += "\n      | " + l;
    }
    return all.empty() ? " (nothing)" : all;
}

// Programming first reads the station and keeps what it held in the backups folder
// below the journal, in the guest's home.
const std::string kBackups = "/tmp/home/.local/share/de4prog/backups/";
const std::string kFileBackup =
    "file backup \"$(ls " + kBackups + "*.dat 2>/dev/null | head -n 1)\"\n";
const std::string kFileJournal = "file journal /tmp/home/.local/share/de4prog/journal.jsonl\n";

// The guest's commands of a job, and what each row's machine is told to do meanwhile.
std::string Script(const Row& row) {
    const std::string port = std::string(" --port ") + GuestPath(row.device);
    const std::string wait = std::string("await ") + GuestPath(row.device) + " PRESENT 20\n";
    switch (row.job) {
        case Job::ProgramThenRead:
            return wait + "run program de4tool program /data/sample.dat" + port +
                   " --verify --trace --trace-file /tmp/program.jsonl\n" + kFileBackup +
                   "run read de4tool read" + port +
                   " -o /tmp/read.dat --trace --trace-file /tmp/read.jsonl\n"
                   "file read /tmp/read.dat\n"
                   "lines program-trace /tmp/program.jsonl\n"
                   "lines read-trace /tmp/read.jsonl\n" +
                   kFileJournal;
        case Job::BadChecksum:
        case Job::Silent:
            return wait + "run read de4tool read" + port +
                   " -o /tmp/read.dat --trace-file /tmp/read.jsonl\n"
                   "file read /tmp/read.dat\n"
                   "lines read-trace /tmp/read.jsonl\n";
        case Job::PulledOutInRead:
            // No trace in the first read: its give-up is timed, and a trace of a wait on a
            // device that has gone, which tries to open it at every poll, slows each poll
            // down in the emulated machine.
            return wait + "run read de4tool read" + port +
                   " -o /tmp/read.dat\n"
                   "file read /tmp/read.dat\n" +
                   wait + "run again de4tool read" + port +
                   " -o /tmp/again.dat --trace\n"
                   "file again /tmp/again.dat\n";
        case Job::PulledOutInProgram:
            return wait + "run program de4tool program /data/sample.dat" + port + "\n" +
                   kFileBackup;
        case Job::Ports:
            return wait +
                   "run ports de4tool ports\n"
                   "run doctor-uart de4tool doctor --port /dev/ttyS1\n"
                   "run doctor-usb de4tool doctor --port /dev/ttyUSB0 --station\n";
        case Job::Window:
            return wait +
                   "export QT_QPA_PLATFORM=offscreen\n"
                   "run window drivers_window" +
                   std::string(" ") + GuestPath(row.device) + " /data/sample.dat\n";
        case Job::WindowIdle:
        case Job::WindowIdleByName: {
            // By the stable name, which follows the adapter whatever its device; by the
            // device's name, which the adapter put back gets again only once no descriptor
            // of the old device stays open.
            const std::string path =
                row.job == Job::WindowIdle ? kAdapterById : GuestPath(row.device);
            return "await " + path + " PRESENT 20\n" +
                   "export QT_QPA_PLATFORM=offscreen\n"
                   "run window drivers_window " +
                   path + " /data/sample.dat idle\n";
        }
    }
    return {};
}

struct Result {
    std::vector<std::string> problems;
    std::string skipped;  // why the row did not run
    std::chrono::milliseconds took{};
};

class RowRun {
  public:
    RowRun(const Row& row, int index) : row_(row), index_(index) {}

    Result Run() {
        Result result;
        const auto start = std::chrono::steady_clock::now();
        Go();
        result.took = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        result.problems = std::move(problems_);
        if (!result.problems.empty() && !details_.empty()) {
            result.problems.push_back(details_);
        }
        return result;
    }

  private:
    void Problem(const std::string& text) { problems_.push_back(text); }

    void Go() {
        if (!dir_.Ready()) {
            return Problem("no temporary folder");
        }
        memory_ = dir_.Path() + "/memory.dat";
        // The window's program compares its first read-out with the sample it was given.
        if (InWindow(row_.job)) {
            initial_ = sample_;
        }
        if (!faults::WriteMemory(memory_, initial_)) {
            return Problem("cannot write " + memory_);
        }
        initialFile_ = ReadFile(memory_);
        std::vector<std::string> options = {"--delivery", row_.delivery, "--memory",
                                            memory_,      "--trace",     "--trace-secrets"};
        options.insert(options.end(), row_.station.begin(), row_.station.end());
        const std::string link = faults::StationLinkPath(dir_, index_);
        std::string error;
        if (!station_.Start(faults::kTool, link, options, dir_.Path() + "/station.log", error)) {
            return Problem(error);
        }
        Machine machine(dir_.Path(), InWindow(row_.job) ? kWindowImage : kImage, row_.device, link);
        if (!machine.Start(Script(row_), error)) {
            return Problem(error);
        }
        Drive(machine);
        if (!machine.WaitForEnd(kMachineBound)) {
            Problem("the machine did not power off within " +
                    std::to_string(kMachineBound.count()) + " s");
        }
        runs_ = machine.Runs();
        details_ = "    console (the @@ lines are the job's):\n" + Tail(machine.Console(), 60) +
                   "    station trace:\n" + station_.LogTail(30);
        Check();
    }

    static std::string Tail(const std::string& text, std::size_t lines) {
        std::size_t start = text.size();
        for (std::size_t n = 0; start > 0 && n <= lines;) {
            if (text[--start] == '\n') {
                ++n;
            }
        }
        std::string tail;
        std::istringstream in(text.substr(start));
        for (std::string line; std::getline(in, line);) {
            tail += "      " + line + "\n";
        }
        return tail;
    }

    // While the job runs: pull the adapter out and put it back where the row says.
    void Drive(Machine& machine) {
        // In a read: as soon as the station has heard 0x2A, while its echo travels back
        // and the tool pauses before 0x60. In a programming: once block A is in, in the
        // tool's 500 ms pause before block B. The window's last read-out comes after the
        // first read-out and the programming (the backup's read, the write, the read-back).
        std::size_t pullAfter = 0;
        switch (row_.job) {
            case Job::PulledOutInRead:
                pullAfter = 1;
                break;
            case Job::PulledOutInProgram:
                pullAfter = kReadHeard.size() + 2 + kBlockASize;  // the backup's read first
                break;
            case Job::Window:
                pullAfter = 3 * kReadHeard.size() + 2 + kImageSize + 1;
                break;
            case Job::WindowIdle:
            case Job::WindowIdleByName:
                break;  // when the window says it is idle
            default:
                return;
        }
        bool pulled = false;
        bool putBack = row_.job == Job::PulledOutInProgram;
        auto pulledAt = std::chrono::steady_clock::now();
        const auto deadline = std::chrono::steady_clock::now() + kMachineBound;
        while (machine.Running() && std::chrono::steady_clock::now() < deadline) {
            std::string error;
            const bool pullNow = IdleWindow(row_.job)
                                     ? machine.Console().find("@@ window idle") != std::string::npos
                                     : Heard(station_.Log()).size() >= pullAfter;
            if (!pulled && pullNow) {
                pulled = true;
                pulledAt = std::chrono::steady_clock::now();
                if (!machine.PullOutAdapter(error)) {
                    return Problem("pulling the adapter out: " + error);
                }
                // The row's outcome holds only if the adapter was out before the tool's
                // next byte: a machine too slow for that says so instead of a wrong message.
                const std::size_t heard = Heard(station_.Log()).size();
                if (pullAfter > 0 && heard > pullAfter) {
                    Problem("the adapter went out late: the station had heard " +
                            std::to_string(heard) + " bytes by then, not " +
                            std::to_string(pullAfter));
                }
            }
            // The tool's read is over, or the window's read-out has waited a second.
            const bool putBackNow = InWindow(row_.job)
                                        ? std::chrono::steady_clock::now() - pulledAt >= 1s
                                        : machine.Runs()["read"].status >= 0;
            if (pulled && !putBack && putBackNow) {
                putBack = true;
                if (!machine.PutBackAdapter(error)) {
                    return Problem("putting the adapter back: " + error);
                }
            }
            if (pulled && putBack) {
                return;
            }
            std::this_thread::sleep_for(2ms);
        }
        if (!pulled) {
            Problem("the station never heard what the adapter was to be pulled out after");
        }
    }

    // The command `name` ran, ended with `status` and printed exactly `out`.
    const GuestRun* ExpectRun(const std::string& name, int status,
                              const std::vector<std::string>& out) {
        const auto it = runs_.find(name);
        if (it == runs_.end() || it->second.status < 0) {
            Problem("'" + name + "' did not run to its end in the machine");
            return nullptr;
        }
        const GuestRun& run = it->second;
        if (run.status != status) {
            Problem("'" + name + "' ended with status " + std::to_string(run.status) + ", not " +
                    std::to_string(status) + "; it printed:" + Lines(run.out) +
                    "\n    and on standard error:" + Lines(run.err));
        }
        if (run.out != out) {
            Problem("'" + name + "' printed:" + Lines(run.out) +
                    "\n    where it should print:" + Lines(out));
        }
        return &run;
    }

    void ExpectNoFile(const std::string& name) {
        const GuestRun& run = runs_[name];
        if (run.file != "none") {
            Problem("'" + name + "' failed but left a file: " + run.file.value_or("(unknown)"));
        }
    }

    // The guest's file `name` holds `bytes`.
    void ExpectFile(const std::string& name, const std::string& bytes, const char* what) {
        const std::vector<std::uint8_t> wanted(bytes.begin(), bytes.end());
        const GuestRun& run = runs_[name];
        if (!run.file || FromHex(*run.file) != wanted) {
            Problem("the file '" + name + "' holds " + run.file.value_or("nothing") +
                    "\n    where " + what + " is " + HexBytes(wanted));
        }
    }

    // Every line of the journal names the adapter by the serial number udev knows it by
    // (the one the machine gives its USB adapter); a UART has none.
    void ExpectJournalSerial(std::size_t lines) {
        const GuestRun& run = runs_["journal"];
        const std::vector<std::uint8_t> bytes = FromHex(run.file.value_or(""));
        std::istringstream journal(std::string(bytes.begin(), bytes.end()));
        const std::string serial = row_.device == Device::Usb ? "\"serial\":\"DE4TEST01\"" : "";
        std::size_t count = 0;
        for (std::string line; std::getline(journal, line); ++count) {
            const bool named = line.find("\"serial\":") != std::string::npos;
            if (serial.empty() ? named : line.find(serial) == std::string::npos) {
                Problem("the journal's line " + std::to_string(count + 1) + " should " +
                        (serial.empty() ? "name no serial number" : "hold " + serial) + ": " +
                        line);
            }
        }
        if (count != lines) {
            Problem("the journal holds " + std::to_string(count) + " lines, not " +
                    std::to_string(lines));
        }
    }

    // The line that names the backup `name` made, as it should read (the file's name
    // carries the time).
    std::string KeptLine(const std::string& name) {
        // In the guest's Ukrainian (it carries no catalogue).
        const std::string head = "Те, що містила радіостанція, збережено в " + kBackups;
        for (const std::string& line : runs_[name].out) {
            if (line.rfind(head, 0) == 0 && line.size() > head.size()) {
                return line;
            }
        }
        return head + "...";
    }

    void ExpectGaveUpInTime(const std::string& name) {
        const GuestRun& run = runs_[name];
        if (run.ms > kGiveUpBoundMs) {
            Problem("'" + name + "' took " + std::to_string(run.ms) + " ms to give up (bound " +
                    std::to_string(kGiveUpBoundMs) + " ms)");
        }
    }

    // The line as the real driver took it: 4800 baud, even parity, 8 data bits, 1 stop
    // bit applied without a refusal, at every open.
    void ExpectLineApplied(const std::string& name) {
        const GuestRun& run = runs_[name];
        int applied = 0;
        for (const std::string& line : run.err) {
            if (line.find("-- line") != std::string::npos) {
                if (line.find("4800,E,8,1 applied") == std::string::npos) {
                    Problem("'" + name + "': the driver did not take the line settings: " + line);
                }
                ++applied;
            }
        }
        if (applied == 0) {
            Problem("'" + name + "': the trace shows no line settings applied");
        }
    }

    void ExpectHeard(const std::vector<std::uint8_t>& wanted) {
        const std::vector<std::uint8_t> heard = Heard(station_.Log());
        if (heard != wanted) {
            Problem("the station heard " + HexBytes(heard) + "\n    where it should hear " +
                    HexBytes(wanted));
        }
    }

    void ExpectMemory(const TParamImage& wanted, const char* why) {
        const TParamImage held = faults::AwaitMemory(memory_, wanted);
        if (held != wanted) {
            Problem(std::string("the station's memory holds ") + Hex(held) + "\n    where " + why +
                    " " + Hex(wanted));
        }
    }

    // The wire trace the guest's command `name` recorded (--trace-file) replays to de4tool
    // here as it went there. With DE4_DRIVERS_TRACES set, it is kept in that folder as
    // ROW-NAME.jsonl.
    void ExpectTraceReplays(const std::string& name) {
        const std::vector<std::string>& lines = runs_[name + "-trace"].lines;
        if (lines.empty()) {
            return Problem("'" + name + "' left no trace");
        }
        const std::string path = dir_.Path() + "/" + name + ".jsonl";
        {
            std::ofstream out(path);
            for (const std::string& line : lines) {
                out << line << '\n';
            }
        }
        if (const char* keep = std::getenv("DE4_DRIVERS_TRACES"); keep != nullptr && *keep) {
            std::filesystem::copy_file(path,
                                       std::string(keep) + "/" + row_.name + "-" + name + ".jsonl",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        const std::string replayDir = dir_.Path() + "/replay-" + name;
        std::filesystem::create_directory(replayDir);
        for (const std::string& p : test::ReplayToTool(faults::kTool, QString::fromStdString(path),
                                                       QString::fromStdString(replayDir))) {
            Problem("the trace of '" + name + "' replayed here: " + p);
        }
    }

    void Check() {
        const std::string done(test::kProgrammingDone);
        const std::string readDone(test::kReadDone);
        switch (row_.job) {
            case Job::ProgramThenRead:
                // The backup's read, the programming, the verifying read.
                ExpectRun("program", 0,
                          {readDone, done, readDone, KeptLine("program"),
                           "Перевірено: радіостанція містить надісланий образ."});
                ExpectLineApplied("program");
                ExpectFile("backup", initialFile_, "the station's memory before programming");
                ExpectRun("read", 0, {readDone});
                ExpectLineApplied("read");
                ExpectFile("read", ReadFile(memory_), "the station's memory file");
                ExpectMemory(sample_, "programming put");
                ExpectHeard(
                    Concat({kReadHeard, ProgrammingHeard(sample_), kReadHeard, kReadHeard}));
                ExpectTraceReplays("program");
                ExpectTraceReplays("read");
                ExpectJournalSerial(4);  // the backup's read, the programming, verify, read
                break;
            case Job::BadChecksum:
                ExpectRun("read", test::kExitBadChecksum, {std::string(test::kBadChecksum)});
                ExpectNoFile("read");
                ExpectMemory(initial_, "it should still hold");
                ExpectHeard(kReadHeard);
                ExpectTraceReplays("read");
                break;
            case Job::Silent:
                ExpectRun("read", test::kExitNoEcho, {std::string(test::kStationUnavailable)});
                ExpectNoFile("read");
                ExpectGaveUpInTime("read");
                ExpectHeard({CmdAttention});
                ExpectTraceReplays("read");
                break;
            case Job::PulledOutInRead:
                // The echo of 0x2A may be lost with the adapter or reach the tool just
                // before; either way 0x60 finds no device, and the wait gives up.
                ExpectRun("read", test::kExitNoEcho, {std::string(test::kStationUnavailable)});
                ExpectNoFile("read");
                ExpectGaveUpInTime("read");
                ExpectRun("again", 0, {readDone});
                ExpectLineApplied("again");
                ExpectFile("again", ReadFile(memory_), "the station's memory file");
                ExpectHeard(Concat({{CmdAttention}, kReadHeard}));
                break;
            case Job::PulledOutInProgram: {
                // Block B goes to a device that has gone: the station never has the whole
                // image, and the tool must not say that programming was done.
                const GuestRun* run = ExpectRun(
                    "program", test::kExitBytesRefused,
                    {readDone, std::string(test::kStationUnavailable), KeptLine("program")});
                if (run && std::find(run->out.begin(), run->out.end(), done) != run->out.end()) {
                    Problem("'program' said \"" + done + "\" though block B never left");
                }
                ExpectFile("backup", initialFile_, "the station's memory before programming");
                ExpectMemory(initial_, "it should still hold");
                const std::vector<std::uint8_t> partial = ProgrammingHeard(sample_);
                ExpectHeard(
                    Concat({kReadHeard, {partial.begin(), partial.begin() + 2 + kBlockASize}}));
                break;
            }
            case Job::Window:
            case Job::WindowIdle:
            case Job::WindowIdleByName:
                CheckWindow();
                break;
            case Job::Ports:
                CheckPorts();
                break;
        }
    }

    // The window's run in the guest: its boxes, the sheets it showed, what it sent.
    void CheckWindow() {
        const std::string done(test::kProgrammingDone);
        const std::string readDone(test::kReadDone);
        const GuestRun& run = runs_["window"];
        const auto sentLine =
            std::find_if(run.out.begin(), run.out.end(),
                         [](const std::string& l) { return l.rfind("programmed: ", 0) == 0; });
        if (sentLine == run.out.end()) {
            ExpectRun("window", 0, {});
            return;
        }
        TParamImage sent;
        const std::vector<std::uint8_t> sentBytes = FromHex(sentLine->substr(12));
        std::copy_n(sentBytes.begin(), std::min(sentBytes.size(), sent.bytes.size()),
                    sent.bytes.begin());
        std::vector<std::string> lines = {"com1: (no box)", "read: " + readDone,
                                          "read sheet: the station's memory", "program: " + done,
                                          *sentLine};
        if (row_.job == Job::Window) {
            lines.push_back("pulled: " + std::string(test::kStationUnavailable));
            lines.push_back("pulled sheet: unchanged");
        } else {
            lines.push_back("replugged: gone, then back");
        }
        lines.push_back("again: " + readDone);
        lines.push_back("again sheet: the sheet programmed");
        ExpectRun("window", 0, lines);
        ExpectMemory(sent, "the window's programming put");
        // The read-out; the programming with its backup's read and its read-back; the
        // read-out the adapter was pulled out in, or none; the last read-out.
        const std::vector<std::uint8_t> programming =
            Concat({kReadHeard, ProgrammingHeard(sent), kReadHeard});
        ExpectHeard(row_.job == Job::Window
                        ? Concat({kReadHeard, programming, {CmdAttention}, kReadHeard})
                        : Concat({kReadHeard, programming, kReadHeard}));
    }

    // The port list and the doctor's checks in the guest, over real drivers.
    void CheckPorts() {
        const auto it = runs_.find("ports");
        if (it == runs_.end() || it->second.status != 0) {
            Problem("'ports' did not succeed");
            return;
        }
        const std::string out = [&] {
            std::string all;
            for (const std::string& l : it->second.out) {
                all += l + "\n";
            }
            return all;
        }();
        // The adapter with the description, USB ids and maker udev gives it, and
        // its stable name; the UART by its device.
        static const std::regex kAdapter(
            R"(\n  /dev/ttyUSB0 +QEMU USB SERIAL +QEMU +серійний номер \S+ +USB 0403:6001 +/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_\S+-if00-port0\n)");
        // In the guest's Ukrainian (it carries no catalogue).
        static const std::regex kUart(R"(\n  /dev/ttyS1 +\(без опису\)\n)");
        if (!std::regex_search(out, kAdapter)) {
            Problem("'ports' does not list /dev/ttyUSB0 with its description:" +
                    Lines(it->second.out));
        }
        if (!std::regex_search(out, kUart)) {
            Problem("'ports' does not list /dev/ttyS1:" + Lines(it->second.out));
        }
        // Real drivers take the station's line and read it back; the station on the
        // adapter echoes the attention command.
        for (const char* run : {"doctor-uart", "doctor-usb"}) {
            const auto doctor = runs_.find(run);
            if (doctor == runs_.end() || doctor->second.status != 0) {
                Problem(std::string("'") + run + "' did not pass");
                continue;
            }
            const auto& lines = doctor->second.out;
            const auto has = [&](const std::string& start) {
                return std::any_of(lines.begin(), lines.end(),
                                   [&](const std::string& l) { return l.rfind(start, 0) == 0; });
            };
            // The guest's de4tool speaks Ukrainian, its texts' own: it carries no catalogue.
            if (!has("гаразд   лінія          драйвер задав 4800 бод, перевірка на парність, 8 "
                     "біт даних, 1 стоповий біт і читає їх назад")) {
                Problem(std::string("'") + run + "' has no passed line check:" + Lines(lines));
            }
            if (std::string(run) == "doctor-usb" &&
                !has("гаразд   радіостанція   надіслано 0x2A, радіостанція повторила його за ")) {
                Problem("'doctor-usb' has no echo of the station:" + Lines(lines));
            }
        }
        ExpectHeard({CmdAttention});
    }

    const Row& row_;
    int index_;
    TempDir dir_;
    std::string memory_;
    std::string initialFile_;  // the memory file as the row started
    TParamImage initial_ = faults::SheetImage(3);
    const TParamImage sample_ = [] {
        TParamImage image;
        const std::string file = ReadFile(kSampleSheet);
        std::copy_n(file.begin(), std::min(file.size(), image.bytes.size()), image.bytes.begin());
        return image;
    }();
    test::StationProcess station_;
    std::map<std::string, GuestRun> runs_;
    std::vector<std::string> problems_;
    std::string details_;
};

// The rows to run: all, or those whose names contain one of the comma-separated words
// of DE4_DRIVERS_ROWS.
bool Selected(const Row& row) {
    const char* wanted = std::getenv("DE4_DRIVERS_ROWS");
    if (wanted == nullptr || *wanted == '\0') {
        return true;
    }
    std::istringstream words(wanted);
    for (std::string word; std::getline(words, word, ',');) {
        if (!word.empty() && std::string(row.name).find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

int RowsAtOnce() {
    if (const char* n = std::getenv("DE4_DRIVERS_AT_ONCE"); n && std::atoi(n) > 0) {
        return std::atoi(n);
    }
    return DE4_DRIVERS_AT_ONCE;
}

TEST(Drivers, ToolOverA16550AndAnFtdiAdapterPulledOutAndPutBack) {
    // The image: built once per run, and again only when an input has changed.
    const std::string make = std::string(DE4_SOURCE_DIR) + "/tests/drivers/make-image '";
    const std::string tool = "' --data '" + kSampleSheet + "' '" + faults::kTool + "'";
    for (const std::string& command :
         {make + kImage + tool, make + kWindowImage + tool + " --tree '" + kOffscreenPlugin +
                                    "' '" + kWindowProgram + "'"}) {
        int status = 0;
        const std::string made = Output(command + " 2>&1", &status);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
            GTEST_SKIP() << "no test machine here: " << made;
        }
        ASSERT_EQ(status, 0) << "make-image failed: " << made;
    }
    if (const std::string missing = MissingForMachine(kImage); !missing.empty()) {
        GTEST_SKIP() << "no test machine here: " << missing;
    }

    std::vector<const Row*> rows;
    for (const Row& row : kRows) {
        if (Selected(row)) {
            rows.push_back(&row);
        }
    }
    std::vector<Result> results(rows.size());
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        for (std::size_t i; (i = next++) < rows.size();) {
            if (rows[i]->needsPauseA && !StationHasPauseA()) {
                results[i].skipped = "`de4tool simulate --help` does not list --pause-a";
                continue;
            }
            results[i] = RowRun(*rows[i], static_cast<int>(i)).Run();
        }
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    const int atOnce = std::min<int>(RowsAtOnce(), static_cast<int>(rows.size()));
    for (int w = 0; w < atOnce; ++w) {
        workers.emplace_back(worker);
    }
    for (std::thread& t : workers) {
        t.join();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);

    std::ostringstream table;
    table << std::left << std::setw(28) << "row" << std::setw(10) << "device" << std::setw(10)
          << "delivery" << std::setw(9) << "result"
          << "time\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Result& r = results[i];
        const std::string result = !r.skipped.empty()   ? "skipped"
                                   : r.problems.empty() ? "passed"
                                                        : "FAILED";
        char time[16];
        std::snprintf(time, sizeof time, "%.1f s", static_cast<double>(r.took.count()) / 1000);
        table << std::setw(28) << rows[i]->name << std::setw(10) << DeviceName(rows[i]->device)
              << std::setw(10) << rows[i]->delivery << std::setw(9) << result
              << (r.skipped.empty() ? time : r.skipped) << '\n';
        for (const std::string& p : r.problems) {
            ADD_FAILURE() << rows[i]->name << ": " << p;
        }
    }
    char total[64];
    std::snprintf(total, sizeof total, "%.1f s for %zu rows, %d at once",
                  static_cast<double>(took.count()) / 1000, rows.size(), atOnce);
    std::cout << "\n" << table.str() << total << "\n" << std::flush;
}

}  // namespace
}  // namespace de4::drivers
