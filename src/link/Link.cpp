/*
 * Runs the exchanges that program a station's parameter image or read it back, one blocking
 * sequence of steps on the caller's thread. ProgramImage and ReadImage both open the port and send
 * the attention command; SendCommand then sends each command byte and AwaitReply collects what
 * comes back. CommandByte, PortId and the two buffers carry state from step to step, so the order
 * of calls matters. While Delay and AwaitReply wait, the host handles messages and may call back
 * in; the exchange depth makes such calls refuse. A failed step goes through Fail, which shows it
 * once, and callers only pass the result up.
 */
#include "link/Link.h"

#include <algorithm>
#include <cstdio>

#include "text/Hex.h"

namespace de4 {
namespace {

// Step texts are formatted into a fixed buffer: nothing is allocated during an exchange.
class StepText {
  public:
    explicit StepText(const char* what) : StepText(what, std::string_view()) {}
    StepText(const char* what, std::string_view name) {
        if (name.empty()) {
            Set(std::snprintf(text_, sizeof text_, "%s", what));
            return;
        }
        // The precision passes the view's length, because a string_view need not end in a zero
        // byte.
        Set(std::snprintf(text_, sizeof text_, "%s %.*s", what, static_cast<int>(name.size()),
                          name.data()));
    }
    StepText(const char* what, std::uint8_t command) {
        const auto digits = HexDigits(command);
        Set(std::snprintf(text_, sizeof text_, "%s 0x%c%c", what, digits[0], digits[1]));
    }
    // The view points into this object's own buffer, so it must not be used after the StepText is
    // gone.
    operator std::string_view() const { return {text_, size_}; }

