// The port layer's own rules, on a fake device and a fake clock: the quiet rule, poll
// pacing, the name map, settings kept on reopen, errors, and the reopen throttle.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "link/SerialCommPort.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"

namespace de4 {
namespace {

using test::FakeClock;
using test::FakeSerialDevice;
using Kind = FakeSerialDevice::Kind;

constexpr std::uint64_t kMs = 1000;

struct Seen {
    std::uint16_t count;
    std::uint64_t atMicros;
    friend bool operator==(const Seen&, const Seen&) = default;
};

class SerialCommPortTest : public testing::Test {
  protected:
    void SetUp() override {
        port.SetDevice("com1", "/dev/fake");
        id = port.OpenComm("com1", 1024, 1024);
        ASSERT_GE(id, 0);
    }

    // Polls until `untilMicros` and returns every change of the reported count. A count
    // that appears is read off at once, as the link would read a reply.
    std::vector<Seen> PollUntil(std::uint64_t untilMicros) {
        std::vector<Seen> changes;
        std::uint16_t last = 0;
        while (clock.NowMicros() < untilMicros) {
            TComStat stat{};
            EXPECT_EQ(port.GetCommError(id, stat), 0);
            if (stat.cbInQue != last) {
                last = stat.cbInQue;
                changes.push_back({last, clock.NowMicros()});
                if (last != 0) {
                    std::uint8_t buffer[64];
                    EXPECT_EQ(port.ReadComm(id, buffer, last), last);
                }
            }
        }
        return changes;
    }

    std::vector<std::uint16_t> Counts(const std::vector<Seen>& changes) {
        std::vector<std::uint16_t> counts;
        for (const Seen& s : changes) {
            if (s.count != 0)
                counts.push_back(s.count);
        }
        return counts;
    }

