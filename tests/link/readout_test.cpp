// Reading a station's memory (ReadImage, and ReadStationOntoSheet as the window runs it)
// over the whole fake link: the success path under both kinds of delivery, every failure,
// and what is left of the sheet and of ReplyBuffer.
#include <gtest/gtest.h>

#include <tuple>

#include "commands/Commands.h"
#include "commands/CommandsTesting.h"
#include "commands/StationJobs.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"
#include "support/SheetSnapshot.h"
#include "support/UserWords.h"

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

// Exercises the read path: 0x2A, then 0x60 for the 24 bytes of block A, a reopening of the port,
// and 0x61 for the 6 bytes of block B. The fixture shows one sample image on the sheet and stores
// another in the station, so a read-out that took effect differs visibly from one that did not.
// Most tests leave the answering to the station and its faults, while the framing tests replace it
// with a handler that times each reply itself. Sheets are compared as snapshots, taken before the
// call or built by repeating the fixture's steps.
constexpr std::uint64_t kMs = 1000;

class Readout : public testing::Test {
  protected:
    void SetUp() override {
        sheet.FormCreate();
        // The order matters for the comparisons: the form is created first, then filled, then
        // given its band. Showing repeats these steps exactly, so a change here has to be made
        // there too.
        LoadImage(sheet, SampleImage(40));  // what the sheet shows before
        sheet.SetBand(Band::HF);
        bench.station.SetMemory(SampleImage(3));
        bench.ChooseCom1();
    }

    Bytes Sent() const { return bench.Sent(); }
    // Copies the fixed-size buffer into a vector so that it can be compared with an expected byte
    // list.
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
    test::ExchangeLog lines;  // the read-outs' lines, which these tests do not look at
};

struct Delivery {
    const char* name;
    // Grid on which the device hands received bytes over: with 16 ms, bytes that arrive between
    // two multiples are delivered together at the next one. Zero means no such grouping.
    std::uint64_t packetMicros;
};

class ReadoutDelivery : public Readout, public testing::WithParamInterface<Delivery> {};

TEST_P(ReadoutDelivery, FillsTheSheetAfterTheBoxIsClosed) {
    bench.device.packetMicros = GetParam().packetMicros;
    const SheetSnapshot before(sheet);
    // Starts as false, so the test also fails if the box never appears. The callback runs while
    // the box is up, and at that moment the sheet must still show the old image.
    bool sheetUnchangedAtBox = false;
    bench.host.onInformation = [&](std::string_view) {
        sheetUnchangedAtBox = SheetSnapshot(sheet) == before;
    };

    ASSERT_TRUE(ReadStationOntoSheet(bench.link, lines, sheet).result);

    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kReadDone)});
    EXPECT_TRUE(sheetUnchangedAtBox);
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(bench.station.Memory())));
    EXPECT_EQ(sheet.ChosenBand(), Band::HF);  // the image carries no band
    Bytes expectedReply(bench.station.Memory().bytes.begin(), bench.station.Memory().bytes.end());
    // The buffer is one byte longer than the image, 31 against 30, and its last byte is zero after
    // a good read-out.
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
        // Among the reads of this exchange only block A is 24 bytes long, so its size identifies
        // it.
        if (e.kind == Kind::Read && e.bytes.size() == 24)
            blockRead = e.atMicros;
        // The port is also opened at the start of the exchange. Requiring that block A has been
        // read singles out the second opening.
        if (e.kind == Kind::Open && blockRead != 0)
            reopened = e.atMicros;
    }
    const auto& sent = bench.device.sent;
    // A read-out waits 100 ms after the echo of 0x2A, where programming waits 200 ms.
    EXPECT_GE(sent[1].handedMicros - echoRead, 100 * kMs);
    EXPECT_GE(reopened - blockRead, 100 * kMs);
    // The command for block B must follow the reopening, which would otherwise throw away its echo
    // together with the leftovers.
    EXPECT_GE(sent[2].handedMicros, reopened);
    EXPECT_EQ(bench.device.Count(Kind::Open), 2);  // at the start, and before 0x61
}