  private:
    // snprintf returns the length the full text would have had, or a negative value on error. A
    // 70-character text is cut to the 63 that fit in front of the terminator, and an error gives
    // an empty text.
    void Set(int written) {
        size_ = written < 0 ? 0 : std::min(static_cast<std::size_t>(written), sizeof text_ - 1);
    }
    char text_[64];
    std::size_t size_ = 0;
};

// The terminal's words for a step.
StepText TextOf(const LinkStep& step) {
    switch (step.kind) {
        case LinkStep::Kind::OpeningPort:
            return StepText("opening port", step.port);
        case LinkStep::Kind::SendingCommand:
            return StepText("sending command", step.command);
        case LinkStep::Kind::WaitingForBlockA:
            return StepText("waiting for block A");
        case LinkStep::Kind::ReopeningPort:
            return StepText("reopening port", step.port);
        case LinkStep::Kind::WaitingForBlockB:
            return StepText("waiting for block B");
        case LinkStep::Kind::WritingBlockA:
            return StepText("writing block A");
        case LinkStep::Kind::WritingBlockB:
            // Leaves the switch for the final return, so that the function returns a text on every
            // path.
            break;
    }
    return StepText("writing block B");
}

}  // namespace

// Tells the host that an exchange runs, for as long as this object lives.
class RadioLink::Exchange {
  public:
    explicit Exchange(RadioLink& link) : link_(link) {
        // The depth goes up before the host is told and comes down after it is told of the end, so
        // ExchangeRunning() is true inside both callbacks. Being a destructor, the second half
        // runs on every early return of an exchange.
        ++link_.exchangeDepth_;
        link_.host_.ExchangeStarted();
    }
    ~Exchange() {
        link_.host_.ExchangeFinished();
        --link_.exchangeDepth_;
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

  private:
    RadioLink& link_;
};

RadioLink::RadioLink(CommPort& port, LinkHost& host) : port_(port), host_(host) {}

void RadioLink::com1Click() {
    ChoosePort("com1");
}
void RadioLink::com2Click() {
    ChoosePort("com2");
}

void RadioLink::ChoosePort(std::string_view name) {
    if (ExchangeRunning()) {
        return;  // a port change in the middle of an exchange is refused
    }
    PortName = name;
    OpenPort();
}

// PortOpen stays true after a failed open or a lost device, so the id passed here may no longer be
// open; SerialCommPort answers that with -1 and does nothing.
void RadioLink::ClosePortOnExit() {
    if (PortOpen) {
        port_.CloseComm(PortId);
    }
}

// Used for failures the user must see. Busy is built with LinkResult::Fail directly, which
// bypasses the host.
LinkResult RadioLink::Fail(LinkFailure failure, OpenError open) {
    LinkResult result = LinkResult::Fail(failure, std::move(open));
    host_.ShowFailure(result);
    return result;
}

LinkResult RadioLink::OpenPort() {
    PortDeviceName = PortName;
    // The mode text: PortName, ": ", "4800", ",", "E", ",8,1" ("com1: 4800,E,8,1").
    char mode[32];
    // The name is cut to 10 characters, so the longest text is 10 + 2 + 4 + 1 + 1 + 4 = 22
    // characters. It fits in the buffer, and length never points past what was written.
    const int length =
        std::snprintf(mode, sizeof mode, "%.10s: %s,%s,8,1", PortName.c_str(), "4800", "E");
    BuildCommDCB(std::string_view(mode, static_cast<std::size_t>(std::max(length, 0))),
                 PortSettings);
    // The close has to come first: SerialCommPort::OpenComm refuses with kIeOpen while a device is
    // still open.
    if (PortOpen) {
        port_.CloseComm(PortId);
    }
    PortId = port_.OpenComm(PortDeviceName, kQueueSize, kQueueSize);
    PortOpen = true;
    // Called before PortId is tested: SerialCommPort remembers the settings even when the open
    // failed and applies them when the device opens later.
    port_.SetCommState(PortSettings);
    host_.ShowPortChosen();
    if (PortId < 0) {
        const std::string device = port_.DeviceName(PortName);
        return Fail(LinkFailure::OpenFailed,
                    {PortCaption.empty() ? PortName : PortCaption, device, port_.LastOpenError(),
                     port_.LastOpenAccessDenied(), port_.AccessByDialoutGroup(),
                     host_.PortOpenFindings(device)});
    }
    return LinkResult::Ok();
}

void RadioLink::Delay(std::int16_t ms) {
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFFF0
    // to 0x10 gives 32 ms. ProcessMessages may return early, so the clock is read again after each
    // round and decides when to stop.
    const std::uint32_t start = port_.GetTickCount();
    const std::int32_t wanted = ms;
    for (;;) {
        const auto elapsed = static_cast<std::int32_t>(port_.GetTickCount() - start);
        const std::int32_t remaining = wanted - elapsed;
        host_.ProcessMessages(remaining > 0 ? static_cast<std::uint32_t>(remaining) : 0U);
        if (static_cast<std::int32_t>(port_.GetTickCount() - start) >= wanted) {
            return;
        }
    }
}

RadioLink::Reply RadioLink::AwaitReply(Expect what) {
    const int expected = what == Expect::BlockA   ? int{kBlockAReplySize}
                         : what == Expect::BlockB ? static_cast<int>(kBlockBSize)
                                                  : int{kEchoSize};
    const std::uint32_t start = port_.GetTickCount();
    for (;;) {
        // Any nonzero flag, a parity error as well as a lost device, leads to a reopen. If that
        // fails, PortId is negative, the next poll reports an error again, and the loop retries
        // until the give-up or a cancel.
        if (port_.GetCommError(PortId, PortStatus) != 0) {
            port_.CloseComm(PortId);
            PortId = port_.OpenComm(PortDeviceName, kQueueSize, kQueueSize);
        }
        QueueCount = PortStatus.cbInQue;
        // After a reopen the count reported with the error may name bytes that went with
        // it: a reply counts only when all of it is read.
        if (QueueCount >= expected &&
            port_.ReadComm(PortId, ReceiveBuffer.data(), expected) == expected) {
            if (what == Expect::BlockA) {
                // Clearing the buffer here removes the previous read-out's block B, so old and new
                // blocks cannot mix.
                ReplyBuffer.fill(0);
                std::copy_n(ReceiveBuffer.begin(), kBlockASize, ReplyBuffer.begin());
                return Reply::BlockA;
            }
            if (what == Expect::BlockB) {
                std::copy_n(ReceiveBuffer.begin(), kBlockBSize,
                            ReplyBuffer.begin() + kBlockBOffset);
                return Reply::BlockB;
            }
            return Reply::Echo;
        }
        // The tick count moves in whole milliseconds: only a count past the give-up is
        // sure to mean that the whole time has passed.
        const std::uint32_t elapsed = port_.GetTickCount() - start;
        if (elapsed > kReplyGiveUpMs) {
            return Reply::GaveUp;
        }
        // Messages are handled before the cancel question, so a cancel click that was pending
        // takes effect in this same round.
        host_.ProcessMessages(0);
        if (host_.CancelAsked()) {
            return Reply::Cancelled;
        }
        // elapsed is at most 3000 here, so the subtraction cannot wrap and the wait is at least 1
        // ms. At 2990 ms the sleep is 11 ms instead of 40, which ends the wait just past the
        // give-up.
        port_.WaitForInput(PortId, std::min(kMessageIntervalMs, kReplyGiveUpMs + 1 - elapsed));
    }
}

void RadioLink::Report(LinkStep::Kind kind) {
    LinkStep step;
    step.kind = kind;
    step.command = CommandByte;
    step.port = PortName;
    const bool waits = kind == LinkStep::Kind::SendingCommand ||
                       kind == LinkStep::Kind::WaitingForBlockA ||
                       kind == LinkStep::Kind::WaitingForBlockB;
    step.giveUpMs = waits ? kReplyGiveUpMs : 0;
    step.cancellable =
        kind != LinkStep::Kind::WritingBlockA && kind != LinkStep::Kind::WritingBlockB;
    // Both text and port are views, of this local and of PortName, so a host that needs them after
    // Progress returns must copy them.
    const StepText text = TextOf(step);
    step.text = text;
    host_.Progress(step);
}

LinkResult RadioLink::SendCommand() {
    if (host_.CancelAsked()) {
        LinkState = 0;
        return Fail(LinkFailure::Cancelled);
    }
    // Set ahead of the echo; each failing path below puts it back to 0, so the value is final only
    // once this method returns.
    LinkState = kLinkAcknowledged;
    Report(LinkStep::Kind::SendingCommand);
    port_.TransmitCommChar(PortId, CommandByte);
    const Reply echo = AwaitReply(Expect::Echo);
    if (echo == Reply::Cancelled) {
        LinkState = 0;
        return Fail(LinkFailure::Cancelled);
    }
    if (echo != Reply::Echo) {
        LinkState = 0;
        return Fail(LinkFailure::NoEcho);
    }
    if (ReceiveBuffer[0] == CommandByte) {
        return LinkResult::Ok();
    }
    LinkState = 0;
    return Fail(LinkFailure::WrongEcho);
}

// The image is read by reference across the pause, during which the host handles messages, so the
// caller must keep it unchanged until this returns.
bool RadioLink::SendImage(const TParamImage& image) {
    bool written = true;
    Report(LinkStep::Kind::WritingBlockA);
    for (std::size_t offset = 0; offset < kBlockASize; ++offset) {
        // The write stands left of && on purpose: with the operands swapped, the first refused
        // byte would stop all later ones from being offered.
        written = port_.WriteComm(PortId, &image.bytes[offset], 1) == 1 && written;
    }
    Delay(kBlockPauseMs);
    Report(LinkStep::Kind::WritingBlockB);
    for (std::size_t offset = kBlockBOffset; offset < kImageSize; ++offset) {
        written = port_.WriteComm(PortId, &image.bytes[offset], 1) == 1 && written;
    }
    return written;
}

// Only a lost or closed device counts; parity or framing flags are masked out. The local status
// leaves PortStatus as the last AwaitReply poll filled it.
bool RadioLink::LineStillThere() {
    TComStat status{0, 0, 0};
    return (port_.GetCommError(PortId, status) & (kCeIoe | kCeMode)) == 0;
}

// CommandByte is set after the port is open and before SendCommand, which takes both the byte to
// send and the echo to expect from it.
LinkResult RadioLink::OpenAndAttend() {
    Report(LinkStep::Kind::OpeningPort);
    if (LinkResult opened = OpenPort(); !opened) {
        return opened;
    }
    CommandByte = CmdAttention;
    return SendCommand();
}

LinkResult RadioLink::ProgramImage(const TParamImage& image) {
    if (ExchangeRunning()) {
        return LinkResult::Fail(LinkFailure::Busy);
    }
    Exchange exchange(*this);
    if (LinkResult attended = OpenAndAttend(); !attended) {
        return attended;
    }
    Delay(kCommandPauseMs);
    CommandByte = CmdWriteImage;
    if (LinkResult taken = SendCommand(); !taken) {
        return taken;  // no image goes to a station that did not take the write command
    }
    Delay(kCommandPauseMs);
    if (host_.CancelAsked()) {
        return Fail(LinkFailure::Cancelled);  // the last moment before anything is written
    }
    const bool written = SendImage(image);
    // This pause gives a device that vanishes just after the last byte time to show up in the
    // check below.
    Delay(kCommandPauseMs);
    if (!written || !LineStillThere()) {
        // The station never got the whole image, or went away before it could have kept
        // it (the station confirms nothing): saying "done" would be a lie.
        return Fail(LinkFailure::BytesRefused);
    }
    host_.ShowDone(LinkExchange::Programming);
    return LinkResult::Ok();
}

// Meaningful only after both blocks arrived in the same read-out; ReadImage calls it at that point
// alone. The buffer's last byte, offset 30, is not copied.
TParamImage RadioLink::ReplyImage() const {
    TParamImage image;
    std::copy_n(ReplyBuffer.begin(), kImageSize, image.bytes.begin());
    return image;
}

LinkResult RadioLink::ReadImage(TParamImage& out) {
    if (ExchangeRunning()) {
        return LinkResult::Fail(LinkFailure::Busy);
    }
    Exchange exchange(*this);
    if (LinkResult attended = OpenAndAttend(); !attended) {
        return attended;
    }
    Delay(kReadPauseMs);
    CommandByte = CmdReadBlockA;
    if (LinkResult echoed = SendCommand(); !echoed) {
        return echoed;
    }
    Report(LinkStep::Kind::WaitingForBlockA);
    const Reply blockA = AwaitReply(Expect::BlockA);
    if (blockA != Reply::BlockA) {
        return Fail(blockA == Reply::Cancelled ? LinkFailure::Cancelled : LinkFailure::NoBlockA);
    }
    Delay(kReadPauseMs);
    // Asked again because the host handled messages during the pause, and the reopen that follows
    // does not ask.
    if (host_.CancelAsked()) {
        return Fail(LinkFailure::Cancelled);
    }
    Report(LinkStep::Kind::ReopeningPort);
    // The reopen also drops bytes still queued behind block A, which would otherwise be taken for
    // the next command's echo.
    if (LinkResult reopened = OpenPort(); !reopened) {
        return reopened;
    }
    CommandByte = CmdReadBlockB;
    if (LinkResult echoed = SendCommand(); !echoed) {
        return echoed;
    }
    Report(LinkStep::Kind::WaitingForBlockB);
    const Reply blockB = AwaitReply(Expect::BlockB);
    if (blockB != Reply::BlockB) {
        // The echo came without block B, or the user cancelled.
        return Fail(blockB == Reply::Cancelled ? LinkFailure::Cancelled : LinkFailure::NoBlockB);
    }
    const TParamImage image = ReplyImage();
    if (!ChecksumsMatch(image)) {
        return Fail(LinkFailure::BadChecksum);
    }
    host_.ShowDone(LinkExchange::ReadOut);
    // Assigned last, so that every earlier return leaves the caller's image as it was.
    out = image;
    return LinkResult::Ok();
}

}  // namespace de4
