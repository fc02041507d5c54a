// The port layer's own rules, on a fake device and a fake clock: the count as it climbs,
// waits on the device, the name map, settings kept on reopen, errors, and the reopen
// throttle.
#include <gtest/gtest.h>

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
    SerialCommPort port{device, clock, {"/dev/ttyS0", "/dev/ttyS1", false}};
    std::int16_t id = -1;
};

// ---- The count and the waits ----

struct Delivery {
    const char* name;
    std::uint64_t packetMicros;
};

class CountAndWait : public SerialCommPortTest, public testing::WithParamInterface<Delivery> {};

// No quiet period: every byte counts as soon as the device hands it over, and a wait on
// the port wakes right then.
TEST_P(CountAndWait, EachByteCountsAsSoonAsItIsHandedOver) {
    const std::uint64_t p = GetParam().packetMicros;
    device.packetMicros = p;
    const std::uint64_t start = clock.NowMicros() + 5 * kMs;
    device.Arrive(start, std::vector<std::uint8_t>(24, 0x55));
    const auto handed = [p](std::uint64_t at) { return p == 0 ? at : (at + p - 1) / p * p; };
    const std::uint64_t lastByte = handed(start + 23 * FakeSerialDevice::kCharMicros);

    std::vector<Seen> seen;
    TComStat stat{};
    do {
        port.WaitForInput(id, 40);
        ASSERT_EQ(port.GetCommError(id, stat), 0);
        seen.push_back({stat.cbInQue, clock.NowMicros()});
    } while (stat.cbInQue < 24 && seen.size() < 100);

    EXPECT_EQ(seen.back().count, 24);
    EXPECT_EQ(seen.back().atMicros, lastByte) << "the whole block the moment it is there";
    EXPECT_EQ(seen.front().atMicros, handed(start)) << "the first wait ends at the first byte";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GT(seen[i].count, seen[i - 1].count) << "each wait ends on new bytes";
    }
}

TEST_P(CountAndWait, ReadingPartOfTheQueueLeavesTheRestCounted) {
    device.packetMicros = GetParam().packetMicros;
    device.Arrive(clock.NowMicros() + 2 * kMs, {0x60, 1, 2, 3});
    port.WaitForInput(id, 100);
    clock.AdvanceMs(50);
    TComStat stat{};
    ASSERT_EQ(port.GetCommError(id, stat), 0);
    ASSERT_EQ(stat.cbInQue, 4);
    std::uint8_t echo = 0;
    EXPECT_EQ(port.ReadComm(id, &echo, 1), 1);
    EXPECT_EQ(echo, 0x60);
    port.GetCommError(id, stat);
    EXPECT_EQ(stat.cbInQue, 3);
}

INSTANTIATE_TEST_SUITE_P(Deliveries, CountAndWait,
                         testing::Values(Delivery{"ByteByByte", 0},
                                         Delivery{"UsbPacketsEvery16ms", 16 * kMs}),
                         [](const testing::TestParamInfo<Delivery>& row) {
                             return row.param.name;
                         });

TEST_F(SerialCommPortTest, AWaitWithNothingComingSleepsItsTime) {
    const std::uint64_t start = clock.NowMicros();
    port.WaitForInput(id, 40);
    EXPECT_EQ(clock.NowMicros() - start, 40 * kMs);
    port.WaitForInput(id, 0);
    EXPECT_EQ(clock.NowMicros() - start, 40 * kMs) << "0 returns at once";
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), 0);
    EXPECT_EQ(stat.cbInQue, 0);
}

TEST_F(SerialCommPortTest, AWaitOnAClosedOrVanishedPortStillSleepsInsteadOfSpinning) {
    device.Vanish();
    std::uint64_t start = clock.NowMicros();
    port.WaitForInput(id, 40);  // the device answers at once; the port sleeps the rest
    EXPECT_EQ(clock.NowMicros() - start, 40 * kMs);
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), kCeIoe);
    start = clock.NowMicros();
    port.WaitForInput(id, 25);
    EXPECT_EQ(clock.NowMicros() - start, 25 * kMs);
}

