/*
 * Runs QEMU as a child process, hands the guest its job on the kernel command line and reads the
 * results back from the console log. Start spawns the process and then connects to the monitor's
 * Unix socket, which the calls that pull the adapter out and put it back depend on. Runs parses
 * the log afresh at each call, so it can be used while the job still works as well as after its
 * end. The process id and the monitor's descriptor are the shared state, with -1 for none; the id
 * is dropped as soon as the child is reaped. Start does not look for the image or its kernel
 * itself, so MissingForMachine belongs before it.
 */
#include "drivers/Machine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/Spawn.h"

namespace de4::drivers {
namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

constexpr const char* kQemu = "qemu-system-x86_64";
// The adapter, with a serial number of its own as a real one has (QEMU would make one of
// its place on the bus, which changes when it is put back into another socket).
constexpr const char* kAdapter = "id=u1,serial=DE4TEST01";

// A file that cannot be opened reads as an empty string, so a log QEMU has not created yet looks
// like an empty one.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The job is several lines of shell with spaces and quotes, which the kernel command line would
// split into separate words; in this form it travels as one.
std::string Base64(const std::string& text) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for texts shorter than two bytes.
    // Three bytes make four digits: "Man" is 0x4D616E, split into 19, 22, 5 and 46, which gives
    // "TWFu".
    for (; i + 2 < text.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                           (static_cast<unsigned char>(text[i + 1]) << 8) |
                           static_cast<unsigned char>(text[i + 2]);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += kDigits[(v >> 6) & 63];
        out += kDigits[v & 63];
    }
    // One or two bytes are left over. Missing bits count as zero and '=' fills the group to four:
    // "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (i < text.size()) {
        const bool two = i + 1 < text.size();
        const unsigned v = (static_cast<unsigned char>(text[i]) << 16) |
                           (two ? static_cast<unsigned char>(text[i + 1]) << 8 : 0u);
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += two ? kDigits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Looks for an executable in each folder of PATH. Empty entries are skipped, and an unset PATH
// finds nothing.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The file beside the image holds the kernel's path. Its line end must go, or it would become part
// of the file name given to QEMU.
std::string KernelOf(const std::string& image) {
    std::string kernel = ReadAll(image + ".kernel");
    while (!kernel.empty() && (kernel.back() == '\n' || kernel.back() == '\r')) {
        kernel.pop_back();
    }
    return kernel;
}

}  // namespace

// The UART is ttyS1 because the first serial port, ttyS0, is the guest's console.
const char* GuestPath(Device device) {
    return device == Device::Uart ? "/dev/ttyS1" : "/dev/ttyUSB0";
}

std::string MissingForMachine(const std::string& image) {
    if (!OnPath(kQemu)) {
        return std::string(kQemu) + " is not installed (Debian package qemu-system-x86)";
    }
    if (::access(image.c_str(), R_OK) != 0) {
        return "no test image " + image +
               " (tests/drivers/make-image builds it; it needs a kernel in /boot, busybox, "
               "cpio and udev)";
    }
    // A missing .kernel file gives an empty name here and is reported in the same way as an
    // unreadable kernel.
    const std::string kernel = KernelOf(image);
    if (kernel.empty() || ::access(kernel.c_str(), R_OK) != 0) {
        return "the image's kernel '" + kernel + "' cannot be read";
    }
    return {};
}

Machine::Machine(std::string dir, std::string image, Device station, std::string stationLink)
    : dir_(std::move(dir)),
      image_(std::move(image)),
      station_(station),
      link_(std::move(stationLink)) {}

Machine::~Machine() {
    if (monitor_ >= 0) {
        ::close(monitor_);
    }
    // The check matters beyond saving a call: kill with -1 would signal every process this user
    // may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool Machine::Start(const std::string& job, std::string& error) {
    // The station's device gets the station's pty; the other device exists but is wired
    // to nothing. The adapter is always on the USB bus, so that `ports` sees both kinds.
    const std::string toStation = "s1";
    const std::string toNothing = "s0";
    // With the UART as the station it gets s1 and the adapter s0; with the adapter as the station
    // it is the other way round.
    const std::string uart = station_ == Device::Uart ? toStation : toNothing;
    const std::string usb = station_ == Device::Usb ? toStation : toNothing;
    // KVM is not everywhere, and where it is a guest may hang on it: TCG always. The
    // memory holds the unpacked image (the window's is about 90 MB) beside its archive.
    // clang-format off
    std::vector<std::string> args = {
        kQemu, "-accel", "tcg", "-m", "512",
        "-nodefaults", "-display", "none", "-no-reboot",
        "-kernel", KernelOf(image_), "-initrd", image_,
        "-append", "console=ttyS0,115200 quiet panic=-1 de4job=" + Base64(job),
        "-chardev", "file,id=con,path=" + dir_ + "/console.log",
        "-chardev", "serial,id=" + toStation + ",path=" + link_,
        "-chardev", "null,id=" + toNothing,
        "-serial", "chardev:con",
        "-serial", "chardev:" + uart,
        "-device", "qemu-xhci,id=xhci",
        "-device", "usb-serial,chardev=" + usb + "," + kAdapter,
        "-monitor", "unix:" + dir_ + "/mon.sock,server=on,wait=off",
    };
    // clang-format on
    pid_ = test::Spawn(args,
                       {test::Stream::File("/dev/null"), test::Stream::File(dir_ + "/qemu.log"),
                        test::Stream::AsOutput()},
                       error, true);
    // Spawn has already put the reason into error.
    if (pid_ < 0) {
        return false;
    }
    // The monitor's socket is there once QEMU has set the machine up.
    const std::string socketPath = dir_ + "/mon.sock";
    const auto deadline = SteadyTime::now() + 20s;
    // Running is part of the condition so that a QEMU that exits at once, for instance over a
    // refused argument, ends the wait early instead of using up the 20 seconds.
    while (SteadyTime::now() < deadline && Running()) {
        // Each attempt takes a new socket, because the state of one whose connect failed is
        // unspecified.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure is zeroed and one byte less than its size is copied, so the path always
        // ends in a zero.
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            monitor_ = fd;
            std::string ignored;
            Monitor("", ignored);  // the banner and the first prompt
            return true;
        }
        ::close(fd);
        std::this_thread::sleep_for(20ms);
    }
    // QEMU's error stream goes into the same log as its output, so its own complaint becomes part
    // of the message. If the process is still alive here, the destructor ends it.
    error = "QEMU did not come up: " + QemuLog();
    return false;
}

