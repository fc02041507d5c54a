// The link primitives as such, over a scripted port: OpenPort, Delay, AwaitReply,
// SendCommand, SendImage, the port choice and the close on exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "link/Link.h"
#include "support/FakeClock.h"
#include "support/FakeCommPort.h"
#include "support/FakeLinkHost.h"

namespace de4 {
namespace {

using test::FakeClock;
using test::FakeCommPort;
using test::FakeLinkHost;
using Op = FakeCommPort::Op;
using Bytes = std::vector<std::uint8_t>;
using Reply = RadioLink::Reply;

class LinkPrimitives : public testing::Test {
  protected:
    void SetUp() override {
        link.com1Click();
        port.calls.clear();
        host.portChosen = 0;
        link.ReplyBuffer.fill(0xEE);
    }

    // Bytes 1, 2, 3, ... as the station's reply.
    void Queue(std::size_t count) {
        for (std::size_t i = 1; i <= count; ++i) {
            port.rx.push_back(static_cast<std::uint8_t>(i));
        }
    }
    // Polls report `count` `times` times, then a lone byte.
    void ReportThenLoneByte(std::uint16_t count, std::uint64_t times) {
        port.onPoll = [count, times](std::uint64_t poll) {
            return FakeCommPort::Report{poll <= times ? count : std::uint16_t{1}, 0};
        };
    }
    std::vector<const FakeCommPort::Call*> CallsOf(Op op) const {
        std::vector<const FakeCommPort::Call*> found;
        for (const auto& c : port.calls) {
            if (c.op == op)
                found.push_back(&c);
        }
        return found;
    }

    FakeClock clock;
    FakeCommPort port{clock};
    FakeLinkHost host{clock};
    RadioLink link{port, host};
};

// ---- AwaitReply: what each count at a poll does ----

enum class Ends { LoneByte, BlockA, BlockB, KeepsPolling };

struct CountRow {
    const char* name;
    std::uint16_t count;
    Ends ends;

    Reply Returns() const {
        switch (ends) {
            case Ends::BlockA:
                return Reply::BlockA;
            case Ends::BlockB:
                return Reply::BlockB;
            case Ends::LoneByte:
            case Ends::KeepsPolling:
                break;
        }
        return Reply::LoneByte;  // a keeping-on ends on the lone byte of the fourth poll
    }
};

class AwaitReplyCount : public LinkPrimitives, public testing::WithParamInterface<CountRow> {};

TEST_P(AwaitReplyCount, ActsOnTheCountOfItsPoll) {
    const CountRow row = GetParam();
    Queue(row.count);
    ReportThenLoneByte(row.count, 3);
    EXPECT_EQ(link.AwaitReply(), row.Returns());
    EXPECT_TRUE(host.messages.empty());
    const auto reads = CallsOf(Op::Read);
    Bytes expected(kReplyBufferSize, 0xEE);
    switch (row.ends) {
        case Ends::LoneByte:  // ends at once, the byte left for the caller
            EXPECT_EQ(port.polls, 1u);
            EXPECT_TRUE(reads.empty());
            break;
        case Ends::BlockA:  // cleared, then offsets 0..23 in arrival order
            EXPECT_EQ(port.polls, 1u);
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0]->count, 24);
            std::fill(expected.begin(), expected.end(), 0);
            std::iota(expected.begin(), expected.begin() + 24, 1);
            break;
        case Ends::BlockB:  // bytes 2..7 of the frame at 24..29, the rest untouched
            EXPECT_EQ(port.polls, 1u);
            ASSERT_EQ(reads.size(), 1u);
            EXPECT_EQ(reads[0]->count, 7);
            std::iota(expected.begin() + 24, expected.begin() + 30, 2);
            break;
        case Ends::KeepsPolling:  // on to the lone byte of the fourth poll
            EXPECT_EQ(port.polls, 4u);
            EXPECT_TRUE(reads.empty());
            break;
    }
    EXPECT_EQ(Bytes(link.ReplyBuffer.begin(), link.ReplyBuffer.end()), expected);
    EXPECT_EQ(link.QueueCount, row.ends == Ends::KeepsPolling ? 1 : row.count);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, AwaitReplyCount,
    testing::Values(CountRow{"One", 1, Ends::LoneByte}, CountRow{"TwentyFour", 24, Ends::BlockA},
                    CountRow{"Seven", 7, Ends::BlockB}, CountRow{"Zero", 0, Ends::KeepsPolling},
                    CountRow{"Two", 2, Ends::KeepsPolling}, CountRow{"Six", 6, Ends::KeepsPolling},
                    CountRow{"Eight", 8, Ends::KeepsPolling},
                    CountRow{"TwentyThree", 23, Ends::KeepsPolling},
                    CountRow{"TwentyFive", 25, Ends::KeepsPolling},
                    CountRow{"FullQueue", 1024, Ends::KeepsPolling}),
    [](const testing::TestParamInfo<CountRow>& row) { return row.param.name; });