TEST_F(SerialCommPortTest, APollTakesNoTime) {
    const std::uint64_t start = clock.NowMicros();
    TComStat stat{};
    for (int i = 0; i < 100; ++i) {
        port.GetCommError(id, stat);
    }
    EXPECT_EQ(clock.NowMicros(), start);
}

// ---- Opening, the name map and settings ----

TEST(DefaultDeviceName, IsTheSystemsDeviceOfCom1AndCom2InEitherCase) {
    const SystemPorts windows{"COM1", "COM2", false};
    EXPECT_EQ(DefaultDeviceName(windows, "com1"), "COM1");
    EXPECT_EQ(DefaultDeviceName(windows, "Com2"), "COM2");
    EXPECT_EQ(DefaultDeviceName(windows, "COM3"), "COM3");
    const SystemPorts files{"/dev/ttyS0", "/dev/ttyS1", true};
    EXPECT_EQ(DefaultDeviceName(files, "COM1"), "/dev/ttyS0");
    EXPECT_EQ(DefaultDeviceName(files, "com2"), "/dev/ttyS1");
    EXPECT_EQ(DefaultDeviceName(files, "/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(DefaultDeviceName(files, "com12"), "com12");
}

TEST_F(SerialCommPortTest, NameMapDefaultsOverridesAndRestores) {
    EXPECT_EQ(port.DeviceName("com1"), "/dev/fake");
    EXPECT_EQ(port.DeviceName("COM1"), "/dev/fake");
    EXPECT_EQ(port.DeviceName("com2"), "/dev/ttyS1");
    EXPECT_EQ(port.DeviceName("/dev/ttyUSB3"), "/dev/ttyUSB3");

    port.SetDevice("com2", "/dev/serial/by-id/usb-FTDI-if00-port0");
    ASSERT_EQ(port.CloseComm(id), 0);
    ASSERT_GE(port.OpenComm("com2", 1024, 1024), 0);
    EXPECT_EQ(device.openPath, "/dev/serial/by-id/usb-FTDI-if00-port0");

    port.SetDevice("com1", "");
    EXPECT_EQ(port.DeviceName("com1"), "/dev/ttyS0");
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
    SerialCommPort other(device, late, {});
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
    clock.Advance(1);
    EXPECT_EQ(port.GetCommError(id, stat), 0);
    device.lineErrors.overrun = 1;
    device.lineErrors.bufferOverrun = 1;
    clock.Advance(1);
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
    clock.Advance(1);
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

// Between exchanges a front end lets go of a device that has gone, and of nothing else;
// the next exchange's open then tries the device at once.
TEST_F(SerialCommPortTest, BetweenExchangesOnlyAGoneDeviceIsClosed) {
    EXPECT_TRUE(port.CloseIfGone());
    EXPECT_TRUE(port.CloseIfGone());
    EXPECT_TRUE(device.IsOpen());
    EXPECT_EQ(device.Count(Kind::Close), 0);

    device.Vanish();
    EXPECT_FALSE(port.CloseIfGone());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_EQ(device.Count(Kind::Close), 1);
    EXPECT_FALSE(port.CloseIfGone());  // nothing open, nothing done
    EXPECT_LT(port.CloseComm(id), 0);  // the link's close before its next open
    EXPECT_EQ(device.Count(Kind::Close), 1);

    device.Replug();
    id = port.OpenComm("com1", 1024, 1024);
    ASSERT_GE(id, 0);
    TComStat stat{};
    EXPECT_EQ(port.GetCommError(id, stat), 0);
    EXPECT_TRUE(port.CloseIfGone());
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
    // What the system grants access by is what the platform handed in.
    EXPECT_FALSE(port.AccessByDialoutGroup());
    SerialCommPort dialoutPort(device, clock, {"/dev/ttyS0", "/dev/ttyS1", true});
    EXPECT_TRUE(dialoutPort.AccessByDialoutGroup());
}

}  // namespace
}  // namespace de4