    FakeClock clock;
    FakeSerialDevice device{clock};
    SerialCommPort port{device, clock};
    std::int16_t id = -1;
};

// ---- The quiet rule ----

struct Delivery {
    const char* name;
    std::uint64_t packetMicros;
};

class QuietRule : public SerialCommPortTest, public testing::WithParamInterface<Delivery> {};

TEST_P(QuietRule, ABlockIsSeenOnceWholeThirtyMillisecondsAfterItsLastByte) {
    device.packetMicros = GetParam().packetMicros;
    const std::uint64_t start = clock.NowMicros() + 5 * kMs;
    std::vector<std::uint8_t> block(24, 0x55);
    device.Arrive(start, block);
    const std::uint64_t lastByte = start + 23 * FakeSerialDevice::kCharMicros;
    // The last byte is handed over at the next packet boundary, if any.
    const std::uint64_t p = GetParam().packetMicros;
    const std::uint64_t handedOver = p == 0 ? lastByte : (lastByte + p - 1) / p * p;

    const auto changes = PollUntil(start + 200 * kMs);

    EXPECT_EQ(Counts(changes), std::vector<std::uint16_t>{24});
    ASSERT_FALSE(changes.empty());
    EXPECT_GE(changes[0].atMicros, handedOver + SerialCommPort::kQuietMicros);
    EXPECT_LE(changes[0].atMicros,
              handedOver + SerialCommPort::kQuietMicros + SerialCommPort::kLookMicros + 1);
}

TEST_P(QuietRule, AnEchoAndABlockSixtyMillisecondsLaterAreTwoReplies) {
    device.packetMicros = GetParam().packetMicros;
    const std::uint64_t start = clock.NowMicros() + 3 * kMs;
    device.Arrive(start, {0x60});
    device.Arrive(start + 60 * kMs, std::vector<std::uint8_t>(24, 0x11));

    EXPECT_EQ(Counts(PollUntil(start + 300 * kMs)), (std::vector<std::uint16_t>{1, 24}));
}

TEST_P(QuietRule, ASevenByteFrameIsSeenAsSeven) {
    device.packetMicros = GetParam().packetMicros;
    device.Arrive(clock.NowMicros() + 2 * kMs, {0x61, 1, 2, 3, 4, 5, 6});

    EXPECT_EQ(Counts(PollUntil(clock.NowMicros() + 200 * kMs)), std::vector<std::uint16_t>{7});
}

INSTANTIATE_TEST_SUITE_P(Deliveries, QuietRule,
                         testing::Values(Delivery{"ByteByByte", 0},
                                         Delivery{"UsbPacketsEvery16ms", 16 * kMs}),
                         [](const testing::TestParamInfo<Delivery>& row) {
                             return row.param.name;
                         });

TEST_F(SerialCommPortTest, BytesStillArrivingHideTheCount) {
    // A byte every 20 ms never leaves 30 quiet milliseconds: nothing is shown until the
    // stream stops.
    for (int i = 0; i < 10; ++i) {
        device.Arrive(clock.NowMicros() + static_cast<std::uint64_t>(i) * 20 * kMs, {0x00});
    }
    const std::uint64_t lastByte = clock.NowMicros() + 180 * kMs;
    const auto changes = PollUntil(lastByte + 100 * kMs);
    ASSERT_EQ(Counts(changes), std::vector<std::uint16_t>{10});
    EXPECT_GE(changes[0].atMicros, lastByte + SerialCommPort::kQuietMicros);
}

// ---- Pacing ----

TEST_F(SerialCommPortTest, EveryPollTakesAMicrosecondAndTheDeviceIsLookedAtSeldom) {
    TComStat stat{};
    port.GetCommError(id, stat);
    const std::uint64_t start = clock.NowMicros();
    const std::uint64_t looksBefore = device.looks;
    for (int i = 0; i < 3000; ++i) {
        port.GetCommError(id, stat);
    }
    EXPECT_EQ(clock.NowMicros() - start, 3000u);
    const std::uint64_t looks = device.looks - looksBefore;
    EXPECT_GE(looks, 3000 / SerialCommPort::kLookMicros);
    EXPECT_LE(looks, 3000 / SerialCommPort::kLookMicros + 2);
}

TEST_F(SerialCommPortTest, APollAfterASlowCallerDoesNotWaitAgain) {
    TComStat stat{};
    port.GetCommError(id, stat);
    clock.Advance(50);
    const std::uint64_t before = clock.NowMicros();
    port.GetCommError(id, stat);
    EXPECT_EQ(clock.NowMicros(), before);
}

TEST_F(SerialCommPortTest, PollsMakeUpTimeTheSchedulerTookAndStartAfreshAfterALongGap) {
    TComStat stat{};
    port.GetCommError(id, stat);
    clock.Advance(10'000);  // the thread was not running for 10 ms
    const std::uint64_t late = clock.NowMicros();
    for (int i = 0; i < 10'000; ++i) {
        port.GetCommError(id, stat);
    }
    EXPECT_EQ(clock.NowMicros(), late) << "the lost 10 ms are made up without waiting";
    port.GetCommError(id, stat);
    EXPECT_EQ(clock.NowMicros(), late + 1) << "then the beat goes on";

    clock.Advance(SerialCommPort::kCatchUpMicros + 1);  // a new wait
    const std::uint64_t fresh = clock.NowMicros();
    port.GetCommError(id, stat);
    port.GetCommError(id, stat);
    EXPECT_EQ(clock.NowMicros(), fresh + 1);
}

// ---- Opening, the name map and settings ----

TEST_F(SerialCommPortTest, NameMapDefaultsOverridesAndRestores) {
#ifdef _WIN32
    EXPECT_EQ(SerialCommPort::DefaultDeviceName("com1"), "COM1");
    EXPECT_EQ(SerialCommPort::DefaultDeviceName("com2"), "COM2");
#else
    EXPECT_EQ(SerialCommPort::DefaultDeviceName("com1"), "/dev/ttyS0");
    EXPECT_EQ(SerialCommPort::DefaultDeviceName("com2"), "/dev/ttyS1");
#endif
    EXPECT_EQ(port.DeviceName("com1"), "/dev/fake");
    EXPECT_EQ(port.DeviceName("COM1"), "/dev/fake");
    EXPECT_EQ(port.DeviceName("com2"), SerialCommPort::DefaultDeviceName("com2"));
    EXPECT_EQ(port.DeviceName("/dev/ttyUSB3"), "/dev/ttyUSB3");

    port.SetDevice("com2", "/dev/serial/by-id/usb-FTDI-if00-port0");
    ASSERT_EQ(port.CloseComm(id), 0);
    ASSERT_GE(port.OpenComm("com2", 1024, 1024), 0);
    EXPECT_EQ(device.openPath, "/dev/serial/by-id/usb-FTDI-if00-port0");

    port.SetDevice("com1", "");
    EXPECT_EQ(port.DeviceName("com1"), SerialCommPort::DefaultDeviceName("com1"));
}

TEST_F(SerialCommPortTest, OpenEmptiesTheQueues) {
    device.Arrive(clock.NowMicros(), {1, 2, 3}, 0);
    ASSERT_EQ(port.CloseComm(id), 0);
    id = port.OpenComm("com1", 1024, 1024);
    ASSERT_GE(id, 0);
    clock.AdvanceMs(40);
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), 0);
    EXPECT_EQ(stat.cbInQue, 0);
    EXPECT_EQ(device.Pending(), 0u);
}

TEST_F(SerialCommPortTest, SettingsAreAppliedAndKeptForTheNextOpen) {
    TDCB dcb;
    ASSERT_EQ(BuildCommDCB("com1: 4800,E,8,1", dcb), 0);
    EXPECT_EQ(port.SetCommState(dcb), 0);
    const LineSettings wanted{4800, 'E', 8, StopBits::One};
    EXPECT_EQ(device.current, wanted);

    ASSERT_EQ(port.CloseComm(id), 0);
    device.events.clear();
    id = port.OpenComm("com1", 1024, 1024);
    ASSERT_GE(id, 0);
    EXPECT_EQ(device.current, wanted);
    // Applied before the queues are emptied, so a byte garbled by the change is dropped.
    EXPECT_EQ(device.Kinds(), (std::vector<Kind>{Kind::Open, Kind::Apply, Kind::Clear}));
}

TEST_F(SerialCommPortTest, ARefusedParityIsSkippedAndTheRestApplied) {
    device.refuseParity = true;  // as a pty does
    TDCB dcb;
    ASSERT_EQ(BuildCommDCB("com1: 4800,E,8,1", dcb), 0);
    EXPECT_EQ(port.SetCommState(dcb), kIeDefault);
    EXPECT_EQ(device.current, (LineSettings{4800, 'N', 8, StopBits::One}));
}

TEST_F(SerialCommPortTest, SettingsForAClosedPortWaitForItsOpen) {
    ASSERT_EQ(port.CloseComm(id), 0);
    TDCB dcb;
    ASSERT_EQ(BuildCommDCB("com1: 4800,E,8,1", dcb), 0);
    EXPECT_EQ(port.SetCommState(dcb), kIeNOpen);
    ASSERT_GE(port.OpenComm("com1", 1024, 1024), 0);
    EXPECT_EQ(device.current, (LineSettings{4800, 'E', 8, StopBits::One}));
}

TEST_F(SerialCommPortTest, OperationsOnAStaleOrFailedIdentifierDoNothing) {
    EXPECT_EQ(port.OpenComm("com1", 1024, 1024), kIeOpen);  // one port at a time
    const std::int16_t stale = id;
    ASSERT_EQ(port.CloseComm(id), 0);
    id = port.OpenComm("com1", 1024, 1024);
    ASSERT_NE(id, stale);
    device.events.clear();

    TComStat stat{};
    std::uint8_t byte = 0x2A;
    for (std::int16_t bad : {stale, kIeHardware}) {
        EXPECT_EQ(port.GetCommError(bad, stat), kCeMode);
        EXPECT_LT(port.ReadComm(bad, &byte, 1), 0);
        EXPECT_LT(port.WriteComm(bad, &byte, 1), 0);
        EXPECT_LT(port.TransmitCommChar(bad, byte), 0);
        EXPECT_LT(port.CloseComm(bad), 0);
    }
    EXPECT_TRUE(device.events.empty());
    EXPECT_TRUE(device.IsOpen());
}

TEST_F(SerialCommPortTest, ReadMovesOnlyWhatWaitsAndLeavesTheRestOfTheBuffer) {
    device.Arrive(clock.NowMicros(), {7, 8}, 0);
    std::uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(port.ReadComm(id, buffer, 4), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4),
              (std::vector<std::uint8_t>{7, 8, 0xEE, 0xEE}));
    EXPECT_EQ(port.ReadComm(id, buffer, 4), 0);
}

