// Programming a station (ProgramImage, and ProgramSheet as the window runs it) over the whole fake
// link: the bytes on the wire with their pauses, each failure, and the exchange's bracket.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/Commands.h"
#include "commands/CommandsTesting.h"
#include "commands/StationJobs.h"
#include "support/FakeLinkBench.h"
#include "support/Matchers.h"
#include "support/UserWords.h"

namespace de4 {
namespace {

using test::FakeLinkBench;
using test::FakeSerialDevice;
using test::FakeStation;
using test::SampleImage;
using Bytes = std::vector<std::uint8_t>;
using Kind = FakeSerialDevice::Kind;
using Texts = std::vector<std::string>;

// Runs the write side of the link against a fake device and station on a simulated clock, then
// judges it by what the fakes recorded: bytes handed over, device events, message boxes, pauses
// and the image the station took. The fixture gives each test its own bench with com1 already
// chosen. A test sets a fault or hooks a callback first, makes one programming call, and compares
// the records afterwards, since the whole exchange runs inside that call. A good run sends 32
// bytes: 0x2A, 0xE8, 24 of block A and 6 of block B, and the timing checks index the sent bytes by
// that layout.
constexpr std::uint64_t kMs = 1000;

class Programming : public testing::Test {
  protected:
    void SetUp() override {
        bench.ChooseCom1();
        // The text checks compare the complete list of messages, so a box raised while choosing
        // the port would spoil them. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(bench.host.messages.empty());
    }

    Bytes Sent() const { return bench.Sent(); }
    // Time at which byte i was handed to the device. Index 0 is 0x2A, 1 is 0xE8, 2 to 25 are block
    // A and 26 to 31 are block B. The bounds-checked at() throws if the run sent fewer bytes than
    // the test counts on.
    std::uint64_t HandedAt(std::size_t i) const { return bench.device.sent.at(i).handedMicros; }

    // The host must have been told of one start and one finish, with nothing left nested. Failed
    // runs are held to this too, because an exchange that returned early without its finish would
    // leave the depth above zero.
    void ExpectBracketClosed() const {
        EXPECT_EQ(bench.host.started, 1);
        EXPECT_EQ(bench.host.finished, 1);
        EXPECT_EQ(bench.host.depth, 0);
    }