TEST_F(Readout, TheReopenDropsWhatCameAfterBlockA) {
    int delays = 0;
    bench.host.onProcessMessages = [&] {
        if (bench.host.waits.back() > 0 && ++delays == 2) {  // the pause after block A
            // The byte lands during the pause, after block A was taken and before the port is
            // reopened. If it were kept, it would stand ahead of the echo of 0x61 and be refused
            // as a wrong acknowledge.
            bench.device.Arrive(bench.clock.NowMicros(), {0x99});
        }
    };
    ASSERT_TRUE(ReadStationOntoSheet(bench.link, lines, sheet).result);
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(bench.station.Memory())));
}

// One station fault with its message, traffic and result. Rows whose fault concerns a block or the
// checksum rather than an echo give 0 as the command.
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
    // Taken before the call, as the sheet must come out of a failed read-out with its old image,
    // even when both blocks arrived and only the checksum was wrong.
    const SheetSnapshot before(sheet);
    EXPECT_EQ(ReadStationOntoSheet(bench.link, lines, sheet).result.failure, row.failure);
    EXPECT_EQ(bench.host.failures, std::vector<LinkFailure>{row.failure});
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(row.message)});
    EXPECT_EQ(Sent(), row.sent);
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(before));
    EXPECT_EQ(bench.host.started, 1);
    EXPECT_EQ(bench.host.finished, 1);
    EXPECT_TRUE(bench.device.IsOpen());
}

// Traffic of a run that ends at 0x60 or while waiting for block A: 0x61 is never sent. From 0x61
// onwards a failure leaves all three commands on the wire.
const Bytes kToBlockA{CmdAttention, CmdReadBlockA};
const Bytes kAll{CmdAttention, CmdReadBlockA, CmdReadBlockB};

// The message depends on what went wrong and not on where: silence means the station is
// unavailable, a different byte a wrong acknowledge, a good echo without its block a failed read,
// and a bad checksum has its own text. The failure code does tell block A from block B.
INSTANTIATE_TEST_SUITE_P(
    Steps, ReadoutFailure,
    testing::Values(FailureRow{"NoEchoToAttention",
                               FakeStation::Fault::Silent,
                               CmdAttention,
                               test::kStationUnavailable,
                               {CmdAttention},
                               LinkFailure::NoEcho},
                    FailureRow{"WrongEchoToAttention",
                               FakeStation::Fault::WrongEcho,
                               CmdAttention,
                               test::kWrongAcknowledge,
                               {CmdAttention},
                               LinkFailure::WrongEcho},
                    FailureRow{"NoEchoToReadBlockA", FakeStation::Fault::Silent, CmdReadBlockA,
                               test::kStationUnavailable, kToBlockA, LinkFailure::NoEcho},
                    FailureRow{"WrongEchoToReadBlockA", FakeStation::Fault::WrongEcho,
                               CmdReadBlockA, test::kWrongAcknowledge, kToBlockA,
                               LinkFailure::WrongEcho},
                    FailureRow{"BlockANeverComes", FakeStation::Fault::NoBlockA, 0,
                               test::kReadFailed, kToBlockA, LinkFailure::NoBlockA},
                    FailureRow{"ALoneByteInsteadOfBlockA", FakeStation::Fault::LoneByte, 0,
                               test::kReadFailed, kToBlockA, LinkFailure::NoBlockA},
                    FailureRow{"NoEchoToReadBlockB", FakeStation::Fault::Silent, CmdReadBlockB,
                               test::kStationUnavailable, kAll, LinkFailure::NoEcho},
                    FailureRow{"WrongEchoToReadBlockB", FakeStation::Fault::WrongEcho,
                               CmdReadBlockB, test::kWrongAcknowledge, kAll,
                               LinkFailure::WrongEcho},
                    FailureRow{"EchoWithoutBlockB", FakeStation::Fault::NoBlockB, 0,
                               test::kReadFailed, kAll, LinkFailure::NoBlockB},
                    FailureRow{"BadChecksum", FakeStation::Fault::BadChecksum, 0,
                               test::kBadChecksum, kAll, LinkFailure::BadChecksum}),
    [](const testing::TestParamInfo<FailureRow>& row) { return row.param.name; });

// ---- Framing: each wait takes what its step expects, however the station times it ----

