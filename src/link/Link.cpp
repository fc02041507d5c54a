#include "link/Link.h"

#include <algorithm>
#include <cstdio>

#include "image/Codec.h"
#include "link/SystemNames.h"

namespace de4 {
namespace {

// Step texts are formatted into a fixed buffer: nothing is allocated during an exchange.
class StepText {
  public:
    StepText(const char* what, std::string_view name) {
        Set(std::snprintf(text_, sizeof text_, "%s %.*s", what, static_cast<int>(name.size()),
                          name.data()));
    }
    StepText(const char* what, std::uint8_t command) {
        Set(std::snprintf(text_, sizeof text_, "%s 0x%02X", what, command));
    }
    operator std::string_view() const { return {text_, size_}; }

  private:
    void Set(int written) {
        size_ = written < 0 ? 0 : std::min(static_cast<std::size_t>(written), sizeof text_ - 1);
    }
    char text_[64];
    std::size_t size_ = 0;
};

}  // namespace

std::string OpenFailureText(std::string_view portName, std::string_view device,
                            std::string_view reason, bool accessDenied) {
    std::string text(kMsgOpenFailed);
    text.append(portName);
    if (device != portName) {
        text.append(" (").append(device).append(")");
    }
    text.append(": ").append(reason);
    if (accessDenied && SerialAccessByDialoutGroup()) {
        text.append("\n").append(kMsgDialoutHint);
    }
    return text;
}

// Tells the host that an exchange runs, for as long as this object lives.
class TLink::Exchange {
  public:
    explicit Exchange(TLink& link) : link_(link) {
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
    TLink& link_;
};

TLink::TLink(CommPort& port, LinkHost& host) : port_(port), host_(host) {}

void TLink::com1Click() {
    ChoosePort("com1");
}
void TLink::com2Click() {
    ChoosePort("com2");
}

void TLink::ChoosePort(std::string_view name) {
    if (ExchangeRunning()) {
        return;  // a port change in the middle of an exchange is refused
    }
    PortName = name;
    OpenPort();
}

void TLink::ClosePortOnExit() {
    if (PortOpen) {
        port_.CloseComm(PortId);
    }
}

bool TLink::OpenPort() {
    PortDeviceName = PortName;
    // The mode text: PortName, ": ", "4800", ",", "E", ",8,1" ("com1: 4800,E,8,1").
    char mode[32];
    const int length =
        std::snprintf(mode, sizeof mode, "%.10s: %s,%s,8,1", PortName.c_str(), "4800", "E");
    BuildCommDCB(std::string_view(mode, static_cast<std::size_t>(std::max(length, 0))),
                 PortSettings);
    if (PortOpen) {
        port_.CloseComm(PortId);
    }
    PortId = port_.OpenComm(PortDeviceName, kQueueSize, kQueueSize);
    PortOpen = true;
    port_.SetCommState(PortSettings);
    host_.ShowPortChosen();
    if (PortId < 0) {
        const std::string device = port_.DeviceName(PortName);
        std::string text = OpenFailureText(PortCaption.empty() ? PortName : PortCaption, device,
                                           port_.LastOpenError(), port_.LastOpenAccessDenied());
        if (const std::string findings = host_.PortOpenFindings(device); !findings.empty()) {
            text.append("\n\n").append(findings);
        }
        host_.ShowInformation(text);
        return false;
    }
    return true;
}

void TLink::Delay(std::int16_t ms) {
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

void TLink::AwaitReply(std::string_view message, bool& ok) {
    std::uint32_t polls = 0;
    for (;;) {
        bool reopened = false;
        if (port_.GetCommError(PortId, PortStatus) != 0) {
            port_.CloseComm(PortId);
            PortId = port_.OpenComm(PortDeviceName, kQueueSize, kQueueSize);
            reopened = true;
        }
        QueueCount = PortStatus.cbInQue;
        // A block counts only when all of it is read: the reopen after a line error empties
        // the queue, and a block whose bytes went with it must not be made up of what an
        // earlier reply left in ReceiveBuffer.
        if (QueueCount == kBlockAReplySize &&
            port_.ReadComm(PortId, ReceiveBuffer.data(), kBlockAReplySize) == kBlockAReplySize) {
            ReplyBuffer.fill(0);
            std::copy_n(ReceiveBuffer.begin(), kBlockASize, ReplyBuffer.begin());
            return;
        }
        if (QueueCount == kBlockBReplySize &&
            port_.ReadComm(PortId, ReceiveBuffer.data(), kBlockBReplySize) == kBlockBReplySize) {
            std::copy_n(ReceiveBuffer.begin() + 1, kBlockBSize,
                        ReplyBuffer.begin() + kBlockBOffset);
            return;
        }
        ++polls;
        if (polls >= ReplyPollLimit) {
            host_.ShowInformation(message);
            ok = false;
            return;
        }
        // A lone byte reported with a line error went with the reopen; the next poll shows
        // whether one still waits.
        if (QueueCount == 1 && !reopened) {
            return;
        }
    }
}

void TLink::SendCommand() {
    bool ok = true;
    LinkState = kLinkAcknowledged;
    host_.Progress(StepText("sending command", CommandByte));
    port_.TransmitCommChar(PortId, CommandByte);
    AwaitReply(kMsgStationUnavailable, ok);
    if (!ok) {
        LinkState = 0;
        return;
    }
    // After a block the queue is empty and the block's first byte stays at offset 0.
    const int count = std::min<int>(QueueCount, static_cast<int>(ReceiveBuffer.size()));
    port_.ReadComm(PortId, ReceiveBuffer.data(), count);
    if (ReceiveBuffer[0] == CommandByte) {
        return;
    }
    host_.ShowInformation(kMsgWrongAcknowledge);
    LinkState = 0;
}

bool TLink::SendImage(const TParamImage& image) {
    bool written = true;
    host_.Progress("writing block A");
    for (std::size_t offset = 0; offset < kBlockASize; ++offset) {
        written = port_.WriteComm(PortId, &image.bytes[offset], 1) == 1 && written;
    }
    Delay(kBlockPauseMs);
    host_.Progress("writing block B");
    for (std::size_t offset = kBlockBOffset; offset < kImageSize; ++offset) {
        written = port_.WriteComm(PortId, &image.bytes[offset], 1) == 1 && written;
    }
    return written;
}

bool TLink::LineStillThere() {
    TComStat status{0, 0, 0};
    return (port_.GetCommError(PortId, status) & (kCeIoe | kCeMode)) == 0;
}

bool TLink::OpenAndAttend() {
    host_.Progress(StepText("opening port", PortName));
    if (!OpenPort()) {
        return false;
    }
    CommandByte = CmdAttention;
    SendCommand();
    return LinkState == kLinkAcknowledged;
}

bool TLink::ProgramImage(const TParamImage& image) {
    if (ExchangeRunning()) {
        return false;
    }
    Exchange exchange(*this);
    if (!OpenAndAttend()) {
        return false;
    }
    Delay(kCommandPauseMs);
    CommandByte = CmdWriteImage;
    SendCommand();
    if (LinkState != kLinkAcknowledged) {
        return false;  // no image goes to a station that did not take the write command
    }
    Delay(kCommandPauseMs);
    const bool written = SendImage(image);
    Delay(kCommandPauseMs);
    if (LinkState != kLinkAcknowledged) {
        return false;
    }
    if (!written || !LineStillThere()) {
        // The station never got the whole image, or went away before it could have kept
        // it (the station confirms nothing): saying "done" would be a lie.
        host_.ShowInformation(kMsgStationUnavailable);
        return false;
    }
    host_.ShowInformation(kMsgProgrammingDone);
    return true;
}

TParamImage TLink::ReplyImage() const {
    TParamImage image;
    std::copy_n(ReplyBuffer.begin(), kImageSize, image.bytes.begin());
    return image;
}

bool TLink::ReadImage(TParamImage& out) {
    if (ExchangeRunning()) {
        return false;
    }
    Exchange exchange(*this);
    if (!OpenAndAttend()) {
        return false;
    }
    Delay(kReadPauseMs);
    CommandByte = CmdReadBlockA;
    SendCommand();
    if (LinkState != kLinkAcknowledged) {
        return false;
    }
    host_.Progress("waiting for block A");
    bool ok = true;
    AwaitReply(kMsgReadFailed, ok);
    if (!ok) {
        return false;
    }
    if (QueueCount != kBlockAReplySize) {
        host_.ShowInformation(kMsgReadFailed);  // a lone byte or a 7-byte frame, not block A
        return false;
    }
    Delay(kReadPauseMs);
    host_.Progress(StepText("reopening port", PortName));
    if (!OpenPort()) {
        return false;
    }
    CommandByte = CmdReadBlockB;
    SendCommand();
    if (LinkState != kLinkAcknowledged) {
        return false;
    }
    if (QueueCount != kBlockBReplySize) {
        host_.ShowInformation(kMsgReadFailed);  // the echo came without block B
        return false;
    }
    const TParamImage image = ReplyImage();
    if (!ChecksumsMatch(image)) {
        host_.ShowInformation(kMsgBadChecksum);
        return false;
    }
    host_.ShowInformation(kMsgReadDone);
    out = image;
    return true;
}

bool TLink::N1Click(TParamSheet& sheet) {
    if (ExchangeRunning()) {
        return false;
    }
    sheet.ValidateSettings(1, 10);
    const TParamImage image = BuildImage(sheet);
    return ProgramImage(image);
}

bool TLink::N2Click(TParamSheet& sheet) {
    TParamImage image;
    if (!ReadImage(image)) {
        return false;
    }
    LoadImage(sheet, image);
    return true;
}

}  // namespace de4
