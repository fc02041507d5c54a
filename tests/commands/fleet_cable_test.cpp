// The cable of a fleet run over a serial device: its port made once, on first use, pointed
// at the device; the device looked for by the name the port opens; the pauses on the
// clock it was given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/FleetCable.h"
#include "support/FakeClock.h"
#include "support/FakeSerialDevice.h"

namespace de4::fleet {
namespace {

struct CableBench {
    test::FakeClock clock;
    test::FakeSerialDevice device{clock};
    int made = 0;
    std::vector<std::string> lookedFor;
    bool missing = false;

    DeviceSystem System() {
        return {[this] {
                    ++made;
                    return std::make_unique<SerialCommPort>(
                        device, clock, SystemPorts{"/dev/ttyS0", "/dev/ttyS1", false});
                },
                [this](const std::string& name) {
                    lookedFor.push_back(name);
                    return missing;
                },
                &clock};
    }
};

TEST(DeviceCable, MakesItsPortOnceForItsDeviceAndLooksForThatDevice) {
    CableBench bench;
    DeviceCable cable(bench.System(), "com1", "/dev/ttyUSB3");
    EXPECT_EQ(bench.made, 0) << "made on the worker's thread, at its first use";
    CommPort& port = cable.Port();
    EXPECT_EQ(&cable.Port(), &port);
    EXPECT_EQ(bench.made, 1);
    EXPECT_EQ(port.DeviceName("com1"), "/dev/ttyUSB3");
    EXPECT_FALSE(cable.DeviceMissing());
    bench.missing = true;
    EXPECT_TRUE(cable.DeviceMissing());
    EXPECT_EQ(bench.lookedFor, (std::vector<std::string>{"/dev/ttyUSB3", "/dev/ttyUSB3"}));

    cable.Release();
    cable.Port();
    EXPECT_EQ(bench.made, 2) << "a port let go of is made afresh";
}

TEST(DeviceCable, ASystemPortNameKeepsTheSystemsDevice) {
    CableBench bench;
    DeviceCable cable(bench.System(), "com2", "/dev/ttyS1");
    EXPECT_FALSE(cable.DeviceMissing());
    EXPECT_EQ(bench.lookedFor, std::vector<std::string>{"/dev/ttyS1"});
}

TEST(DeviceCable, PausesOnItsClock) {
    CableBench bench;
    DeviceCable cable(bench.System(), "com1", "/dev/ttyUSB0");
    const std::uint64_t before = bench.clock.NowMicros();
    cable.Pause(250);
    EXPECT_EQ(bench.clock.NowMicros() - before, 250'000u);
}

}  // namespace
}  // namespace de4::fleet