TEST_F(SerialCommPortTest, TickCountIsMillisecondsOfTheClockWrappingAt32Bits) {
    FakeClock late((std::uint64_t{1} << 32) * 1000 + 1234'567);
    SerialCommPort other(device, late);
    EXPECT_EQ(other.GetTickCount(), 1234u);
}

// ---- Errors ----

TEST_F(SerialCommPortTest, LineErrorsAreReportedOnceWithTheCount) {
    device.Arrive(clock.NowMicros(), {1, 2, 3, 4, 5, 6, 7}, 0);
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), 0);  // the bytes are noticed
    clock.AdvanceMs(31);
    device.lineErrors.parity = 2;
    device.lineErrors.framing = 1;
    EXPECT_EQ(port.GetCommError(id, stat), kCeRxParity | kCeFrame);
    EXPECT_EQ(stat.cbInQue, 7);
    clock.Advance(SerialCommPort::kLookMicros);
    EXPECT_EQ(port.GetCommError(id, stat), 0);
    device.lineErrors.overrun = 1;
    device.lineErrors.bufferOverrun = 1;
    clock.Advance(SerialCommPort::kLookMicros);
    EXPECT_EQ(port.GetCommError(id, stat), kCeOverrun | kCeRxOver);
}

TEST_F(SerialCommPortTest, CountsFromBeforeTheOpenAreNotErrors) {
    ASSERT_EQ(port.CloseComm(id), 0);
    device.lineErrors.parity = 40;  // the driver counts since boot, not since our open
    id = port.OpenComm("com1", 1024, 1024);
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), 0);
}