// How the station at the far end answers a read-out, for one exchange.
struct Timing {
    std::int64_t pauseAMs = 60;  // from 0x60 to block A; 0: block A glued to its echo
    std::int64_t gapBMs = 0;     // from 0x61 to block B; 0: one frame
    // Below 24 the block is cut short, above 24 it is padded with filler bytes.
    std::size_t blockABytes = 24;
    // Sends the 24 bytes twice in a row, as one run of bytes.
    bool secondBlockA = false;
    // Zero stands for no stray byte, which works because none of the three commands has that
    // value.
    std::uint8_t strayAhead = 0;  // a stray byte ahead of the echo of this command
    bool lineErrorInBlockA = false;
};

struct FramingRow {
    const char* name;
    Timing first;  // the second read-out on the same link has the default timing
    std::string_view message;
};

struct FramingDelivery {
    const char* name;
    std::uint64_t spacingMicros;  // between the bytes of one reply
    std::uint64_t packetMicros;   // the device hands bytes over at multiples of this
};

class ReadoutFraming : public Readout,
                       public testing::WithParamInterface<std::tuple<FramingRow, FramingDelivery>> {
  protected:
    // Answers the tool's bytes as the station of `timing` does, on the device's clock.
    void Answer(const Timing& timing, const FramingDelivery& delivery) {
        // Replaces the handler that feeds the station, so its faults play no part here. The timing
        // and delivery are captured by value because the handler outlives this call, and one
        // caller passes a temporary. The image is looked up anew for each byte sent.
        bench.device.onSent = [this, timing, delivery](std::uint8_t byte, std::uint64_t done) {
            const TParamImage& m = bench.station.Memory();
            // Replies begin 1 ms after the command has left the line, and the pauses of the timing
            // count from this moment.
            const std::uint64_t at = done + 1000;
            const auto send = [&](std::uint64_t from, Bytes bytes) {
                bench.device.Arrive(from, bytes, delivery.spacingMicros);
            };
            Bytes echo{byte};
            if (timing.strayAhead == byte) {
                // For 0x60 this gives 0x5A 0x60, so the first byte the tool reads is not the echo
                // it waits for.
                echo.insert(echo.begin(), 0x5A);
            }
            if (byte == CmdAttention) {
                send(at, echo);
            } else if (byte == CmdReadBlockA) {
                Bytes block(m.bytes.begin(), m.bytes.begin() + kBlockASize);
                // With 23 the last byte of the block is lost, with 25 one filler byte follows it,
                // and with 24 nothing changes.
                block.resize(timing.blockABytes, 0x33);
                if (timing.secondBlockA) {
                    block.insert(block.end(), m.bytes.begin(), m.bytes.begin() + kBlockASize);
                }
                const std::uint64_t blockAt =
                    at + static_cast<std::uint64_t>(timing.pauseAMs) * kMs;
                // A glued block goes out in the same call as the echo, so its bytes continue at
                // the same spacing. Two separate calls starting at the same time would overlap
                // instead.
                if (timing.pauseAMs == 0) {
                    echo.insert(echo.end(), block.begin(), block.end());
                    send(at, echo);
                } else {
                    send(at, echo);
                    send(blockAt, block);
                }
                if (timing.lineErrorInBlockA) {
                    // Raises the parity count 12 byte spacings into the block, about halfway
                    // through its 24 bytes. With a spacing of zero this falls on the moment the
                    // whole block arrives.
                    bench.device.At(blockAt + 12 * delivery.spacingMicros,
                                    [this] { ++bench.device.lineErrors.parity; });
                }
            } else if (byte == CmdReadBlockB) {
                Bytes block(m.bytes.begin() + kBlockBOffset, m.bytes.begin() + kImageSize);
                // In one frame the echo and block B are 7 bytes in a row. Otherwise the echo comes
                // alone, and the block follows after the gap.
                if (timing.gapBMs == 0) {
                    echo.insert(echo.end(), block.begin(), block.end());
                    send(at, echo);
                } else {
                    send(at, echo);
                    send(at + static_cast<std::uint64_t>(timing.gapBMs) * kMs, block);
                }
            }
        };
    }
};

