// The link primitives as such, over a scripted port: OpenPort, Delay, AwaitReply,
// SendCommand, SendImage, the port choice and the close on exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <tuple>

#include "link/Link.h"
#include "support/FakeClock.h"
#include "support/FakeCommPort.h"
#include "support/FakeLinkHost.h"
#include "support/UserWords.h"

namespace de4 {
namespace {

using test::FakeClock;
using test::FakeCommPort;
using test::FakeLinkHost;
using Op = FakeCommPort::Op;
using Bytes = std::vector<std::uint8_t>;
using Reply = RadioLink::Reply;

// Shared bench for the tests below: a RadioLink wired to a scripted port and a host, both running
// on one fake clock. Time moves only through that clock, so elapsed times can be checked in
// microseconds without real waiting.
class LinkPrimitives : public testing::Test {
  protected:
    // Choosing com1 gives each test an open port with a valid PortId. The calls and the portChosen
    // count which that leaves behind are wiped, so a test sees only what it causes itself.
    // ReplyBuffer is filled with 0xEE so that a byte the link did not write can be told from a
    // written zero.
    void SetUp() override {
        link.com1Click();
        port.calls.clear();
        host.portChosen = 0;
        link.ReplyBuffer.fill(0xEE);
    }

    // Bytes 1, 2, 3, ... as the station's reply.
    void Queue(std::size_t count) {
        // Counting starts at 1, so no queued byte of the lengths used here equals the zeros that
        // taking block A leaves in the rest of the buffer.
        for (std::size_t i = 1; i <= count; ++i) {
            port.rx.push_back(static_cast<std::uint8_t>(i));
        }
    }
    // The pointers lead into port.calls, so they hold only until that vector is cleared or grows.
    // Collect them after the link has done its work and use them before the port is called again.
    std::vector<const FakeCommPort::Call*> CallsOf(Op op) const {
        std::vector<const FakeCommPort::Call*> found;
        for (const auto& c : port.calls) {
            if (c.op == op)
                found.push_back(&c);
        }
        return found;
    }

