// The tracing decorator: forwards every operation and reports the traffic.
#include <gtest/gtest.h>

#include "link/TracingCommPort.h"
#include "support/FakeClock.h"
#include "support/FakeCommPort.h"

namespace de4 {
namespace {

using test::FakeClock;
using test::FakeCommPort;
using Kind = TraceEvent::Kind;
using Bytes = std::vector<std::uint8_t>;

// Holds its own copies of the bytes and text, so the events can still be compared after the calls
// that raised them have returned.
struct Seen {
    Kind kind;
    std::uint32_t tickMs;
    Bytes bytes;
    std::string text;
    int result;
    friend bool operator==(const Seen&, const Seen&) = default;
};

TEST(TracingCommPort, ForwardsAndReportsTheTrafficWithItsTime) {
    // The clock counts microseconds and the events milliseconds: 5'000'000 gives tick 5000, and
    // the 40 ms step below makes it 5040.
    FakeClock clock(5'000'000);
    FakeCommPort inner(clock);
    std::vector<Seen> seen;
    TracingCommPort port(inner, [&](const TraceEvent& e) {
        seen.push_back({e.kind, e.tickMs, Bytes(e.bytes.begin(), e.bytes.end()),
                        std::string(e.text), e.result});
    });

    const std::int16_t id = port.OpenComm("com1", 1024, 1024);
    EXPECT_EQ(id, inner.openId);
    EXPECT_EQ(port.TransmitCommChar(id, 0x2A), 0);
    inner.rx = {0x2A};
    clock.AdvanceMs(40);
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), 0);
    EXPECT_EQ(stat.cbInQue, 1);
    EXPECT_EQ(port.GetCommError(id, stat), 0);  // the same count is not reported again
    std::uint8_t echo = 0;
    EXPECT_EQ(port.ReadComm(id, &echo, 1), 1);
    EXPECT_EQ(port.ReadComm(id, &echo, 1), 0);  // an empty read is not reported
    const std::uint8_t image[2] = {7, 8};
    EXPECT_EQ(port.WriteComm(id, image, 2), 2);
    // One poll that brings both an error and a changed count. The last count reported was 1 and no
    // poll has followed the read, so the drop to 0 shows up here too.
    inner.onPoll = [](std::uint64_t) { return FakeCommPort::Report{0, kCeFrame}; };
    EXPECT_EQ(port.GetCommError(id, stat), kCeFrame);
    EXPECT_EQ(port.CloseComm(id), 0);

    // Order matters in this comparison: the error comes before the count from the same poll. The
    // last field depends on the kind: the identifier for Open, the waiting count for Reply, the
    // bytes moved for Read and Write, the error bits for Error.
    const std::vector<Seen> expected{
        {Kind::Open, 5000, {}, "com1 (/dev/ttyS0)", id},
        {Kind::Command, 5000, {0x2A}, "", 0},
        {Kind::Reply, 5040, {}, "", 1},
        {Kind::Read, 5040, {0x2A}, "", 1},
        {Kind::Write, 5040, {7, 8}, "", 2},
        {Kind::Error, 5040, {}, "", kCeFrame},
        {Kind::Reply, 5040, {}, "", 0},
        {Kind::Close, 5040, {}, "", 0},
    };
    EXPECT_EQ(seen, expected);
    // The single command byte and the two-byte block both reached the inner port, in call order.
    EXPECT_EQ(inner.Sent(), (Bytes{0x2A, 7, 8}));
}

}  // namespace
}  // namespace de4
