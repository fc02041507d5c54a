// A cancel asked of the link (LinkHost::CancelAsked): both exchanges stop at the step
// where it is seen, say so once, show no success and leave the station and the image as
// they were; once the image is going out, programming no longer stops. A wait for a
// station that does not answer ends at the cancel, not at the give-up.
#include <gtest/gtest.h>

#include "commands/LinkMessages.h"
#include "sheet/SheetTesting.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

using test::FakeLinkBench;
using test::FakeStation;
using test::SampleImage;
using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;
using Kind = LinkStep::Kind;

constexpr std::uint64_t kMs = 1000;

struct CancelRow {
    const char* name;
    bool programming;      // else the read-out
    Kind askedAt;          // the cancel is asked as this step begins
    std::uint8_t command;  // and, for SendingCommand, this command's
    Bytes sent;            // what went over the line, all of it
    bool cancelled;        // else the exchange ends as it would have
};

class CancelledExchange : public testing::TestWithParam<CancelRow> {
  protected:
    void SetUp() override {
        bench.station.SetMemory(SampleImage(3));
        bench.link.com1Click();
        bench.device.sent.clear();
        const CancelRow& row = GetParam();
        bench.host.onProgress = [this, &row](const LinkStep& step) {
            if (step.kind == row.askedAt && (row.command == 0 || step.command == row.command)) {
                bench.host.cancelAsked = true;
            }
        };
    }

    Bytes Sent() const {
        Bytes bytes;
        for (const auto& s : bench.device.sent)
            bytes.push_back(s.byte);
        return bytes;
    }

    FakeLinkBench bench;
};

TEST_P(CancelledExchange, StopsWhereTheCancelIsSeenAndReportsNothingAsDone) {
    const CancelRow& row = GetParam();
    const TParamImage before = bench.station.Memory();
    const TParamImage untouched = SampleImage(77);
    TParamImage out = untouched;
    const LinkResult result =
        row.programming ? bench.link.ProgramImage(SampleImage(9)) : bench.link.ReadImage(out);

    EXPECT_EQ(Sent(), row.sent);
    EXPECT_EQ(bench.host.depth, 0);
    if (!row.cancelled) {
        EXPECT_TRUE(result.Succeeded());
        EXPECT_EQ(bench.host.Texts(), Texts{std::string(kMsgProgrammingDone)});
        EXPECT_THAT(bench.station.programmed, ::testing::Optional(test::SameImage(SampleImage(9))));
        return;
    }
    EXPECT_EQ(result.failure, LinkFailure::Cancelled);
    EXPECT_EQ(bench.host.failures, std::vector<LinkFailure>{LinkFailure::Cancelled});
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(kMsgCancelled)});
    EXPECT_FALSE(bench.station.programmed.has_value());
    EXPECT_THAT(bench.station.Memory(), test::SameImage(before));
    EXPECT_THAT(out, test::SameImage(untouched));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CancelledExchange,
    testing::Values(CancelRow{"ProgrammingAtTheOpen", true, Kind::OpeningPort, 0, {}, true},
                    CancelRow{"ProgrammingWaitingForTheFirstEcho",
                              true,
                              Kind::SendingCommand,
                              CmdAttention,
                              {CmdAttention},
                              true},
                    CancelRow{"ProgrammingWaitingForTheEchoOfTheWrite",
                              true,
                              Kind::SendingCommand,
                              CmdWriteImage,
                              {CmdAttention, CmdWriteImage},
                              true},
                    CancelRow{"ProgrammingOnceTheImageGoesOut", true, Kind::WritingBlockA, 0,
                              [] {
                                  Bytes all{CmdAttention, CmdWriteImage};
                                  const TParamImage image = SampleImage(9);
                                  all.insert(all.end(), image.bytes.begin(), image.bytes.end());
                                  return all;
                              }(),
                              false},
                    CancelRow{"ReadOutWaitingForBlockA",
                              false,
                              Kind::WaitingForBlockA,
                              0,
                              {CmdAttention, CmdReadBlockA},
                              true},
                    CancelRow{"ReadOutBeforeTheReopen",
                              false,
                              Kind::ReopeningPort,
                              0,
                              {CmdAttention, CmdReadBlockA},
                              true},
                    CancelRow{"ReadOutWaitingForTheEchoOfBlockB",
                              false,
                              Kind::SendingCommand,
                              CmdReadBlockB,
                              {CmdAttention, CmdReadBlockA, CmdReadBlockB},
                              true}),
    test::RowName());

// The steps say what they wait for and whether they can still be cancelled.
TEST(LinkSteps, NameTheirGiveUpAndWhetherACancelIsTaken) {
    FakeLinkBench bench;
    bench.link.com1Click();
    ASSERT_TRUE(bench.link.ProgramImage(SampleImage()));
    TParamImage out;
    ASSERT_TRUE(bench.link.ReadImage(out));
    for (const LinkStep& step : bench.host.reported) {
        const bool waits = step.kind == Kind::SendingCommand ||
                           step.kind == Kind::WaitingForBlockA ||
                           step.kind == Kind::WaitingForBlockB;
        EXPECT_EQ(step.giveUpMs, waits ? kReplyGiveUpMs : 0u) << static_cast<int>(step.kind);
        EXPECT_EQ(step.cancellable,
                  step.kind != Kind::WritingBlockA && step.kind != Kind::WritingBlockB)
            << static_cast<int>(step.kind);
    }
    EXPECT_EQ(bench.host.steps.front(), "opening port com1");
    EXPECT_EQ(bench.host.steps.back(), "waiting for block B");
}

TEST(LinkCancel, EndsTheWaitForASilentStationAtOnce) {
    FakeLinkBench bench;
    bench.link.com1Click();
    bench.station.SetFault(FakeStation::Fault::Silent);
    const std::uint64_t start = bench.clock.NowMicros();
    bench.host.onProcessMessages = [&bench, start] {
        if (bench.clock.NowMicros() - start >= 500 * kMs) {
            bench.host.cancelAsked = true;
        }
    };
    TParamImage out;
    EXPECT_EQ(bench.link.ReadImage(out).failure, LinkFailure::Cancelled);
    ASSERT_EQ(bench.host.messages.size(), 1u);
    const std::uint64_t took = bench.host.messages[0].atMicros - start;
    EXPECT_GE(took, 500 * kMs);
    EXPECT_LT(took, 600 * kMs);  // one round of the wait's polls after the ask, not 3 s
}

}  // namespace
}  // namespace de4