    // The order matters: members are built top to bottom, and the port and the host take the
    // clock, then the link takes both of them.
    FakeClock clock;
    FakeCommPort port{clock};
    FakeLinkHost host{clock};
    RadioLink link{port, host};
};

// ---- AwaitReply: each wait takes what its step expects ----

using Expect = RadioLink::Expect;

// One wait: what the step expects, what is queued and what must come of it. When the wait gives
// up, read is 0, because a block that is too short is not taken in part.
struct FrameRow {
    const char* name;
    Expect expect;
    std::size_t queued;  // bytes 1, 2, 3, ... waiting when the wait begins
    Reply reply;
    std::size_t read;  // bytes the wait took
};

class AwaitReplyFrames : public LinkPrimitives, public testing::WithParamInterface<FrameRow> {};

TEST_P(AwaitReplyFrames, TakesExactlyWhatItsStepExpectsAndLeavesTheRest) {
    const FrameRow row = GetParam();
    Queue(row.queued);
    const std::uint64_t start = clock.NowMicros();
    EXPECT_EQ(link.AwaitReply(row.expect), row.reply);

    EXPECT_TRUE(host.messages.empty()) << "the caller says what failed";
    const auto reads = CallsOf(Op::Read);
    // Starts as the untouched filler and is then changed only where the reply should have written.
    // Comparing the whole buffer therefore also catches stray writes outside the block.
    Bytes expected(kReplyBufferSize, 0xEE);
    if (row.reply != Reply::GaveUp) {
        EXPECT_EQ(clock.NowMicros() - start, 1u) << "ends at the first poll";
        ASSERT_EQ(reads.size(), 1u);
        EXPECT_EQ(reads[0]->count, static_cast<int>(row.read));
        // Taking block A rewrites the whole reply buffer: bytes 0 to 23 get the data and the rest
        // become zero.
        if (row.expect == Expect::BlockA) {
            std::fill(expected.begin(), expected.end(), 0);
            // Block B goes to bytes 24 to 29 and leaves the others alone, here still 0xEE. A block
            // A taken just before it thus survives, which is why the two must be taken in that
            // order.
            std::iota(expected.begin(), expected.begin() + 24, 1);
        } else if (row.expect == Expect::BlockB) {
            std::iota(expected.begin() + 24, expected.begin() + 30, 1);
        } else {
            // An echo lands in ReceiveBuffer only, so the expected ReplyBuffer stays all 0xEE.
            EXPECT_EQ(link.ReceiveBuffer[0], 1);
        }
    } else {
        // With 23 of block A's 24 bytes queued, the wait runs its full time and never reads, so
        // all 23 are still in the queue at the check below.
        EXPECT_GE(clock.NowMicros() - start, kReplyGiveUpMs * 1000ull);
        EXPECT_TRUE(reads.empty());
    }
    EXPECT_EQ(Bytes(link.ReplyBuffer.begin(), link.ReplyBuffer.end()), expected);
    EXPECT_EQ(port.rx.size(), row.queued - row.read) << "what follows stays queued";
}

// Each block is tried at its exact length, one byte short and one byte over. With 48 bytes queued
// for block A, 24 are taken and 24 stay. With 25 queued for an echo, one is taken and a whole
// block A is left for the next wait.
INSTANTIATE_TEST_SUITE_P(
    Steps, AwaitReplyFrames,
    testing::Values(FrameRow{"EchoAlone", Expect::Echo, 1, Reply::Echo, 1},
                    FrameRow{"EchoGluedToBlockA", Expect::Echo, 25, Reply::Echo, 1},
                    FrameRow{"EchoOfAFrame", Expect::Echo, 7, Reply::Echo, 1},
                    FrameRow{"NoEcho", Expect::Echo, 0, Reply::GaveUp, 0},
                    FrameRow{"BlockAWhole", Expect::BlockA, 24, Reply::BlockA, 24},
                    FrameRow{"BlockAAndAByteMore", Expect::BlockA, 25, Reply::BlockA, 24},
                    FrameRow{"TwoBlocksA", Expect::BlockA, 48, Reply::BlockA, 24},
                    FrameRow{"BlockAOneShort", Expect::BlockA, 23, Reply::GaveUp, 0},
                    FrameRow{"BlockASevenOnly", Expect::BlockA, 7, Reply::GaveUp, 0},
                    FrameRow{"BlockBWhole", Expect::BlockB, 6, Reply::BlockB, 6},
                    FrameRow{"BlockBAndAByteMore", Expect::BlockB, 7, Reply::BlockB, 6},
                    FrameRow{"BlockBOneShort", Expect::BlockB, 5, Reply::GaveUp, 0}),
    [](const testing::TestParamInfo<FrameRow>& row) { return row.param.name; });

// A block that comes in parts is taken once its last byte is queued, not before.
TEST_F(LinkPrimitives, ABlockInPartsIsTakenWhenItsLastByteIsQueued) {
    // All 24 bytes are in the port from the start, but the link is told of only one more per
    // millisecond by onPoll. A link that read early would get real data, so the timing below is
    // what shows that it waited.
    Queue(24);
    const std::uint64_t start = clock.NowMicros();
    // The port's wait is made to end every millisecond, in step with the count, so that the link
    // polls again as each byte is reported.
    port.wakeAfterMicros = 1000;
    port.onPoll = [&](std::uint64_t) {
        const std::uint64_t ms = (clock.NowMicros() - start) / 1000;
        return FakeCommPort::Report{static_cast<std::uint16_t>(std::min<std::uint64_t>(ms, 24)), 0};
    };
    EXPECT_EQ(link.AwaitReply(Expect::BlockA), Reply::BlockA);
    EXPECT_EQ(link.QueueCount, 24);
    // At 23 ms the report is 23, one too few, and at 24 ms it is 24 and the block is taken. The
    // upper bound leaves room for the time the polls themselves use.
    EXPECT_GE(clock.NowMicros() - start, 24'000u);
    EXPECT_LT(clock.NowMicros() - start, 26'000u);
}

TEST_F(LinkPrimitives, AWaitSleepsOnThePortForThreeSecondsAndLetsTheWindowPaint) {
    std::vector<std::uint64_t> rounds;
    // Notes when the host gets to process messages during the wait. The gaps between these times,
    // including those before the first and after the last, must not exceed 50 ms, or the window
    // would stop repainting.
    host.onProcessMessages = [&] { rounds.push_back(clock.NowMicros()); };
    const std::uint64_t start = clock.NowMicros();
    EXPECT_EQ(link.AwaitReply(Expect::Echo), Reply::GaveUp);
    const std::uint64_t took = clock.NowMicros() - start;
    EXPECT_GE(took, 3'000'000u);
    EXPECT_LT(took, 3'002'000u);
    // Far fewer polls than microseconds: the time went in the port's waits.
    EXPECT_LT(port.polls, 200u);
    // Polls and waits alternate, beginning and ending with a poll. The final poll means that a
    // reply arriving during the last wait is still seen before the link gives up.
    EXPECT_EQ(port.waits + 1, port.polls);
    ASSERT_FALSE(rounds.empty());
    EXPECT_LE(rounds.front() - start, 50'000u);
    for (std::size_t i = 1; i < rounds.size(); ++i) {
        EXPECT_LE(rounds[i] - rounds[i - 1], 50'000u) << "round " << i;
    }
    EXPECT_LE(clock.NowMicros() - rounds.back(), 50'000u);
    EXPECT_TRUE(std::all_of(host.waits.begin(), host.waits.end(), [](std::uint32_t w) {
        return w == 0;
    })) << "the wait is the port's, not the host's";
}

struct GiveUpRow {
    const char* name;
    std::uint64_t arrivesMicros;  // after the wait began
    bool found;
};

class AwaitReplyGiveUp : public LinkPrimitives, public testing::WithParamInterface<GiveUpRow> {};

// The bytes are queued from the start but reported only from arrivesMicros on, so each row sets
// the moment at which the link first learns of them.
TEST_P(AwaitReplyGiveUp, CountsThreeSecondsFromTheStartOfTheWait) {
    const GiveUpRow row = GetParam();
    Queue(24);
    const std::uint64_t start = clock.NowMicros();
    // Waking every half millisecond makes the polls fine enough for rows only 2 ms to either side
    // of the limit: 2,998,000 µs must be found and 3,002,000 µs must not.
    port.wakeAfterMicros = 500;
    port.onPoll = [&](std::uint64_t) {
        const bool there = clock.NowMicros() - start >= row.arrivesMicros;
        return FakeCommPort::Report{there ? std::uint16_t{24} : std::uint16_t{0}, 0};
    };
    EXPECT_EQ(link.AwaitReply(Expect::BlockA), row.found ? Reply::BlockA : Reply::GaveUp);
    // The first queued byte is 1, so 1 shows that the block was copied, and 0xEE that giving up
    // left the buffer as it was.
    EXPECT_EQ(link.ReplyBuffer[0], row.found ? 1 : 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Edges, AwaitReplyGiveUp,
                         testing::Values(GiveUpRow{"JustBefore", 2'998'000, true},
                                         GiveUpRow{"JustAfter", 3'002'000, false},
                                         GiveUpRow{"Late", 3'100'000, false}),
                         [](const testing::TestParamInfo<GiveUpRow>& row) {
                             return row.param.name;
                         });

// A reply is taken by what its step expects, not by its bytes: 24 bytes that are all 0x2A
// are block A, six of them block B.
TEST_F(LinkPrimitives, AwaitReplyGoesByWhatItExpectsNotTheBytes) {
    for (const auto& [expect, count, reply] :
         {std::tuple{Expect::BlockA, std::size_t{24}, Reply::BlockA},
          std::tuple{Expect::BlockB, std::size_t{6}, Reply::BlockB}}) {
        SCOPED_TRACE(count);
        link.ReplyBuffer.fill(0xEE);
        port.rx.assign(count, CmdAttention);  // with no onPoll, a poll reports rx's size
        EXPECT_EQ(link.AwaitReply(expect), reply);
        // Block A starts at the front of the reply buffer and block B at kBlockBOffset, so the
        // check looks where the expected kind should have gone.
        const std::size_t from = expect == Expect::BlockA ? 0 : kBlockBOffset;
        EXPECT_EQ(Bytes(link.ReplyBuffer.begin() + from, link.ReplyBuffer.begin() + from + count),
                  Bytes(count, CmdAttention));
        EXPECT_TRUE(port.rx.empty());
    }
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(LinkPrimitives, AnErrorReopensThePortAndItsCountIsUsedAtThatPoll) {
    const std::int16_t before = link.PortId;
    Queue(24);
    port.openClearsRx = false;  // so the read after the reopen shows where it went
    // The same poll reports both a framing error and a full block. The link must reopen the port
    // and still act on the 24 it was given, without polling again.
    port.onPoll = [](std::uint64_t) { return FakeCommPort::Report{24, kCeFrame}; };
    EXPECT_EQ(link.AwaitReply(Expect::BlockA), Reply::BlockA);

    // The reopen inside a wait is a close and an open with no SetState, unlike OpenPort, which
    // also sets the state.
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open, Op::Read}));
    EXPECT_EQ(port.calls[0].id, before);
    EXPECT_EQ(port.calls[1].name, "com1");
    // The reopened port has a new id. A read that used an id saved before the reopen would go to
    // the closed port, so PortId has to be looked up afresh.
    EXPECT_NE(link.PortId, before);
    EXPECT_EQ(port.calls[2].id, link.PortId);  // the read goes to the reopened port
    EXPECT_EQ(port.calls[2].count, 24);
    EXPECT_EQ(port.polls, 1u);
}

// What a line error's reopen threw away is no reply: neither a block pieced together
// from what ReceiveBuffer held before nor an echo that is no longer there.
TEST_F(LinkPrimitives, ARepliedCountLostToTheReopenIsNoReply) {
    for (Expect expect : {Expect::Echo, Expect::BlockA, Expect::BlockB}) {
        SCOPED_TRACE(static_cast<int>(expect));
        // With this filler, a link that trusted the reported count would find 24 plausible bytes
        // in ReceiveBuffer although the read brought none.
        link.ReceiveBuffer.fill(0x61);  // left over from an earlier reply
        link.ReplyBuffer.fill(0x55);
        Queue(24);
        // Only the first poll reports bytes, together with a parity error. The reopen empties the
        // queue, the read that follows finds nothing, and the later polls report 0, so the wait
        // has to run on until it gives up.
        port.onPoll = [](std::uint64_t poll) {
            return poll == 1 ? FakeCommPort::Report{24, kCeRxParity} : FakeCommPort::Report{0, 0};
        };
        EXPECT_EQ(link.AwaitReply(expect), Reply::GaveUp);
        EXPECT_EQ(link.ReplyBuffer[0], 0x55);
        EXPECT_EQ(link.ReplyBuffer[kBlockBOffset], 0x55);
        // The script goes by the poll number, so the count returns to 0 to make the next round's
        // first poll number 1 again and raise the error once more.
        port.polls = 0;
    }
}

TEST_F(LinkPrimitives, AnErrorWithNothingWaitingReopensAndWaitsOn) {
    // The error comes with a count of 0, so after the reopen there is nothing to read yet. The
    // echo is reported at the second poll, and the single Read shows that the first one led to no
    // read.
    port.onPoll = [](std::uint64_t poll) {
        return poll == 1 ? FakeCommPort::Report{0, kCeIoe} : FakeCommPort::Report{1, 0};
    };
    port.rx = {0x2A};
    port.openClearsRx = false;
    EXPECT_EQ(link.AwaitReply(Expect::Echo), Reply::Echo);
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open, Op::Read}));
    EXPECT_EQ(port.polls, 2u);
}

// ---- SendCommand ----

TEST_F(LinkPrimitives, SendCommandAcceptsItsEcho) {
    port.onTransmit = [this](std::uint8_t byte) { port.rx.push_back(byte); };
    // Cleared first, so that kLinkAcknowledged afterwards can only come from this SendCommand.
    link.LinkState = 0;
    link.CommandByte = CmdAttention;
    EXPECT_TRUE(link.SendCommand());
    EXPECT_EQ(link.LinkState, kLinkAcknowledged);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Transmit, Op::Read}));
    EXPECT_EQ(port.calls[0].bytes, Bytes{CmdAttention});
    EXPECT_EQ(port.calls[1].count, 1);
}