    FakeLinkBench bench;
};

TEST_F(Programming, TheWireCarriesCommandsAndImageWithTheirPauses) {
    const TParamImage image = SampleImage();
    ASSERT_TRUE(bench.link.ProgramImage(image));

    // The image follows the two commands directly, with no header or trailer, so any extra or
    // missing byte fails this comparison. It is fatal because the fixed indexes below rely on the
    // length.
    Bytes expected{CmdAttention, CmdWriteImage};
    expected.insert(expected.end(), image.bytes.begin(), image.bytes.end());
    ASSERT_EQ(Sent(), expected);

    // The port was reopened before anything went out.
    ASSERT_GE(bench.device.events.size(), 2u);
    EXPECT_EQ(bench.device.events[0].kind, Kind::Close);
    EXPECT_EQ(bench.device.events[1].kind, Kind::Open);

    // 200 ms counted from the reading of the echo of 0x2A.
    std::uint64_t echoRead = 0;
    // The pause starts when the tool reads the echo, not when the echo arrives, so the time is
    // taken from the Read event. A start value of zero lets the check after the loop detect that
    // no such read took place.
    for (const auto& e : bench.device.events) {
        if (e.kind == Kind::Read && e.bytes == Bytes{CmdAttention})
            echoRead = e.atMicros;
    }
    ASSERT_NE(echoRead, 0u);
    EXPECT_GE(HandedAt(1) - echoRead, 200 * kMs);
    EXPECT_GE(HandedAt(2) - HandedAt(1), 200 * kMs);
    EXPECT_EQ(HandedAt(25), HandedAt(2));  // block A queued at once
    // Index 25 is the last byte of block A and 26 the first of block B. The upper bound of 501 ms
    // shows that a single 500 ms pause lies between the blocks and nothing else adds to it.
    EXPECT_GE(HandedAt(26) - HandedAt(25), 500 * kMs);
    EXPECT_LT(HandedAt(26) - HandedAt(25), 501 * kMs);
    EXPECT_EQ(HandedAt(31), HandedAt(26));

    ASSERT_EQ(bench.host.Texts(), Texts{std::string(test::kProgrammingDone)});
    // The success message has to wait out the pause after block B, because a device lost during
    // that pause turns the run into a failure.
    EXPECT_GE(bench.host.messages[0].atMicros - HandedAt(31), 200 * kMs);
    EXPECT_THAT(bench.station.programmed, ::testing::Optional(test::SameImage(image)));
    EXPECT_EQ(bench.link.LinkState, kLinkAcknowledged);
    EXPECT_TRUE(bench.device.IsOpen());  // the port stays open afterwards
    ExpectBracketClosed();
}

TEST_F(Programming, ReportsItsSteps) {
    ASSERT_TRUE(bench.link.ProgramImage(SampleImage()));
    const auto& steps = bench.host.steps;
    // Looks for each step anywhere in the log, so neither their order nor additional steps are
    // pinned down here.
    for (const char* step : {"opening port com1", "sending command 0x2A", "sending command 0xE8",
                             "writing block A", "writing block B"}) {
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    }
}

// One way for the station to refuse a command, with what must follow from it. The fault strikes at
// the given command, and the expected bytes are the complete traffic of the run, including the
// command that was refused.
struct FailureRow {
    const char* name;
    FakeStation::Fault fault;
    std::uint8_t command;
    std::string_view message;
    Bytes sent;
    LinkFailure failure;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
    // output instead of a dump of its bytes.
    friend void PrintTo(const FailureRow& row, std::ostream* os) { *os << row.name; }
};

class ProgrammingFailure : public Programming, public testing::WithParamInterface<FailureRow> {};

TEST_P(ProgrammingFailure, StopsAtTheStepThatFailedAndSaysWhy) {
    const FailureRow& row = GetParam();
    bench.station.SetFault(row.fault, row.command);
    EXPECT_EQ(bench.link.ProgramImage(SampleImage()).failure, row.failure);
    // A one-element list: the failure is reported to the host once, and it is the same one the
    // call returns.
    EXPECT_EQ(bench.host.failures, std::vector<LinkFailure>{row.failure});
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(row.message)});
    EXPECT_EQ(Sent(), row.sent);  // no image after a refused write command
    EXPECT_FALSE(bench.station.programmed.has_value());
    // The acknowledged state of a good run must not survive a failed one, though the port itself
    // stays open.
    EXPECT_EQ(bench.link.LinkState, 0);
    EXPECT_TRUE(bench.device.IsOpen());
    ExpectBracketClosed();
}

// Silence and a wrong echo are tried at both commands. A refusal at 0x2A leaves one byte on the
// wire and a refusal at 0xE8 leaves two, so neither case lets image bytes out.
INSTANTIATE_TEST_SUITE_P(Steps, ProgrammingFailure,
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
                                         FailureRow{"NoEchoToWriteImage",
                                                    FakeStation::Fault::Silent,
                                                    CmdWriteImage,
                                                    test::kStationUnavailable,
                                                    {CmdAttention, CmdWriteImage},
                                                    LinkFailure::NoEcho},
                                         FailureRow{"WrongEchoToWriteImage",
                                                    FakeStation::Fault::WrongEcho,
                                                    CmdWriteImage,
                                                    test::kWrongAcknowledge,
                                                    {CmdAttention, CmdWriteImage},
                                                    LinkFailure::WrongEcho}),
                         [](const testing::TestParamInfo<FailureRow>& row) {
                             // GoogleTest builds the test name from this, so row names must be
                             // unique and hold only letters, digits and underscores.
                             return row.param.name;
                         });

