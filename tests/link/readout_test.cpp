// Reading a station's memory (ReadImage, and ReadStationOntoSheet as the window runs it)
// over the whole fake link: the success path under both kinds of delivery, every failure,
// and what is left of the sheet and of ReplyBuffer.
#include <gtest/gtest.h>

#include "commands/Commands.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"
#include "support/SheetSnapshot.h"

namespace de4 {
namespace {

using test::FakeLinkBench;
using test::FakeSerialDevice;
using test::FakeStation;
using test::SampleImage;
using test::SheetSnapshot;
using Bytes = std::vector<std::uint8_t>;
using Kind = FakeSerialDevice::Kind;
using Texts = std::vector<std::string>;

constexpr std::uint64_t kMs = 1000;

class Readout : public testing::Test {
  protected:
    void SetUp() override {
        sheet.FormCreate();
        LoadImage(sheet, SampleImage(40));  // what the sheet shows before
        sheet.SetBand(Band::HF);
        bench.station.SetMemory(SampleImage(3));
        bench.link.com1Click();
        bench.device.sent.clear();
        bench.device.events.clear();
    }

    Bytes Sent() const {
        Bytes bytes;
        for (const auto& s : bench.device.sent)
            bytes.push_back(s.byte);
        return bytes;
    }
    Bytes Reply() const { return {bench.link.ReplyBuffer.begin(), bench.link.ReplyBuffer.end()}; }

    // The sheet as LoadImage shows `image` on it.
    SheetSnapshot Showing(const TParamImage& image) {
        ParamSheet expected;
        expected.FormCreate();
        LoadImage(expected, SampleImage(40));
        expected.SetBand(Band::HF);
        LoadImage(expected, image);
        return SheetSnapshot(expected);
    }

    ParamSheet sheet;
    FakeLinkBench bench;
};

struct Delivery {
    const char* name;
    std::uint64_t packetMicros;
};

class ReadoutDelivery : public Readout, public testing::WithParamInterface<Delivery> {};

TEST_P(ReadoutDelivery, FillsTheSheetAfterTheBoxIsClosed) {
    bench.device.packetMicros = GetParam().packetMicros;
    const SheetSnapshot before(sheet);
    bool sheetUnchangedAtBox = false;
    bench.host.onInformation = [&](std::string_view) {
        sheetUnchangedAtBox = SheetSnapshot(sheet) == before;
    };

    ASSERT_TRUE(ReadStationOntoSheet(bench.link, sheet));

    EXPECT_EQ(bench.host.Texts(), Texts{std::string(kMsgReadDone)});
    EXPECT_TRUE(sheetUnchangedAtBox);
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(bench.station.Memory())));
    EXPECT_EQ(sheet.band(), Band::HF);  // the image carries no band
    Bytes expectedReply(bench.station.Memory().bytes.begin(), bench.station.Memory().bytes.end());
    expectedReply.push_back(0);
    EXPECT_EQ(Reply(), expectedReply);
    EXPECT_EQ(bench.host.started, 1);
    EXPECT_EQ(bench.host.finished, 1);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, ReadoutDelivery,
                         testing::Values(Delivery{"ByteByByte", 0},
                                         Delivery{"UsbPacketsEvery16ms", 16 * kMs}),
                         [](const testing::TestParamInfo<Delivery>& row) {
                             return row.param.name;
                         });

TEST_F(Readout, TheWireCarriesTheThreeCommandsWithTheirPausesAndReopens) {
    TParamImage image;
    ASSERT_TRUE(bench.link.ReadImage(image));
    EXPECT_THAT(image, test::SameImage(bench.station.Memory()));
    ASSERT_EQ(Sent(), (Bytes{CmdAttention, CmdReadBlockA, CmdReadBlockB}));

    std::uint64_t echoRead = 0, blockRead = 0, reopened = 0;
    for (const auto& e : bench.device.events) {
        if (e.kind == Kind::Read && e.bytes == Bytes{CmdAttention})
            echoRead = e.atMicros;
        if (e.kind == Kind::Read && e.bytes.size() == 24)
            blockRead = e.atMicros;
        if (e.kind == Kind::Open && blockRead != 0)
            reopened = e.atMicros;
    }
    const auto& sent = bench.device.sent;
    EXPECT_GE(sent[1].handedMicros - echoRead, 100 * kMs);
    EXPECT_GE(reopened - blockRead, 100 * kMs);
    EXPECT_GE(sent[2].handedMicros, reopened);
    EXPECT_EQ(bench.device.Count(Kind::Open), 2);  // at the start, and before 0x61
}

TEST_F(Readout, TheReopenDropsWhatCameAfterBlockA) {
    int delays = 0;
    bench.host.onProcessMessages = [&] {
        if (++delays == 2) {  // the pause after block A
            bench.device.Arrive(bench.clock.NowMicros(), {0x99});
        }
    };
    ASSERT_TRUE(ReadStationOntoSheet(bench.link, sheet));
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(bench.station.Memory())));
}

struct FailureRow {
    const char* name;
    FakeStation::Fault fault;
    std::uint8_t command;
    std::string_view message;
    Bytes sent;
    LinkFailure failure;
    friend void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }
};

class ReadoutFailure : public Readout, public testing::WithParamInterface<FailureRow> {};