TEST_F(LinkPrimitives, SendCommandRejectsAnotherEchoAndKeepsTheByte) {
    port.onTransmit = [this](std::uint8_t) { port.rx.push_back(0x55); };
    link.CommandByte = CmdAttention;
    EXPECT_EQ(link.SendCommand().failure, LinkFailure::WrongEcho);
    EXPECT_EQ(link.LinkState, 0);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(test::kWrongAcknowledge)});
    // The byte that did not match stays in ReceiveBuffer after the failure, where it can still be
    // looked at.
    EXPECT_EQ(link.ReceiveBuffer[0], 0x55);
}

TEST_F(LinkPrimitives, SendCommandWithoutAnEchoSaysOnlyThatTheStationIsUnavailable) {
    // A stale byte that differs from the command. If it were compared after the wait gave up, a
    // wrong acknowledge would be reported as well, so the single message and the lack of a Read
    // show that the comparison is skipped.
    link.ReceiveBuffer[0] = 0x77;  // would not match either
    link.CommandByte = CmdAttention;
    EXPECT_EQ(link.SendCommand().failure, LinkFailure::NoEcho);
    EXPECT_EQ(link.LinkState, 0);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{std::string(test::kStationUnavailable)});
    EXPECT_EQ(port.Ops(), std::vector<Op>{Op::Transmit});
}

