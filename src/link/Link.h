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
// first; each one-byte command is answered by its echo. Each wait knows what its step
// expects (the echo, 1 byte; block A, 24 bytes; block B behind the echo of CmdReadBlockB,
// 6 bytes): it ends as soon as at least that many bytes are queued, reads exactly that
// many and leaves the rest queued for the next step, or for the next OpenPort to discard.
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
// A wait gives up 3.0 s after it began: the time ReplyPollLimit polls take at one poll
// per microsecond, now a time bound instead of a count, on an idle machine or a busy one.
inline constexpr std::uint32_t ReplyPollLimit = 3'000'000;
inline constexpr std::uint32_t kPollMicros = 1;
inline constexpr std::uint32_t kReplyGiveUpMs = ReplyPollLimit / 1000 * kPollMicros;
// During a wait the host processes its messages at least this often.
inline constexpr std::uint32_t kMessageIntervalMs = 40;
inline constexpr std::uint16_t kQueueSize = 1024;
inline constexpr std::uint16_t kBlockAReplySize = 24;  // block A on the wire
inline constexpr std::uint16_t kBlockBReplySize = 7;   // echo + block B on the wire
inline constexpr std::uint16_t kEchoSize = 1;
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

    // What a wait expects.
    enum class Expect : std::uint8_t {
        Echo,    // 1 byte, into ReceiveBuffer offset 0
        BlockA,  // 24 bytes: ReplyBuffer cleared, then offsets 0..23
        BlockB,  // the 6 bytes behind the echo of CmdReadBlockB: ReplyBuffer offsets 24..29
    };

    // What a wait found: what it expected, or nothing within the give-up.
    enum class Reply : std::uint8_t {
        GaveUp,     // kReplyGiveUpMs passed without all the expected bytes
        Cancelled,  // the host asked to cancel before they came
        Echo,       // one byte read into ReceiveBuffer offset 0
        BlockA,     // block A stored in ReplyBuffer offsets 0..23
        BlockB,     // block B stored in ReplyBuffer offsets 24..29
    };

    // Waits until at least as many bytes as `what` has are queued (QueueCount), reads
    // exactly that many into ReceiveBuffer, stores a block in ReplyBuffer, and returns the
    // matching Reply; bytes behind them stay queued. Gives up kReplyGiveUpMs after it began
    // and returns GaveUp, having shown nothing and stored nothing (the caller knows what the
    // wait was for). Sleeps on the port meanwhile and lets the host process its messages
    // every kMessageIntervalMs; once the host asks to cancel after one of those rounds,
    // returns Cancelled with nothing stored. A port error reopens the port by name
    // (without applying line settings) and the wait goes on; a reply counts only when all
    // its bytes were read, so bytes the reopen dropped are never made up from an earlier
    // reply.
    Reply AwaitReply(Expect what);

    // Sends CommandByte and checks its echo as soon as its byte is read: LinkState is
    // kLinkAcknowledged when it matched, 0 otherwise, when the host is told of NoEcho or
    // WrongEcho and the same failure is returned. What follows the echo stays queued.
    // When the host asks to cancel, before the byte goes out or during the wait for its
    // echo, it is told of Cancelled and LinkState is 0.
    LinkResult SendCommand();

    // Writes block A one byte per call, waits 500 ms, writes block B. Every byte is
    // offered even when one fails; returns whether the port took all 30.
    bool SendImage(const TParamImage& image);

    // ---- The exchanges. ----

    // Programming from OpenPort to ShowDone(Programming) after the last pause. Stops at
    // the first command that is not acknowledged; when the port refused image bytes (the
    // adapter was pulled out after the echo of 0xE8), or the device had gone by the end of
    // the last pause, the run ends with BytesRefused instead of the success. Every failure
    // was shown to the user when it was found. A cancel is taken up to the moment the
    // image goes out (nothing has been written then); from there on the image goes out
    // whole and the run ends as it would have.
    LinkResult ProgramImage(const TParamImage& image);

    // The read-out up to and including ShowDone(ReadOut). Succeeds, with `out` the
    // station's image, only when block A and block B both arrived in this read-out and
    // both checksums match; otherwise `out` is untouched and the user was told why. A
    // cancel is taken at every step and during every wait.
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
    // Tells the host of the step `kind` beginning, from the link's state.
    void Report(LinkStep::Kind kind);
    TParamImage ReplyImage() const;

    CommPort& port_;
    LinkHost& host_;
    int exchangeDepth_ = 0;
};

}  // namespace de4