TEST_P(ReadoutFraming, EndsAsTheRowSaysAndTheNextReadOutSucceeds) {
    const auto& [row, delivery] = GetParam();
    bench.device.packetMicros = delivery.packetMicros;
    Answer(row.first, delivery);
    const SheetSnapshot before(sheet);
    // The row's message alone decides what is expected: the result, the sheet and the time limits
    // below all derive from it.
    const bool success = row.message == test::kReadDone;
    const std::uint64_t start = bench.clock.NowMicros();

    EXPECT_EQ(ReadStationOntoSheet(bench.link, lines, sheet).result.Succeeded(), success);
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(row.message)});
    EXPECT_THAT(SheetSnapshot(sheet),
                test::SameSheet(success ? Showing(bench.station.Memory()) : before));
    // A wrong echo is refused as soon as its byte is read; only a missing block waits out
    // the give-up.
    const std::uint64_t took = bench.clock.NowMicros() - start;
    if (row.message == test::kWrongAcknowledge) {
        EXPECT_LT(took, 500 * kMs);
    } else if (row.message == test::kReadFailed) {
        // A missing block costs the full three seconds. The half second above that covers the
        // echoes and the pause before it, and rules out a second full wait.
        EXPECT_GE(took, 3000 * kMs);
        EXPECT_LT(took, 3500 * kMs);
    }

    // The station behaves from now on; what it still sent is over before the user has
    // closed the box.
    bench.clock.AdvanceMs(1000);
    // The fault belonged to the first read-out only, so the handler is exchanged for one with
    // default timing, while the link object stays the same and must have recovered by itself.
    Answer(Timing{}, delivery);
    bench.host.messages.clear();
    // Puts the old image back, since a successful first read-out already filled the sheet and the
    // second could then pass without changing anything.
    LoadImage(sheet, SampleImage(40));
    EXPECT_TRUE(ReadStationOntoSheet(bench.link, lines, sheet).result);
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kReadDone)});
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(bench.station.Memory())));
}