TEST_F(Programming, ASilentStationIsGivenUpAfterThreeSeconds) {
    bench.station.SetFault(FakeStation::Fault::Silent);
    EXPECT_FALSE(bench.link.ProgramImage(SampleImage()));
    // Fatal, because the next line indexes the first message.
    ASSERT_EQ(bench.host.messages.size(), 1u);
    const std::uint64_t waited = bench.host.messages[0].atMicros - HandedAt(0);
    // Measured from handing over 0x2A to the message box. The window of 2.999 to 3.010 s leaves 1
    // ms below the nominal wait and 10 ms above it for the time around the polling.
    EXPECT_GE(waited, 2'999 * kMs);
    EXPECT_LT(waited, 3'010 * kMs);
}

TEST_F(Programming, APortThatDoesNotOpenStopsTheExchangeBeforeAnyByte) {
    // The device goes after the fixture has chosen com1, so it is the reopening at the start of
    // the exchange that fails.
    bench.device.Vanish();
    const LinkResult result = bench.link.ProgramImage(SampleImage());
    EXPECT_EQ(result.failure, LinkFailure::OpenFailed);
    // The result carries the port name, the device path and the system's reason, and the message
    // below is put together from these three.
    EXPECT_EQ(result.open.portName, "com1");
    EXPECT_EQ(result.open.device, FakeLinkBench::kDevice);
    EXPECT_EQ(result.open.reason, "No such file or directory");
    EXPECT_EQ(bench.host.Texts(), Texts{"Не вдалося відкрити порт com1 (/dev/fake-station): "
                                        "No such file or directory"});
    EXPECT_TRUE(Sent().empty());
    // The bracket opens before the port is tried, so it has to be closed even when no byte was
    // sent.
    ExpectBracketClosed();
}

TEST_F(Programming, AVanishedDeviceIsRetriedCheaplyAndFoundAgain) {
    // The adapter is pulled out as 0xE8 goes and put back a second later. The echo was
    // lost with the device, so the wait goes on reopening and gives up after its
    // 3,000,000 polls.
    std::uint64_t replugAt = 0;
    // Assigning the hook replaces the handler that was there, so this one must pass the other
    // bytes to the station itself. For 0xE8 it returns before doing so: the station never hears
    // the command and no echo can come.
    bench.device.onSent = [this, &replugAt](std::uint8_t byte, std::uint64_t done) {
        if (byte == CmdWriteImage) {
            bench.device.Vanish();
            replugAt = done + 1'000 * kMs;
            bench.device.At(replugAt, [this] { bench.device.Replug(); });
            return;
        }
        for (const auto& reply : bench.station.Hear(byte, done)) {
            bench.device.Arrive(reply.firstAtMicros, reply.bytes);
        }
    };
    EXPECT_FALSE(bench.link.ProgramImage(SampleImage()));
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kStationUnavailable)});

    // About one real open attempt per 100 ms while it was gone, then one that worked.
    const int failed = bench.device.Count(Kind::OpenFailed);
    // One second without the device at about one attempt per 100 ms gives about ten failures. The
    // limits of 9 and 12 leave room for where the first and last attempts fall, while an open
    // attempt at every poll would far exceed them.
    EXPECT_GE(failed, 9);
    EXPECT_LE(failed, 12);
    const auto& last = bench.device.events.back();
    EXPECT_TRUE(bench.device.IsOpen());
    EXPECT_NE(last.kind, Kind::OpenFailed);
    // Reopened with the line settings it had.
    EXPECT_EQ(bench.device.current, (LineSettings{4800, 'E', 8, StopBits::One}));
    // The give-up still comes after about 3 s.
    const std::uint64_t waited = bench.host.messages[0].atMicros - HandedAt(1);
    EXPECT_GE(waited, 2'999 * kMs);
    EXPECT_LT(waited, 3'010 * kMs);
}

TEST_F(Programming, AnEchoAfterTheDeviceCameBackCompletesTheRun) {
    bench.device.onSent = [this](std::uint8_t byte, std::uint64_t done) {
        // An image byte can have the same value as the command, so the branch also requires that
        // the last byte heard was 0x2A. Without that, such a byte could pull the device out again
        // in the middle of the image.
        if (byte == CmdWriteImage && !bench.station.heard.empty() &&
            bench.station.heard.back() == CmdAttention) {
            // The returned echo is deliberately dropped, but the station must hear the command, or
            // it would not take the 30 bytes that follow as an image.
            bench.station.Hear(byte, done);  // it takes the command, then the line drops
            bench.device.Vanish();
            // The device is back after 500 ms and the echo arrives at 700 ms, well inside the
            // three-second wait. The echo is queued from within the callback, after the replug, so
            // that it belongs to the device that came back.
            bench.device.At(done + 500 * kMs, [this, done] {
                bench.device.Replug();
                bench.device.Arrive(done + 700 * kMs, {CmdWriteImage});
            });
            return;
        }
        for (const auto& reply : bench.station.Hear(byte, done)) {
            bench.device.Arrive(reply.firstAtMicros, reply.bytes);
        }
    };
    const TParamImage image = SampleImage(9);
    EXPECT_TRUE(bench.link.ProgramImage(image));
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kProgrammingDone)});
    EXPECT_THAT(bench.station.programmed, ::testing::Optional(test::SameImage(image)));
}

