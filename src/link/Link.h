// The radio link: its state for the whole run, the five primitives (OpenPort, Delay,
// AwaitReply, SendCommand, SendImage), the port choice, the close on exit, and the two
// exchanges with a station, programming an image and the memory read-out. The link knows
// images, not sheets: turning a sheet into an image and back is the commands' work
// (commands/Commands.h).
//
// One RadioLink lives as long as the program. It reaches the device only through a CommPort
// and the window (or de4tool) only through a LinkHost, so it runs the same under the
// window, on the command line and in tests. Everything runs on the caller's thread; each
// call returns when its work is done.
//
// The wire protocol: 4800 baud, even parity, 8 data bits, 1 stop bit. The tool speaks
// first; each one-byte command is answered by its echo. A reply is recognised only by the
// count of bytes waiting when it is polled: 1 (an echo), 24 (block A) or 7 (the echo of
// CmdReadBlockB followed by block B).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/ParamImage.h"
#include "link/CommPort.h"
#include "link/LinkHost.h"
#include "link/LinkResult.h"
#include "link/WireCommands.h"

namespace de4 {

inline constexpr std::uint8_t kLinkAcknowledged = 50;  // LinkState after a matching echo
inline constexpr std::uint32_t ReplyPollLimit = 3'000'000;
inline constexpr std::uint16_t kQueueSize = 1024;
inline constexpr std::uint16_t kBlockAReplySize = 24;  // block A on the wire
inline constexpr std::uint16_t kBlockBReplySize = 7;   // echo + block B on the wire
inline constexpr std::size_t kReplyBufferSize = 31;
inline constexpr std::size_t kReceiveBufferSize = 24;

inline constexpr std::int16_t kCommandPauseMs = 200;  // programming: after each command
inline constexpr std::int16_t kBlockPauseMs = 500;    // between block A and block B
inline constexpr std::int16_t kReadPauseMs = 100;     // read-out: after 0x2A, after block A

class RadioLink {
  public:
    RadioLink(CommPort& port, LinkHost& host);
    RadioLink(const RadioLink&) = delete;
    RadioLink& operator=(const RadioLink&) = delete;

    // ---- The link state; all zero (empty, false) at start. ----
    std::string PortName;  // "com1" or "com2"; empty until a port is picked
    // What the messages call the port, where it is not PortName: the device a front end
    // was given by path (de4tool --port /dev/ttyUSB0), which PortName is mapped to.
    std::string PortCaption;
    std::string PortDeviceName;    // PortName as given to OpenComm
    TDCB PortSettings;             // built from the mode text by OpenPort
    std::int16_t PortId = 0;       // what OpenComm returned, stored untested
    bool PortOpen = false;         // a port has been opened at least once; never cleared
    std::uint8_t CommandByte = 0;  // the command to send next, and its expected echo
    std::uint8_t LinkState = 0;    // kLinkAcknowledged after a matching echo, else 0
    TComStat PortStatus{0, 0, 0};  // filled at each poll of AwaitReply
    std::uint16_t QueueCount = 0;  // cbInQue at the latest poll
    std::array<std::uint8_t, kReceiveBufferSize> ReceiveBuffer{};
    // Offsets 0..29 receive the station's image during a read-out; 30 is only cleared.
    std::array<std::uint8_t, kReplyBufferSize> ReplyBuffer{};

    // ---- The port choice and the exit. ----

    // PortName := "com1" / "com2", then OpenPort. Refused while an exchange runs.
    void com1Click();
    void com2Click();

    // The exit command's close: CloseComm(PortId) when a port was ever opened.
    void ClosePortOnExit();

    // ---- The primitives. ----

    // (Re)opens PortName at 4800,E,8,1 (closing the port first once one was opened) and
    // shows the window's port-chosen look. When the port does not open, tells the host
    // and returns OpenFailed with the system's reason; the look is shown all the same.
    LinkResult OpenPort();

    // Returns once at least `ms` milliseconds have passed, letting the host process its
    // messages meanwhile (at least once, also for 0 or less).
    void Delay(std::int16_t ms);

    // What a wait found.
    enum class Reply : std::uint8_t {
        GaveUp,    // the ReplyPollLimit-th poll that saw neither 24 nor 7
        LoneByte,  // one byte waits, left unread for the caller
        BlockA,    // ReplyBuffer cleared, then offsets 0..23 from the 24 bytes
        BlockB,    // ReplyBuffer offsets 24..29 from bytes 2..7 of the 7-byte frame
    };

    // Polls until one of the replies above; tells the user nothing (the caller knows what
    // the wait was for). A port error at a poll reopens the port by name (without applying
    // line settings); the count of that poll still counts, but a block is taken only when
    // all its bytes could be read, and a lone byte reported with the error does not end
    // the wait (the reopen may have dropped it).
    Reply AwaitReply();

    // Sends CommandByte and checks its echo: LinkState is kLinkAcknowledged when it
    // matched, 0 otherwise, when the host is told of NoEcho or WrongEcho and the same
    // failure is returned.
    LinkResult SendCommand();

    // Writes block A one byte per call, waits 500 ms, writes block B. Every byte is
    // offered even when one fails; returns whether the port took all 30.
    bool SendImage(const TParamImage& image);

    // ---- The exchanges. ----

    // Programming from OpenPort to ShowDone(Programming) after the last pause. Stops at
    // the first command that is not acknowledged; when the port refused image bytes (the
    // adapter was pulled out after the echo of 0xE8), or the device had gone by the end of
    // the last pause, the run ends with BytesRefused instead of the success. Every failure
    // was shown to the user when it was found.
    LinkResult ProgramImage(const TParamImage& image);

    // The read-out up to and including ShowDone(ReadOut). Succeeds, with `out` the
    // station's image, only when block A and block B both arrived in this read-out and
    // both checksums match; otherwise `out` is untouched and the user was told why.
    LinkResult ReadImage(TParamImage& out);

    // True while ProgramImage or ReadImage runs (the host's delays may let the user act).
    bool ExchangeRunning() const { return exchangeDepth_ > 0; }

  private:
    class Exchange;

    void ChoosePort(std::string_view name);
    // The start of both exchanges: OpenPort, then CmdAttention.
    LinkResult OpenAndAttend();
    // Tells the host of the failure and returns it.
    LinkResult Fail(LinkFailure failure, OpenError open = {});
    // One look at the port after the image: false when its device has gone.
    bool LineStillThere();
    TParamImage ReplyImage() const;

    CommPort& port_;
    LinkHost& host_;
    int exchangeDepth_ = 0;
};

}  // namespace de4
