// The serial operations the link logic is written against, in the shape of the classic
// comm API (OpenComm, BuildCommDCB, SetCommState, GetCommError, ReadComm, WriteComm,
// TransmitCommChar, CloseComm, GetTickCount).
//
// The logic tests no result but that of GetCommError, so every operation here must be
// safe to call in any state: with an identifier that failed to open, after the device
// has gone, twice in a row. None of them throws, and none but WaitForInput blocks for
// longer than it takes to hand bytes to the driver.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/SerialDevice.h"

namespace de4 {

// Line settings built from a mode text such as "com1: 4800,E,8,1".
struct TDCB {
    std::string Port;            // the name before the colon, as written ("com1")
    std::uint32_t BaudRate = 0;  // bits per second
    char Parity = 'N';           // 'N', 'E', 'O', 'M' or 'S'
    std::uint8_t ByteSize = 8;   // data bits, 5..8
    StopBits StopBitCount = StopBits::One;

    LineSettings Line() const { return {BaudRate, Parity, ByteSize, StopBitCount}; }
    friend bool operator==(const TDCB&, const TDCB&) = default;
};

// What GetCommError reports besides its error flags.
struct TComStat {
    std::uint8_t Status;     // always 0 here: no hold states are reported
    std::uint16_t cbInQue;   // received bytes waiting (see GetCommError for when)
    std::uint16_t cbOutQue;  // bytes still waiting to be sent; 0 when unknown
};

// Results of OpenComm below 0.
inline constexpr std::int16_t kIeBadId = -1;      // no such port
inline constexpr std::int16_t kIeOpen = -2;       // a port is already open on this object
inline constexpr std::int16_t kIeNOpen = -3;      // the identifier names no open port
inline constexpr std::int16_t kIeDefault = -5;    // a line setting was refused
inline constexpr std::int16_t kIeHardware = -10;  // the device could not be opened

// Error flags of GetCommError (several may be set at once).
inline constexpr int kCeRxOver = 0x0001;    // the receive queue overflowed
inline constexpr int kCeOverrun = 0x0002;   // the UART lost a character (overrun)
inline constexpr int kCeRxParity = 0x0004;  // a parity error was received
inline constexpr int kCeFrame = 0x0008;     // a framing error was received
inline constexpr int kCeIoe = 0x0400;       // the device has gone (unplugged, hung up)
inline constexpr int kCeMode = 0x8000;      // the identifier names no open port

// Parses a mode text "NAME: BAUD[,PARITY[,DATA[,STOP]]]" into `dcb`.
//
// NAME is anything up to the colon, blanks trimmed, not empty. BAUD is a positive decimal
// number; the classic two-digit abbreviations 11, 15, 30, 60, 12, 24, 48, 96 and 19 stand
// for 110 ... 19200. PARITY is one of n, e, o, m, s in either case. DATA is 5 to 8, STOP is
// 1, 1.5 or 2. Blanks around fields are allowed. Fields left out at the end take the
// classic defaults: even parity, 7 data bits, 1 stop bit (2 at 110 baud).
//
// Returns 0 and fills `dcb` on success. Returns -1 on a malformed text and leaves `dcb`
// untouched.
int BuildCommDCB(std::string_view definition, TDCB& dcb);

class CommPort {
  public:
    virtual ~CommPort() = default;

    // Opens the port `name` ("com1", "com2", or anything the name map knows; a name the
    // map does not know is taken as a device path).
    //
    // Returns a non-negative identifier on success, a negative kIe* value on failure; then
    // LastOpenError() gives the system's reason. The port comes up with both queues
    // empty: bytes that arrived before the call are gone. A port reopened by name gets
    // the line settings that were last applied to it. The queue sizes are advisory.
    // Never blocks waiting for the device.
    virtual std::int16_t OpenComm(std::string_view name, std::uint16_t receiveQueue,
                                  std::uint16_t transmitQueue) = 0;

    // Applies the settings to the port that `dcb.Port` names, flow control off. The
    // settings are remembered for that port also when it is not open (they are applied at
    // its next open) and when the device refuses some of them (a pty refuses parity).
    //
    // Returns 0 when the open device took all of them, kIeDefault when it refused some
    // (what it accepted stays applied), kIeNOpen when the port is not open.
    virtual int SetCommState(const TDCB& dcb) = 0;

    // Reports on the port `id` and fills `stat`.
    //
    // Returns 0, or kCe* flags: kCeIoe when the device has gone (the port is then
    // closed, and stays so until reopened), kCeMode when `id` names no open port, and
    // kCeRxParity / kCeFrame / kCeOverrun when the driver counted such line errors since
    // the previous call (on Linux; elsewhere never).
    //
    // `stat.cbInQue` is the count of received bytes waiting now, whatever the device
    // still has on the way: a reply may be seen part by part, and several replies in one
    // count. It is 0 with every error but a line error, which reports the count as usual.
    // Never waits.
    virtual int GetCommError(std::int16_t id, TComStat& stat) = 0;

    // Sleeps until a byte has arrived that the latest GetCommError did not count, or until
    // `maxMs` milliseconds have passed, whichever comes first; returns at once for 0. Takes
    // no processor time meanwhile. When `id` names no open port it sleeps the whole time.
    // Whether bytes came is for the next GetCommError to tell.
    virtual void WaitForInput(std::int16_t id, std::uint32_t maxMs) = 0;

    // Moves up to `count` received bytes, in arrival order, to the start of `buffer`, and
    // takes them off the queue; the rest of the buffer is untouched.
    // Returns the number of bytes moved (0 when none wait), or a negative value when `id`
    // names no open port. Never waits for bytes to arrive.
    virtual int ReadComm(std::int16_t id, std::uint8_t* buffer, int count) = 0;

    // Queues `count` bytes for sending, in order, and returns at once without waiting for
    // them to go out. Returns the count queued, or a negative value on failure.
    virtual int WriteComm(std::int16_t id, const std::uint8_t* buffer, int count) = 0;

    // Sends one byte at once. Nothing of ours is queued ahead of it (the layer keeps no
    // transmit queue of its own beyond the driver's). Returns 0, or negative on failure.
    virtual int TransmitCommChar(std::int16_t id, std::uint8_t byte) = 0;

    // Closes the port `id`. Returns 0, or negative when `id` names no open port (and then
    // does nothing).
    virtual int CloseComm(std::int16_t id) = 0;

    // Milliseconds of a monotonic clock, wrapping at 2^32. Never goes back.
    virtual std::uint32_t GetTickCount() = 0;

    // The device that OpenComm(portName) would open ("/dev/ttyS0" for "com1" on Linux).
    virtual std::string DeviceName(std::string_view portName) const = 0;

    // The system's reason for the last OpenComm that failed ("Permission denied", "No
    // such file or directory"); empty when none has failed. A later success clears it.
    virtual std::string LastOpenError() const = 0;

    // True when the last failed OpenComm failed because access was refused.
    virtual bool LastOpenAccessDenied() const = 0;

    // True where access to serial devices comes with membership of the group dialout, as
    // the platform that made the port says (Linux): what a refused user is told to join.
    virtual bool AccessByDialoutGroup() const = 0;

    // For a front end that keeps its port open between exchanges: when the device of the
    // open port has gone (unplugged, hung up), closes the port, as GetCommError would on
    // finding it gone, so that the system is free to give the device's name to the
    // device plugged in next; a healthy port stays open. Returns whether a port is still
    // open. Never waits.
    virtual bool CloseIfGone() = 0;
};

}  // namespace de4