TEST_F(LinkPrimitives, AwaitReplyGivesUpOnThe3000000thPollAfterThreeSeconds) {
    port.onPoll = [](std::uint64_t) { return FakeCommPort::Report{0, 0}; };
    const std::uint64_t start = clock.NowMicros();
    EXPECT_EQ(link.AwaitReply(), Reply::GaveUp);
    EXPECT_EQ(port.polls, ReplyPollLimit);
    EXPECT_TRUE(host.messages.empty()) << "the caller tells the user what did not come";
    EXPECT_EQ(clock.NowMicros() - start, 3'000'000u);  // a poll is a microsecond
    EXPECT_EQ(Bytes(link.ReplyBuffer.begin(), link.ReplyBuffer.end()),
              Bytes(kReplyBufferSize, 0xEE));
}

TEST_F(LinkPrimitives, TheGiveUpWinsOverALoneByteOnTheLastPoll) {
    port.onPoll = [](std::uint64_t poll) {
        return FakeCommPort::Report{poll == ReplyPollLimit ? std::uint16_t{1} : std::uint16_t{0},
                                    0};
    };
    EXPECT_EQ(link.AwaitReply(), Reply::GaveUp);
    EXPECT_EQ(port.polls, ReplyPollLimit);
}

TEST_F(LinkPrimitives, ALoneByteOnThePollBeforeTheLastEndsTheWait) {
    port.onPoll = [](std::uint64_t poll) {
        return FakeCommPort::Report{
            poll == ReplyPollLimit - 1 ? std::uint16_t{1} : std::uint16_t{0}, 0};
    };
    EXPECT_EQ(link.AwaitReply(), Reply::LoneByte);
    EXPECT_EQ(port.polls, ReplyPollLimit - 1);
}

TEST_F(LinkPrimitives, BlocksDoNotCountTowardsTheLimit) {
    // 2,999,999 empty polls, then block A: no give-up.
    Queue(24);
    port.onPoll = [](std::uint64_t poll) {
        return FakeCommPort::Report{poll < ReplyPollLimit ? std::uint16_t{0} : std::uint16_t{24},
                                    0};
    };
    EXPECT_EQ(link.AwaitReply(), Reply::BlockA);
    EXPECT_EQ(port.polls, ReplyPollLimit);
    EXPECT_EQ(link.QueueCount, 24);
}

// A reply is told apart by its count at the poll, not by its bytes: an echo byte among
// 24 is block A, and seven bytes that are all 0x2A are block B.
TEST_F(LinkPrimitives, AwaitReplyGoesByTheCountNotTheBytes) {
    for (const auto& [count, reply] : {std::pair{std::uint16_t{7}, Reply::BlockB},
                                       std::pair{std::uint16_t{24}, Reply::BlockA}}) {
        SCOPED_TRACE(count);
        port.rx.assign(count, CmdAttention);  // with no onPoll, a poll reports rx's size
        EXPECT_EQ(link.AwaitReply(), reply);
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LinkPrimitives, AnErrorReopensThePortAndItsCountIsUsedAtThatPoll) {
    const std::int16_t before = link.PortId;
    Queue(24);
    port.openClearsRx = false;  // so the read after the reopen shows where it went
    port.onPoll = [](std::uint64_t) { return FakeCommPort::Report{24, kCeFrame}; };
    EXPECT_EQ(link.AwaitReply(), Reply::BlockA);

    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open, Op::Read}));
    EXPECT_EQ(port.calls[0].id, before);
    EXPECT_EQ(port.calls[1].name, "com1");
    EXPECT_NE(link.PortId, before);
    EXPECT_EQ(port.calls[2].id, link.PortId);  // the read goes to the reopened port
    EXPECT_EQ(port.calls[2].count, 24);
    EXPECT_EQ(port.polls, 1u);
}

