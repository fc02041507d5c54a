// A raw serial device: the one thing the port layer asks of the platform. SerialCommPort
// (SerialCommPort.h) builds the comm operations on it; platform/SerialDevices.h gives the
// real one.
//
// A SerialDevice is a handle on at most one open device at a time. Nothing here blocks but
// WaitForInput: reads take what has arrived, writes hand bytes to the driver and return.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace de4 {

enum class StopBits : std::uint8_t { One, OneAndHalf, Two };

struct LineSettings {
    std::uint32_t baud = 0;
    char parity = 'N';  // 'N', 'E', 'O', 'M' or 'S'
    std::uint8_t dataBits = 8;
    StopBits stopBits = StopBits::One;
    friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Line errors counted by the driver since the device was opened.
struct LineErrorCounts {
    std::uint32_t parity = 0;
    std::uint32_t framing = 0;
    std::uint32_t overrun = 0;        // the UART lost characters
    std::uint32_t bufferOverrun = 0;  // the driver's buffer overflowed
    friend bool operator==(const LineErrorCounts&, const LineErrorCounts&) = default;
};

// The reasons Open gives in its own words, after "Не вдалося відкрити порт com1
// (/dev/ttyS0): ". A device held by another program (or another window of this one):
// "порт зайнятий іншою програмою", followed by " (minicom, PID 1234)" when the holder
// can be seen. A lock file of a program that has ended and that this user may not remove
// (another user's): "порт заблоковано файлом іншого користувача /var/lock/LCK..ttyUSB0".
inline constexpr std::string_view kPortBusyReason = "порт зайнятий іншою програмою";
inline constexpr std::string_view kPortLockedReason = "порт заблоковано файлом іншого користувача";

class SerialDevice {
  public:
    virtual ~SerialDevice() = default;

    // Opens `path` for reading and writing, closing whatever was open first. Returns false
    // when it cannot; OpenError() and OpenAccessDenied() then say why. Does not wait for
    // the device; the line settings are the device's own until Apply().
    virtual bool Open(const std::string& path) = 0;

    // The reason for the last failed Open: as the system words it, or one of the reasons
    // above.
    virtual std::string OpenError() const = 0;

    // True when the last failed Open was refused for lack of access rights.
    virtual bool OpenAccessDenied() const = 0;

    // Closes the device. Does nothing when none is open. An implementation may keep a
    // healthy device open underneath and hand it back to the next Open of the same path,
    // so long as that Open behaves as a fresh one would after Clear.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;

    // Drops every byte received and not yet read, and every byte not yet sent.
    virtual void Clear() = 0;

    // Applies the settings, flow control off, each as far as the device accepts it.
    // Returns true when it took all of them. Does nothing and returns false when closed.
    virtual bool Apply(const LineSettings& settings) = 0;

    // The count of received bytes that Read would hand over now (0 when closed).
    virtual std::size_t BytesAvailable() = 0;

    // Moves up to `max` received bytes into `buffer`; returns how many.
    virtual std::size_t Read(std::uint8_t* buffer, std::size_t max) = 0;

    // Sleeps until bytes arrive that BytesAvailable has not yet counted, or `timeoutMs`
    // passes. Returns true when bytes came; false on time-out, and at once (false) when the
    // device is closed or has failed. Takes no processor time meanwhile.
    virtual bool WaitForInput(std::uint32_t timeoutMs) = 0;

    // Hands the bytes to the driver in order; returns false when it refused them.
    virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;

    // Sends one byte as soon as the line allows, ahead of bytes queued by Write where the
    // device can do so.
    virtual bool SendAhead(std::uint8_t byte) = 0;

    // True when the open device has gone: unplugged, hung up, or failing every operation.
    // A gone device stays gone until it is closed and opened again.
    virtual bool Gone() = 0;

    // Fills `counts` and returns true where the driver counts line errors; returns false
    // (and leaves `counts` alone) where it does not, as on a pty.
    virtual bool ReadLineErrors(LineErrorCounts& counts) = 0;
};

}  // namespace de4
