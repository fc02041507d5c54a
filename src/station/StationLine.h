// The line a virtual station is served on: a pty of its own (PtyLine) or a real serial
// port at the far end of a null-modem cable (PortLine).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "link/SerialDevice.h"

namespace de4 {

class StationLine {
  public:
    virtual ~StationLine() = default;

    // Brings the line up (again, after Close). On failure `error` says why.
    virtual bool Open(std::string& error) = 0;

    // Takes the line down: the other end sees it hang up.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;

    // What the other end opens: the pty's slave device, or the port's device.
    virtual std::string Device() const = 0;

    // A descriptor that polls readable when bytes have come, or -1 when the line cannot be
    // polled (then the server looks at it every few milliseconds).
    virtual int PollFd() const = 0;

    // Moves up to `max` received bytes into `buffer`; returns how many (0 when none).
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;

    // Hands the bytes to the line in order; returns how many it took.
    virtual std::size_t Write(const std::uint8_t* data, std::size_t count) = 0;

    // True when the line has gone from under the station (a port unplugged).
    virtual bool Gone() = 0;
};

// A pseudo-terminal in raw mode, with `linkPath` a symbolic link to its slave device.
// Open creates a fresh pty each time and points the link at it; Close removes the link,
// and so does destruction. A link path already taken by anything but a symbolic link is
// refused.
std::unique_ptr<StationLine> MakePtyLine(const std::string& linkPath);

// A serial port run at 4800 baud, even parity, 8 data bits, 1 stop bit, through `port`
// (MakeSerialDevice for a real one). Close and Open again is how a hang-up is played;
// the other end of a cable sees only that the station went quiet.
std::unique_ptr<StationLine> MakePortLine(const std::string& device,
                                          std::unique_ptr<SerialDevice> port);

}  // namespace de4