// Each of the 18 rows runs with each of the 3 deliveries, 54 cases in all. Fields a row does not
// name keep the defaults of Timing. A block of 23 bytes never completes and fails, while with 25
// bytes or a second block the first 24 are taken and the reopening before 0x61 drops the rest. A
// pause of 3070 ms lies just beyond the three-second wait, so that block comes too late.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReadoutFraming,
    testing::Combine(
        testing::Values(
            FramingRow{"BlockAGluedToItsEcho", {.pauseAMs = 0}, test::kReadDone},
            FramingRow{"BlockAAfter5ms", {.pauseAMs = 5}, test::kReadDone},
            FramingRow{"BlockAAfter20ms", {.pauseAMs = 20}, test::kReadDone},
            FramingRow{"BlockAAfter29ms", {.pauseAMs = 29}, test::kReadDone},
            FramingRow{"BlockAAfter31ms", {.pauseAMs = 31}, test::kReadDone},
            FramingRow{"BlockAAfter60ms", {.pauseAMs = 60}, test::kReadDone},
            FramingRow{"BlockBInOneFrame", {.gapBMs = 0}, test::kReadDone},
            FramingRow{"BlockBAfter40ms", {.gapBMs = 40}, test::kReadDone},
            FramingRow{"BlockBAfter150ms", {.gapBMs = 150}, test::kReadDone},
            FramingRow{"StrayByteAheadOfTheEchoOf2A",
                       {.strayAhead = CmdAttention},
                       test::kWrongAcknowledge},
            FramingRow{"StrayByteAheadOfTheEchoOf60",
                       {.strayAhead = CmdReadBlockA},
                       test::kWrongAcknowledge},
            FramingRow{"StrayByteAheadOfAGluedEchoOf60",
                       {.pauseAMs = 0, .strayAhead = CmdReadBlockA},
                       test::kWrongAcknowledge},
            FramingRow{"StrayByteAheadOfTheEchoOf61",
                       {.strayAhead = CmdReadBlockB},
                       test::kWrongAcknowledge},
            FramingRow{"BlockAOf23BytesAndNothingMore", {.blockABytes = 23}, test::kReadFailed},
            FramingRow{"BlockAOf25Bytes", {.blockABytes = 25}, test::kReadDone},
            FramingRow{"ASecondBlockAAfterAGoodOne", {.secondBlockA = true}, test::kReadDone},
            FramingRow{"BlockAJustAfterTheGiveUp", {.pauseAMs = 3070}, test::kReadFailed},
            FramingRow{
                "ALineErrorInTheMiddleOfBlockA", {.lineErrorInBlockA = true}, test::kReadFailed}),
        testing::Values(FramingDelivery{"Burst", 0, 0},
                        FramingDelivery{"Bytes", FakeSerialDevice::kCharMicros, 0},
                        FramingDelivery{"Usb", FakeSerialDevice::kCharMicros, 16 * kMs})),
    [](const auto& row) {
        // Joins both names with an underscore, for example BlockAAfter5ms_Usb, because the row
        // name alone would occur three times.
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

TEST_F(Readout, WithoutAnEchoTo0x61ReplyBufferKeepsBlockAAndZeros) {
    bench.station.SetFault(FakeStation::Fault::Silent, CmdReadBlockB);
    // The buffer is filled with a value other than zero so that the zeros behind block A can be
    // seen to have been written by this read-out.
    bench.link.ReplyBuffer.fill(0xEE);
    TParamImage out = SampleImage(77);
    EXPECT_FALSE(bench.link.ReadImage(out));
    // The caller's image is handed over only on success, so it still holds what it had before the
    // call, although block A had been received.
    EXPECT_THAT(out, test::SameImage(SampleImage(77)));
    Bytes expected(bench.station.Memory().bytes.begin(), bench.station.Memory().bytes.begin() + 24);
    // 24 bytes of block A and 7 zeros make up the 31 of the buffer.
    expected.resize(kReplyBufferSize, 0);
    EXPECT_EQ(Reply(), expected);
}

// The head of the frame is compared as soon as it is read, so block B behind a wrong one
// is never stored.
TEST_F(Readout, AWrongHeadOfTheFrameIsRefusedBeforeBlockBIsStored) {
    bench.station.SetFault(FakeStation::Fault::WrongEcho, CmdReadBlockB);
    TParamImage out;
    EXPECT_FALSE(bench.link.ReadImage(out));
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kWrongAcknowledge)});
    EXPECT_EQ(bench.host.failures, std::vector<LinkFailure>{LinkFailure::WrongEcho});
    // The six places for block B must still be zero: had the frame been stored before its first
    // byte was compared, they would hold the block.
    Bytes expected(bench.station.Memory().bytes.begin(), bench.station.Memory().bytes.begin() + 24);
    expected.resize(kReplyBufferSize, 0);
    EXPECT_EQ(Reply(), expected);
}

TEST_F(Readout, AFailedWaitForBlockAWritesNothingIntoReplyBuffer) {
    bench.station.SetFault(FakeStation::Fault::NoBlockA);
    bench.link.ReplyBuffer.fill(0xEE);
    TParamImage out;
    EXPECT_FALSE(bench.link.ReadImage(out));
    // The clearing seen behind block A happens only once that block is complete. Until then the
    // buffer keeps its old contents, here the fill value in every byte.
    EXPECT_EQ(Reply(), Bytes(kReplyBufferSize, 0xEE));
}

TEST_F(Readout, ASecondReadOutAfterAFailureSucceeds) {
    bench.station.SetFault(FakeStation::Fault::NoBlockB);
    EXPECT_FALSE(ReadStationOntoSheet(bench.link, lines, sheet).result);
    bench.station.SetFault(FakeStation::Fault::None);
    // A new image in the station makes sure that the sheet is filled from the second read-out and
    // not from anything kept from the failed one.
    bench.station.SetMemory(SampleImage(120));
    EXPECT_TRUE(ReadStationOntoSheet(bench.link, lines, sheet).result);
    EXPECT_THAT(SheetSnapshot(sheet), test::SameSheet(Showing(SampleImage(120))));
    // The messages are not cleared in between, so the list shows the failure and then the success,
    // with no further box.
    EXPECT_EQ(bench.host.Texts(),
              (Texts{std::string(test::kReadFailed), std::string(test::kReadDone)}));
}

}  // namespace
}  // namespace de4