TEST_F(SerialCommPortTest, AVanishedDeviceIsReportedClosedAndRetriedEvery100ms) {
    device.Vanish();
    TComStat stat{};
    clock.Advance(SerialCommPort::kLookMicros);
    EXPECT_EQ(port.GetCommError(id, stat), kCeIoe);
    EXPECT_EQ(stat.cbInQue, 0);
    EXPECT_FALSE(device.IsOpen());
    EXPECT_LT(port.CloseComm(id), 0);  // already closed by the report

    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);
    EXPECT_EQ(port.LastOpenError(), "No such file or directory");
    EXPECT_FALSE(port.LastOpenAccessDenied());
    // A wait polls and reopens at every poll: within 100 ms every such open fails at
    // once, without touching the device.
    clock.AdvanceMs(99);
    EXPECT_NE(port.GetCommError(id, stat), 0);
    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);
    EXPECT_EQ(device.Count(Kind::OpenFailed), 1);
    EXPECT_EQ(port.LastOpenError(), "No such file or directory");

    clock.AdvanceMs(1);
    EXPECT_NE(port.GetCommError(id, stat), 0);
    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);
    EXPECT_EQ(device.Count(Kind::OpenFailed), 2);

    device.Replug();
    EXPECT_NE(port.GetCommError(id, stat), 0);
    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);  // still inside the 100 ms
    clock.AdvanceMs(100);
    EXPECT_NE(port.GetCommError(id, stat), 0);
    id = port.OpenComm("com1", 1024, 1024);
    EXPECT_GE(id, 0);
    EXPECT_EQ(port.LastOpenError(), "");
    EXPECT_EQ(port.GetCommError(id, stat), 0);
}

TEST_F(SerialCommPortTest, AnOpenThatStartsAnExchangeAlwaysTriesTheDevice) {
    // The last exchange ended on a failed open; the station is back at once. No wait has
    // polled since, so the next open looks at the device instead of the old reason.
    ASSERT_EQ(port.CloseComm(id), 0);
    device.Vanish();
    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);
    device.Replug();
    clock.AdvanceMs(1);
    EXPECT_GE(port.OpenComm("com1", 1024, 1024), 0);
    EXPECT_EQ(port.LastOpenError(), "");
}

TEST_F(SerialCommPortTest, TheThrottleDoesNotHoldBackAnotherDevice) {
    ASSERT_EQ(port.CloseComm(id), 0);
    device.Vanish();
    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);
    device.Replug();
    EXPECT_GE(port.OpenComm("com2", 1024, 1024), 0);
}

TEST_F(SerialCommPortTest, RefusedAccessIsTold) {
    ASSERT_EQ(port.CloseComm(id), 0);
    device.denyAccess = true;
    EXPECT_LT(port.OpenComm("com1", 1024, 1024), 0);
    EXPECT_EQ(port.LastOpenError(), "Permission denied");
    EXPECT_TRUE(port.LastOpenAccessDenied());
}

}  // namespace
}  // namespace de4

namespace de4 {
namespace {

TEST(DeviceForArgument, NamesThePortTheUserMeant) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("de4-device-arg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    { std::ofstream(dir / "station").put('x'); }

    EXPECT_EQ(SerialCommPort::DeviceForArgument("com1"), SerialCommPort::DefaultDeviceName("com1"));
    EXPECT_EQ(SerialCommPort::DeviceForArgument("COM2"), SerialCommPort::DefaultDeviceName("com2"));
    // A link of the current folder is that file, not a device under /dev.
    EXPECT_EQ(SerialCommPort::DeviceForArgument("station"), (dir / "station").string());
    EXPECT_EQ(SerialCommPort::DeviceForArgument("./station"), (dir / "./station").string());
    // Names that are no file here are left to the device layer.
    EXPECT_EQ(SerialCommPort::DeviceForArgument("ttyUSB0"), "ttyUSB0");
    EXPECT_EQ(SerialCommPort::DeviceForArgument("/dev/ttyUSB0"), "/dev/ttyUSB0");

    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace de4
