// An emulated PC (QEMU, TCG) whose serial devices are real Linux drivers: a 16550A UART
// (/dev/ttyS1, the 8250 driver) and an FTDI USB adapter (/dev/ttyUSB0, ftdi_sio behind an
// xHCI controller). The one given as `station` is bridged to a virtual station's pty on
// this machine, the other to nothing. The machine boots the test image, runs one job (a
// few lines of shell using the helpers of the image's init) and powers off; what the job
// reports comes back on the console as "@@ NAME WHAT TEXT" lines. The USB adapter can be
// pulled out and put back through QEMU's monitor while the job runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace de4::drivers {

enum class Device { Uart, Usb };

// The guest's name of the device.
const char* GuestPath(Device device);

// The stable name udev gives the adapter in the guest.
inline constexpr const char* kAdapterById =
    "/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_DE4TEST01-if00-port0";

// What the machine needs of this one: QEMU, the image and its kernel. Empty when all is
// there, otherwise why the machine cannot run.
std::string MissingForMachine(const std::string& image);

// One command the job ran (the `run` helper of the image's init).
struct GuestRun {
    std::vector<std::string> out;     // its standard output, line by line
    std::vector<std::string> err;     // the first lines of its standard error
    long errLines = 0;                // how many lines standard error had in all
    int status = -1;                  // its exit status; -1 when it never ended
    long ms = -1;                     // how long it took, on the guest's clock
    std::optional<std::string> file;  // `file NAME PATH`: the bytes in hex, or "none"
    std::vector<std::string> lines;   // `lines NAME PATH`: the file's lines
};

class Machine {
  public:
    // `dir` holds the console log, QEMU's log and the monitor's socket. `stationLink` is
    // the pty the `station` device is bridged to.
    Machine(std::string dir, std::string image, Device station, std::string stationLink);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Boots and starts `job`. False, with `error` saying why, when QEMU did not start.
    bool Start(const std::string& job, std::string& error);

    // Whether the machine still runs; once it has ended, reaps it.
    bool Running();

    // Waits until the machine has powered off, at most `timeout`; kills it then.
    bool WaitForEnd(std::chrono::milliseconds timeout);

    // Sends one command to QEMU's monitor and returns its answer ("" when it answered
    // nothing); `error` is set when the monitor could not be reached.
    std::string Monitor(const std::string& command, std::string& error);

    // The USB adapter out of its socket, and back in (the same adapter, the same link).
    bool PullOutAdapter(std::string& error);
    bool PutBackAdapter(std::string& error);

    // The console so far.
    std::string Console() const;
    std::string QemuLog() const;

    // What the job reported, by the names it gave its commands ("init" for the image's
    // own lines), from the console so far.
    std::map<std::string, GuestRun> Runs() const;

  private:
    std::string dir_;
    std::string image_;
    Device station_;
    std::string link_;
    pid_t pid_ = -1;
    int monitor_ = -1;
};

}  // namespace de4::drivers