bool Machine::Running() {
    if (pid_ <= 0) {
        return false;
    }
    // With WNOHANG the call returns 0 while the child lives and its id once it has ended. That
    // also reaps it, so the id must be forgotten: the system may give the number to another
    // process.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

// Also returns true at once when no process was ever started. Since Running is asked before the
// clock, a machine that has ended by the deadline is not counted as late.
bool Machine::WaitForEnd(std::chrono::milliseconds timeout) {
    const auto deadline = SteadyTime::now() + timeout;
    while (Running()) {
        if (SteadyTime::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            // The child was reaped just above, so neither the destructor nor Running may use its
            // id again.
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// An empty command sends nothing and just reads up to the next prompt, as Start does for the
// banner. The error is set on failure but not cleared on success, so callers that judge by it must
// pass in an empty string.
std::string Machine::Monitor(const std::string& command, std::string& error) {
    if (monitor_ < 0) {
        error = "the monitor is not connected";
        return {};
    }
    if (!command.empty()) {
        const std::string line = command + "\n";
        if (::write(monitor_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            error = "the monitor did not take '" + command + "': " + std::strerror(errno);
            return {};
        }
    }
    // The monitor echoes the command with line editing codes, answers, and prompts again.
    std::string answer;
    // One deadline covers the whole answer: each poll gets only the time that is left, so output
    // arriving in small pieces cannot stretch the wait.
    const auto deadline = SteadyTime::now() + 10s;
    while (answer.find("(qemu) ") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyTime::now());
        pollfd p{monitor_, POLLIN, 0};
        char buffer[512];
        // The remaining time is checked first because poll takes a negative timeout as waiting
        // without end.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            error = "the monitor did not answer '" + command + "'";
            return answer;
        }
        const ssize_t got = ::read(monitor_, buffer, sizeof buffer);
        if (got <= 0) {
            error = "the monitor closed";
            return answer;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    // What is cut off is the echoed command up to the first line end, then the prompt. A
    // device_del that succeeds arrives as its echo, a line end and "(qemu) ", which leaves an
    // empty answer.
    const std::size_t echoEnd = answer.find("\r\n");
    answer = echoEnd == std::string::npos ? std::string() : answer.substr(echoEnd + 2);
    answer.erase(answer.find("(qemu) "));
    return answer;
}

bool Machine::PullOutAdapter(std::string& error) {
    const std::string answer = Monitor("device_del u1", error);
    // The monitor says nothing when the command is accepted, so any text in the answer is its
    // refusal.
    if (error.empty() && !answer.empty()) {
        error = "device_del u1: " + answer;
    }
    return error.empty();
}

bool Machine::PutBackAdapter(std::string& error) {
    // The adapter leaves the bus a moment after device_del has returned; until then its
    // id is taken.
    const auto deadline = SteadyTime::now() + 10s;
    for (;;) {
        const std::string answer =
            Monitor(std::string("device_add usb-serial,chardev=s1,") + kAdapter, error);
        // Ends on a broken monitor connection, which is a failure, or on an empty answer, which is
        // success. Any other text is a refusal and leads to another try after 50 ms.
        if (!error.empty() || answer.empty()) {
            return error.empty();
        }
        // After ten seconds the monitor's last refusal becomes the error.
        if (SteadyTime::now() >= deadline) {
            error = "device_add: " + answer;
            return false;
        }
        std::this_thread::sleep_for(50ms);
    }
}

std::string Machine::Console() const {
    return ReadAll(dir_ + "/console.log");
}

std::string Machine::QemuLog() const {
    return ReadAll(dir_ + "/qemu.log");
}

// Turns the marked console lines into one record per command name. For example "@@ read rc 0 1520"
// sets the status of "read" to 0 and its time to 1520 ms; unmarked lines are passed over.
std::map<std::string, GuestRun> Machine::Runs() const {
    std::map<std::string, GuestRun> runs;
    std::istringstream console(Console());
    for (std::string line; std::getline(console, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The marker is looked for anywhere in the line, since other console output may stand
        // before it.
        const std::size_t at = line.find("@@ ");
        if (at == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(at + 3));
        std::string name;
        std::string what;
        fields >> name >> what;
        std::string rest;
        std::getline(fields, rest);
        // Only the one separating space goes; further spaces at the start belong to the reported
        // text.
        if (!rest.empty() && rest.front() == ' ') {
            rest.erase(0, 1);
        }
        // The first mention of a name creates its entry, whose status stays -1 until the "rc" line
        // arrives. A caller that polls during the job can tell by this whether the command has
        // ended.
        GuestRun& run = runs[name];
        if (what == "out") {
            run.out.push_back(rest);
        } else if (what == "err") {
            run.err.push_back(rest);
        } else if (what == "errlines") {
            run.errLines = std::atol(rest.c_str());
        } else if (what == "rc") {
            std::istringstream(rest) >> run.status >> run.ms;
        } else if (what == "file") {
            run.file = rest;
        }
    }
    return runs;
}

}  // namespace de4::drivers