// One station answer and its outcome. As SendCommand reads a single byte, leftQueued is one less
// than the length of reply.
struct EchoRow {
    const char* name;
    std::uint8_t command;
    Bytes reply;  // what the station sends
    std::uint8_t linkState;
    std::vector<std::string> messages;
    std::size_t leftQueued;
};

class SendCommandEcho : public LinkPrimitives, public testing::WithParamInterface<EchoRow> {};

// The echo is compared as soon as its byte is read; whatever follows it stays queued.
TEST_P(SendCommandEcho, ComparesTheFirstByteAtOnce) {
    const EchoRow row = GetParam();
    port.onTransmit = [&](std::uint8_t) { port.rx.assign(row.reply.begin(), row.reply.end()); };
    link.CommandByte = row.command;
    const std::uint64_t start = clock.NowMicros();
    const LinkResult sent = link.SendCommand();
    // An accepted echo leaves failure empty; a rejected one holds WrongEcho. The row's linkState
    // decides which of the two is expected.
    EXPECT_EQ(sent.failure, row.linkState == kLinkAcknowledged
                                ? std::nullopt
                                : std::optional<LinkFailure>(LinkFailure::WrongEcho));
    EXPECT_EQ(link.LinkState, row.linkState);
    EXPECT_EQ(host.Texts(), row.messages);
    EXPECT_LT(clock.NowMicros() - start, 1000u) << "no waiting for more";
    EXPECT_EQ(CallsOf(Op::Read).size(), 1u);
    EXPECT_EQ(port.rx.size(), row.leftQueued);
    EXPECT_EQ(Bytes(link.ReplyBuffer.begin(), link.ReplyBuffer.end()),
              Bytes(kReplyBufferSize, 0xEE));
}

