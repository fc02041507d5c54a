// A whole link on fake parts: the link logic, the real port layer, a fake device with a
// fake station at its far end, a recording host, one fake clock for all of them.
#pragma once

#include "image/Codec.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "support/FakeClock.h"
#include "support/FakeLinkHost.h"
#include "support/FakeSerialDevice.h"
#include "support/FakeStation.h"

namespace de4::test {

// An image whose two checksums are right: offsets 0..22 and 24..28 from `seed` upwards.
inline TParamImage SampleImage(std::uint8_t seed = 1) {
    TParamImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        image[i] = static_cast<std::uint8_t>(seed + i);
    }
    image[kOffsetChecksumA] = ComputeChecksumA(image);
    image[kOffsetChecksumB] = ComputeChecksumB(image);
    return image;
}

struct FakeLinkBench {
    static constexpr const char* kDevice = "/dev/fake-station";

    FakeLinkBench() {
        station.Connect(device);
        port.SetDevice("com1", kDevice);
    }

    // Chooses com1, as the window does at its start, and forgets what the device saw of it.
    void ChooseCom1() {
        link.com1Click();
        device.sent.clear();
        device.events.clear();
    }

    // Every byte handed to the device, in order.
    std::vector<std::uint8_t> Sent() const {
        std::vector<std::uint8_t> bytes;
        for (const auto& s : device.sent) {
            bytes.push_back(s.byte);
        }
        return bytes;
    }

    FakeClock clock;
    FakeSerialDevice device{clock};
    FakeStation station;
    SerialCommPort port{device, clock, {"/dev/ttyS0", "/dev/ttyS1", false}};
    FakeLinkHost host{clock};
    RadioLink link{port, host};
};

}  // namespace de4::test