TEST_F(Programming, FailedImageWritesEndTheRunWithoutTheSuccessMessage) {
    int delays = 0;
    bench.host.onProcessMessages = [&] {
        // Polls log a wait of zero and real pauses a positive one, and the short circuit makes the
        // counter step on pauses only. Pause 1 follows the echo of 0x2A, 2 the echo of 0xE8, 3
        // block A and 4 block B.
        if (bench.host.waits.back() > 0 && ++delays == 2)
            bench.device.Vanish();  // in the pause after the echo of 0xE8
    };
    EXPECT_EQ(bench.link.ProgramImage(SampleImage()).failure, LinkFailure::BytesRefused);
    EXPECT_EQ(Sent(), (Bytes{CmdAttention, CmdWriteImage}));  // the writes went nowhere
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kStationUnavailable)});
    // Refused writes do not cut the sequence short: all four pauses still run, and the failure is
    // reported at the end.
    EXPECT_EQ(std::count_if(bench.host.waits.begin(), bench.host.waits.end(),
                            [](std::uint32_t w) { return w > 0; }),
              4);  // the pause after block B still came
}

TEST_F(Programming, ADeviceGoneByTheEndOfTheLastPauseIsNoSuccess) {
    // Every byte went out, but the station went away before it could have kept block B.
    int delays = 0;
    bench.host.onProcessMessages = [&] {
        // Two pauses later than in the preceding test, so all 32 bytes are recorded as sent. The
        // outcome is still BytesRefused, which shows that the device is looked at once more after
        // the last pause.
        if (bench.host.waits.back() > 0 && ++delays == 4)
            bench.device.Vanish();  // in the pause after block B
    };
    const TParamImage image = SampleImage();
    EXPECT_EQ(bench.link.ProgramImage(image).failure, LinkFailure::BytesRefused);
    EXPECT_EQ(Sent().size(), 2u + kImageSize);
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kStationUnavailable)});
    ExpectBracketClosed();
}

TEST_F(Programming, ProgramSheetSendsTheSheetAsTheRangeChecksLeaveIt) {
    ParamSheet sheet;
    sheet.FormCreate();
    // Squelch is given a value the checks reject and power one they accept, so the test sees both
    // outcomes in neighbouring image bytes: 9 is wiped and goes out as 0 in byte 15, while 5
    // reaches byte 16 unchanged.
    sheet.StringGrid2.SetCells(1, kRowSquelch, "9");  // out of 0..7
    sheet.StringGrid2.SetCells(1, kRowPower, "5");
    test::ExchangeLog lines;
    ASSERT_TRUE(ProgramSheet(bench.link, lines, sheet, ProgramOptions::Bare()).result);

    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowSquelch), "");
    EXPECT_EQ(bench.host.Texts(), Texts{std::string(test::kProgrammingDone)});
    ASSERT_TRUE(bench.station.programmed.has_value());
    // The expected image is built after the run, from the sheet as the checks left it. Built
    // beforehand, it would still be based on the 9.
    EXPECT_THAT(*bench.station.programmed, test::SameImage(BuildImage(sheet)));
    EXPECT_EQ((*bench.station.programmed)[15], 0);
    EXPECT_EQ((*bench.station.programmed)[16], 5);
}

TEST_F(Programming, CommandsChosenDuringADelayAreRefused) {
    ParamSheet sheet;
    sheet.FormCreate();
    sheet.StringGrid2.SetCells(1, kRowSquelch, "9");  // the range checks would wipe it
    bool tried = false;
    bench.host.onProcessMessages = [&] {
        if (tried)
            return;
        // Set before the calls below, so that if one of them pumped messages again this callback
        // would return at once instead of recursing.
        tried = true;
        EXPECT_TRUE(bench.link.ExchangeRunning());
        test::ExchangeLog lines;
        EXPECT_EQ(ProgramSheet(bench.link, lines, sheet, ProgramOptions::Bare()).result.failure,
                  LinkFailure::Busy);
        EXPECT_EQ(ReadStationOntoSheet(bench.link, lines, sheet).result.failure, LinkFailure::Busy);
        // Choosing another port in mid-exchange must have no effect. The port name is compared
        // after the run, when the outer exchange has finished on com1.
        bench.link.com2Click();
    };
    ASSERT_TRUE(bench.link.ProgramImage(SampleImage()));
    EXPECT_TRUE(tried);
    EXPECT_EQ(sheet.StringGrid2.Cells(1, kRowSquelch), "9") << "a refused run checks nothing";
    EXPECT_EQ(bench.link.PortName, "com1");
    // The bytes of the outer run alone: the two refused commands sent nothing, and the bracket
    // check below shows that they did not count as exchanges either.
    EXPECT_EQ(Sent().size(), 32u);
    ExpectBracketClosed();
    EXPECT_FALSE(bench.link.ExchangeRunning());
}

}  // namespace
}  // namespace de4