const std::string kWrong(test::kWrongAcknowledge);

// A stray byte is not skipped to look for the echo behind it. For {0x00, 0x2A} the 0x00 is
// compared with the command and rejected, and the true echo 0x2A stays queued.
INSTANTIATE_TEST_SUITE_P(
    Replies, SendCommandEcho,
    testing::Values(
        EchoRow{"EchoOfAFrame", CmdReadBlockB, {0x61, 1, 2, 3, 4, 5, 6}, kLinkAcknowledged, {}, 6},
        EchoRow{"EchoGluedToBlockA", CmdReadBlockA, Bytes(25, 0x60), kLinkAcknowledged, {}, 24},
        EchoRow{"StrayByteAheadOfTheEcho", CmdAttention, {0x00, 0x2A}, 0, {kWrong}, 1},
        EchoRow{"StrayByteAheadOfAFrame",
                CmdReadBlockB,
                {0x7F, 0x61, 1, 2, 3, 4, 5, 6},
                0,
                {kWrong},
                7}),
    [](const testing::TestParamInfo<EchoRow>& row) { return row.param.name; });

// ---- SendImage ----

TEST_F(LinkPrimitives, SendImageWritesBlockAThenHalfASecondThenBlockB) {
    TParamImage image;
    // The bytes run 100, 101 and so on, all different, so a swapped, lost or repeated byte shows
    // in the comparison.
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
    // Writes 0 to 23 are block A and 24 to 29 are block B. Within a block no time passes between
    // bytes; the whole pause lies between writes 23 and 24.
    EXPECT_EQ(writes[0]->atMicros, writes[23]->atMicros);
    EXPECT_GE(writes[24]->atMicros - writes[23]->atMicros, 500'000u);
    EXPECT_LT(writes[24]->atMicros - writes[23]->atMicros, 501'000u);
    EXPECT_EQ(writes[29]->atMicros, writes[24]->atMicros);
    // SendImage neither polls nor reads, so it cannot tell whether the station took the image.
    // That is for its caller to find out.
    EXPECT_TRUE(CallsOf(Op::Read).empty());
    EXPECT_EQ(port.polls, 0u);
}

// ---- Delay ----

TEST_F(LinkPrimitives, DelayProcessesMessagesAtLeastOnce) {
    // For zero and negative times, down to the lowest 16-bit value, the host is still called once
    // with a wait of 0. Read as unsigned, -32768 would instead become a delay of over half a
    // minute.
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
    // Each wake comes after 70 ms at most, so 200 leaves 130 and then 60. The last 60 fits within
    // one wait, and the sum is exactly 200 ms with no overshoot.
    EXPECT_EQ(host.waits, (std::vector<std::uint32_t>{200, 130, 60}));
    EXPECT_EQ(clock.NowMicros() - before, 200'000u);
}

TEST_F(LinkPrimitives, DelayCountsAcrossTheWrapOfTheTickCount) {
    // The delay begins at tick 2^32 - 50 and ends at tick 50. Only an unsigned 32-bit difference
    // gives the 100 ms that passed; comparing against a computed end tick would go wrong at the
    // wrap.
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
    // The largest value that the 16-bit argument can hold.
    link.Delay(32767);
    EXPECT_EQ(clock.NowMicros() - before, 32'767'000u);
}

// ---- OpenPort, the port choice, the exit ----

TEST(LinkPortChoice, TheFirstChoiceOpensWithTheModeTextAndShowsTheRadioCommands) {
    // Built by hand instead of using the fixture, whose SetUp has already chosen a port and so
    // would hide the state before the first choice.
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
    // Saved again because com2Click replaced PortId. The close that follows must name this id and
    // not the one from com1.
    const std::int16_t com2 = link.PortId;
    EXPECT_TRUE(link.OpenPort());
    EXPECT_EQ(port.Ops(), (std::vector<Op>{Op::Close, Op::Open, Op::SetState}));
    EXPECT_EQ(port.calls[0].id, com2);
    // One for the click and one for the direct OpenPort call: the host is told at each open, not
    // only when the user picks a port.
    EXPECT_EQ(host.portChosen, 2);
}

TEST_F(LinkPrimitives, APortThatDoesNotOpenIsSaidSoAndTheRadioCommandsStillAppear) {
    port.failOpen = true;
    link.com2Click();
    // PortOpen stays true although the open failed, so it does not by itself tell that the port is
    // usable; the negative PortId does.
    EXPECT_TRUE(link.PortOpen);
    EXPECT_LT(link.PortId, 0);
    EXPECT_EQ(host.portChosen, 1);
    EXPECT_EQ(host.Texts(), std::vector<std::string>{"Не вдалося відкрити порт com2 (/dev/ttyS0): "
                                                     "No such file or directory"});
}

// The hint goes only where the port says the group dialout grants access, and only for
// a refusal: the system's reason alone everywhere else.
TEST_F(LinkPrimitives, RefusedAccessAddsTheDialoutHintWhereTheGroupGrantsIt) {
    const std::string refused = "Не вдалося відкрити порт com1 (/dev/ttyS0): Permission denied";
    const std::string hint =
        "\nДодайте користувача до групи dialout (sudo usermod -aG dialout $USER) і увійдіть знову.";
    const struct {
        const char* name;
        bool accessDenied;
        bool dialout;
        std::string text;
    } cases[] = {
        {"refused where dialout grants access", true, true, refused + hint},
        {"refused where no group grants it", true, false, refused},
        {"another failure where dialout grants access", false, true, refused},
    };
    // All three cases give the same system reason, so the hint can depend only on the two flags,
    // and it appears only when both are set. Messages are cleared each round because the host
    // keeps collecting them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        port.failOpen = true;
        port.accessDenied = c.accessDenied;
        port.accessByDialoutGroup = c.dialout;
        port.openError = "Permission denied";
        EXPECT_FALSE(link.OpenPort());
        EXPECT_EQ(host.Texts(), std::vector<std::string>{c.text});
    }
}

TEST(LinkExit, ClosesThePortOnlyWhenOneWasOpened) {
    FakeClock clock;
    FakeCommPort port(clock);
    FakeLinkHost host(clock);
    RadioLink link(port, host);
    // No port has been chosen yet, so PortId names nothing that could be closed, and the port must
    // not be called at all.
    link.ClosePortOnExit();
    EXPECT_TRUE(port.calls.empty());

    link.com1Click();
    link.ClosePortOnExit();
    ASSERT_EQ(port.Ops().back(), Op::Close);
    // PortId keeps its value after the close, which is what lets the closed id be compared with it
    // here.
    EXPECT_EQ(port.calls.back().id, link.PortId);
}

}  // namespace
}  // namespace de4