TEST_P(ReadoutFailure, SaysWhyAndLeavesTheSheetAsItWas) {
    const FailureRow& row = GetParam();
    bench.station.SetFault(row.fault, row.command);
    const SheetSnapshot before(sheet);
    EXPECT_EQ(ReadStationOntoSheet(bench.link, sheet).failure, row.failure);
    EXPECT_EQ(bench.host.failures, std::vector<LinkFailure>{row.failure});
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(row.message)});
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(before));
    EXPECT_EQ(bench.host.started, 1);
    EXPECT_EQ(bench.host.finished, 1);
    EXPECT_TRUE(bench.device.IsOpen());
}

const Bytes kToBlockA{CmdAttention, CmdReadBlockA};
const Bytes kAll{CmdAttention, CmdReadBlockA, CmdReadBlockB};

INSTANTIATE_TEST_SUITE_P(
    Steps, ReadoutFailure,
    testing::Values(FailureRow{"NoEchoToAttention",
                               FakeStation::Fault::Silent,
                               CmdAttention,
                               kMsgStationUnavailable,
                               {CmdAttention},
                               LinkFailure::NoEcho},
                    FailureRow{"WrongEchoToAttention",
                               FakeStation::Fault::WrongEcho,
                               CmdAttention,
                               kMsgWrongAcknowledge,
                               {CmdAttention},
                               LinkFailure::WrongEcho},
                    FailureRow{"NoEchoToReadBlockA", FakeStation::Fault::Silent, CmdReadBlockA,
                               kMsgStationUnavailable, kToBlockA, LinkFailure::NoEcho},
                    FailureRow{"WrongEchoToReadBlockA", FakeStation::Fault::WrongEcho,
                               CmdReadBlockA, kMsgWrongAcknowledge, kToBlockA,
                               LinkFailure::WrongEcho},
                    FailureRow{"BlockANeverComes", FakeStation::Fault::NoBlockA, 0, kMsgReadFailed,
                               kToBlockA, LinkFailure::NoBlockA},
                    FailureRow{"ALoneByteInsteadOfBlockA", FakeStation::Fault::LoneByte, 0,
                               kMsgReadFailed, kToBlockA, LinkFailure::NoBlockA},
                    FailureRow{"NoEchoToReadBlockB", FakeStation::Fault::Silent, CmdReadBlockB,
                               kMsgStationUnavailable, kAll, LinkFailure::NoEcho},
                    FailureRow{"WrongEchoToReadBlockB", FakeStation::Fault::WrongEcho,
                               CmdReadBlockB, kMsgWrongAcknowledge, kAll, LinkFailure::WrongEcho},
                    FailureRow{"EchoWithoutBlockB", FakeStation::Fault::NoBlockB, 0, kMsgReadFailed,
                               kAll, LinkFailure::NoBlockB},
                    FailureRow{"BadChecksum", FakeStation::Fault::BadChecksum, 0, kMsgBadChecksum,
                               kAll, LinkFailure::BadChecksum}),
    [](const testing::TestParamInfo<FailureRow>& row) { return row.param.name; });

TEST_F(Readout, WithoutAnEchoTo0x61ReplyBufferKeepsBlockAAndZeros) {
    bench.station.SetFault(FakeStation::Fault::Silent, CmdReadBlockB);
    bench.link.ReplyBuffer.fill(0xEE);
    TParamImage out = SampleImage(77);
    EXPECT_FALSE(bench.link.ReadImage(out));
    EXPECT_THAT(out, test::SameImage(SampleImage(77)));
    Bytes expected(bench.station.Memory().bytes.begin(), bench.station.Memory().bytes.begin() + 24);
    expected.resize(kReplyBufferSize, 0);
    EXPECT_EQ(Reply(), expected);
}

TEST_F(Readout, AWrongHeadOfTheFrameStillLeavesBlockBInReplyBuffer) {
    bench.station.SetFault(FakeStation::Fault::WrongEcho, CmdReadBlockB);
    TParamImage out;
    EXPECT_FALSE(bench.link.ReadImage(out));
    Bytes expected(bench.station.Memory().bytes.begin(), bench.station.Memory().bytes.end());
    expected.push_back(0);
    EXPECT_EQ(Reply(), expected);
}

TEST_F(Readout, AFailedWaitForBlockAWritesNothingIntoReplyBuffer) {
    bench.station.SetFault(FakeStation::Fault::NoBlockA);
    bench.link.ReplyBuffer.fill(0xEE);
    TParamImage out;
    EXPECT_FALSE(bench.link.ReadImage(out));
    EXPECT_EQ(Reply(), Bytes(kReplyBufferSize, 0xEE));
}

TEST_F(Readout, ASecondReadOutAfterAFailureSucceeds) {
    bench.station.SetFault(FakeStation::Fault::NoBlockB);
    EXPECT_FALSE(ReadStationOntoSheet(bench.link, sheet));
    bench.station.SetFault(FakeStation::Fault::None);
    bench.station.SetMemory(SampleImage(120));
    EXPECT_TRUE(ReadStationOntoSheet(bench.link, sheet));
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(SampleImage(120))));
    EXPECT_EQ(bench.host.Texts(), (Texts{std::string(kMsgReadFailed), std::string(kMsgReadDone)}));
}

}  // namespace
}  // namespace de4