// What a line error's reopen threw away is no reply: neither a block pieced together
// from what ReceiveBuffer held before nor a lone byte that is no longer there.
TEST_F(LinkPrimitives, ARepliedCountLostToTheReopenIsNoReply) {
    for (std::uint16_t count : {std::uint16_t{1}, std::uint16_t{7}, std::uint16_t{24}}) {
        SCOPED_TRACE(count);
        link.ReceiveBuffer.fill(0x61);  // left over from an earlier reply
        link.ReplyBuffer.fill(0x55);
        Queue(count);
        port.onPoll = [count](std::uint64_t poll) {
            return poll == 1 ? FakeCommPort::Report{count, kCeRxParity}
                             : FakeCommPort::Report{0, 0};
        };
        EXPECT_EQ(link.AwaitReply(), Reply::GaveUp);
        EXPECT_EQ(port.polls, ReplyPollLimit);
        EXPECT_EQ(link.ReplyBuffer[0], 0x55);
        EXPECT_EQ(link.ReplyBuffer[kBlockBOffset], 0x55);
        port.polls = 0;
        host.messages.clear();
    }
}

TEST_F(LinkPrimitives, AnErrorWithNothingWaitingReopensAndWaitsOn) {
    port.onPoll = [](std::uint64_t poll) {
        return poll == 1 ? FakeCommPort::Report{0, kCeIoe} : FakeCommPort::Report{1, 0};
    };
    EXPECT_EQ(link.AwaitReply(), Reply::LoneByte);
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open}));
    EXPECT_EQ(port.polls, 2u);
}

// ---- SendCommand ----

TEST_F(LinkPrimitives, SendCommandAcceptsItsEcho) {
    port.onTransmit = [this](std::uint8_t byte) { port.rx.push_back(byte); };
    link.LinkState = 0;
    link.CommandByte = CmdAttention;
    link.SendCommand();
    EXPECT_EQ(link.LinkState, kLinkAcknowledged);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Transmit, Op::Read}));
    EXPECT_EQ(port.calls[0].bytes, Bytes{CmdAttention});
    EXPECT_EQ(port.calls[1].count, 1);
}

TEST_F(LinkPrimitives, SendCommandRejectsAnotherEchoAndKeepsTheByte) {
    port.onTransmit = [this](std::uint8_t) { port.rx.push_back(0x55); };
    link.CommandByte = CmdAttention;
    link.SendCommand();
    EXPECT_EQ(link.LinkState, 0);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(kMsgWrongAcknowledge)});
    EXPECT_EQ(link.ReceiveBuffer[0], 0x55);
}

TEST_F(LinkPrimitives, SendCommandWithoutAnEchoSaysOnlyThatTheStationIsUnavailable) {
    link.ReceiveBuffer[0] = 0x77;  // would not match either
    link.CommandByte = CmdAttention;
    link.SendCommand();
    EXPECT_EQ(link.LinkState, 0);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(kMsgStationUnavailable)});
    EXPECT_EQ(port.Ops(), std::vector<Op>{Op::Transmit});
}

TEST_F(LinkPrimitives, SendCommandComparesTheHeadOfASevenByteFrame) {
    port.onTransmit = [this](std::uint8_t byte) { port.rx = {byte, 1, 2, 3, 4, 5, 6}; };
    link.CommandByte = CmdReadBlockB;
    link.SendCommand();
    EXPECT_EQ(link.LinkState, kLinkAcknowledged);
    EXPECT_EQ(Bytes(link.ReplyBuffer.begin() + 24, link.ReplyBuffer.begin() + 30),
              (Bytes{1, 2, 3, 4, 5, 6}));
    // The frame is read by the wait; the read of SendCommand finds nothing more.
    const auto reads = CallsOf(Op::Read);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1]->bytes, Bytes{});
}

// ---- SendImage ----

TEST_F(LinkPrimitives, SendImageWritesBlockAThenHalfASecondThenBlockB) {
    TParamImage image;
    std::iota(image.bytes.begin(), image.bytes.end(), std::uint8_t{100});
    link.SendImage(image);

    const auto writes = CallsOf(Op::Write);
    ASSERT_EQ(writes.size(), kImageSize);
    Bytes written;
    for (const auto* w : writes) {
        EXPECT_EQ(w->bytes.size(), 1u);  // one byte per call
        written.insert(written.end(), w->bytes.begin(), w->bytes.end());
    }
    EXPECT_EQ(written, Bytes(image.bytes.begin(), image.bytes.end()));
    EXPECT_EQ(writes[0]->atMicros, writes[23]->atMicros);
    EXPECT_GE(writes[24]->atMicros - writes[23]->atMicros, 500'000u);
    EXPECT_LT(writes[24]->atMicros - writes[23]->atMicros, 501'000u);
    EXPECT_EQ(writes[29]->atMicros, writes[24]->atMicros);
    EXPECT_TRUE(CallsOf(Op::Read).empty());
    EXPECT_EQ(port.polls, 0u);
}

// ---- Delay ----

TEST_F(LinkPrimitives, DelayProcessesMessagesAtLeastOnce) {
    for (std::int16_t ms : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
        host.waits.clear();
        const std::uint64_t before = clock.NowMicros();
        link.Delay(ms);
        EXPECT_EQ(host.waits, std::vector<std::uint32_t>{0}) << ms;
        EXPECT_EQ(clock.NowMicros(), before);
    }
}

TEST_F(LinkPrimitives, DelayAsksTheHostToWaitWhatRemains) {
    host.maxAdvanceMs = 70;  // the window wakes early
    const std::uint64_t before = clock.NowMicros();
    link.Delay(200);
    EXPECT_EQ(host.waits, (std::vector<std::uint32_t>{200, 130, 60}));
    EXPECT_EQ(clock.NowMicros() - before, 200'000u);
}

TEST_F(LinkPrimitives, DelayCountsAcrossTheWrapOfTheTickCount) {
    FakeClock late(((std::uint64_t{1} << 32) - 50) * 1000);  // 50 ms before the wrap
    FakeCommPort latePort(late);
    FakeLinkHost lateHost(late);
    lateHost.maxAdvanceMs = 10;
    RadioLink lateLink(latePort, lateHost);
    const std::uint64_t before = late.NowMicros();
    lateLink.Delay(100);
    EXPECT_EQ(late.NowMicros() - before, 100'000u);
}

TEST_F(LinkPrimitives, DelayMaxWaitsAlmostHalfAMinute) {
    const std::uint64_t before = clock.NowMicros();
    link.Delay(32767);
    EXPECT_EQ(clock.NowMicros() - before, 32'767'000u);
}

// ---- OpenPort, the port choice, the exit ----

TEST(LinkPortChoice, TheFirstChoiceOpensWithTheModeTextAndShowsTheRadioCommands) {
    FakeClock clock;
    FakeCommPort port(clock);
    FakeLinkHost host(clock);
    RadioLink link(port, host);
    EXPECT_FALSE(link.PortOpen);
    EXPECT_EQ(link.PortName, "");

    link.com1Click();
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Open, Op::SetState}));  // nothing to close
    EXPECT_EQ(port.calls[0].name, "com1");
    EXPECT_EQ(link.PortDeviceName, "com1");
    EXPECT_EQ(link.PortSettings, (TDCB{"com1", 4800, 'E', 8, StopBits::One}));
    EXPECT_EQ(port.lastDcb, link.PortSettings);
    EXPECT_EQ(link.PortId, port.calls[0].id);
    EXPECT_TRUE(link.PortOpen);
    EXPECT_EQ(host.portChosen, 1);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LinkPrimitives, EveryOpenPortClosesFirstAndSwitchingPortsClosesTheOld) {
    const std::int16_t com1 = link.PortId;
    link.com2Click();
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open, Op::SetState}));
    EXPECT_EQ(port.calls[0].id, com1);
    EXPECT_EQ(port.calls[1].name, "com2");
    EXPECT_EQ(link.PortSettings.Port, "com2");

    port.calls.clear();
    const std::int16_t com2 = link.PortId;
    EXPECT_TRUE(link.OpenPort());
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open, Op::SetState}));
    EXPECT_EQ(port.calls[0].id, com2);
    EXPECT_EQ(host.portChosen, 2);
}

TEST_F(LinkPrimitives, APortThatDoesNotOpenIsSaidSoAndTheRadioCommandsStillAppear) {
    port.failOpen = true;
    link.com2Click();
    EXPECT_TRUE(link.PortOpen);
    EXPECT_LT(link.PortId, 0);
    EXPECT_EQ(host.portChosen, 1);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Не вдалося відкрити порт com2 (/dev/ttyS0): "
                                                     "No such file or directory"});
}

#if defined(__linux__)
TEST_F(LinkPrimitives, RefusedAccessAddsTheDialoutHint) {
    port.failOpen = true;
    port.accessDenied = true;
    port.openError = "Permission denied";
    EXPECT_FALSE(link.OpenPort());
    EXPECT_EQ(host.Texts(), std::vector<std::string>{
                                "Не вдалося відкрити порт com1 (/dev/ttyS0): Permission denied\n"
                                "Додайте користувача до групи dialout (sudo usermod -aG "
                                "dialout $USER) і увійдіть знову."});
}
#endif

TEST(LinkExit, ClosesThePortOnlyWhenOneWasOpened) {
    FakeClock clock;
    FakeCommPort port(clock);
    FakeLinkHost host(clock);
    RadioLink link(port, host);
    link.ClosePortOnExit();
    EXPECT_TRUE(port.calls.empty());

    link.com1Click();
    link.ClosePortOnExit();
    ASSERT_EQ(port.Ops().back(), Op::Close);
    EXPECT_EQ(port.calls.back().id, link.PortId);
}

}  // namespace
}  // namespace de4
