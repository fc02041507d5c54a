// The Windows serial device against a virtual station: DE4_TEST_STATION_PORT names the
// port it answers on (scripts/windows --test points Wine's COM1 at one). Without it the
// rows that need the station are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "link/WireCommands.h"
#include "platform/SerialDevices.h"
#include "platform/SerialPortList.h"
#include "support/UserWords.h"

namespace de4 {
namespace {

// An unset variable gives a null pointer, from which no std::string may be built, so it becomes
// "". Unset and empty thus both mean that there is no station.
std::string StationPort() {
    const char* port = std::getenv("DE4_TEST_STATION_PORT");
    return port != nullptr ? port : "";
}

// Takes what is queued at the moment of the count, then trims the buffer to what Read really
// delivered. Bytes arriving after the count are left for a later call.
std::vector<std::uint8_t> ReadAll(SerialDevice& device) {
    std::vector<std::uint8_t> bytes(device.BytesAvailable());
    bytes.resize(device.Read(bytes.data(), bytes.size()));
    return bytes;
}

TEST(WinSerialDevice, APortThatIsNotThereFailsWithTheSystemsReason) {
    auto device = MakeSerialDevice();
    EXPECT_FALSE(device->Open("COM97"));
    EXPECT_FALSE(device->IsOpen());
    EXPECT_FALSE(device->OpenError().empty());
    // A port that does not exist must not be reported as busy, or the user would go looking for
    // another program holding it.
    EXPECT_NE(device->OpenError(), std::string(test::kPortBusy));
    // After a failed open the device must still answer calls: a wait reports no input and the
    // count is zero.
    EXPECT_FALSE(device->WaitForInput(10));
    EXPECT_EQ(device->BytesAvailable(), 0u);
}

// Opens the station's port anew for each test and sets the line before anything is sent. A skip or
// a failed assertion in SetUp keeps the test body from running, so the tests may take an open
// device for granted.
class WithStation : public ::testing::Test {
  protected:
    void SetUp() override {
        port_ = StationPort();
        if (port_.empty()) {
            GTEST_SKIP() << "no station: set DE4_TEST_STATION_PORT";
        }
        ASSERT_TRUE(device_->Open(port_)) << device_->OpenError();
        device_->Apply(LineSettings{4800, 'E', 8, StopBits::One});
        // Drops bytes left over from an earlier test, as the tests below count replies from zero.
        device_->Clear();
    }

    std::string port_;
    std::unique_ptr<SerialDevice> device_ = MakeSerialDevice();
};

TEST_F(WithStation, TheListHoldsThePort) {
    bool listed = false;
    for (const SerialPortEntry& entry : SerialPortsHere()) {
        // Windows port names ignore case, so "com1" in the variable must match a listed "COM1".
        listed =
            listed || entry.device.compare(QString::fromStdString(port_), Qt::CaseInsensitive) == 0;
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(SerialPortFor(QString::fromStdString(port_)).has_value());
}

TEST_F(WithStation, AWaitEndsOnlyForBytesNotCountedYet) {
    const std::uint8_t command = CmdReadBlockA;
    ASSERT_TRUE(device_->Write(&command, 1));
    ASSERT_TRUE(device_->WaitForInput(3000));
    std::size_t counted = device_->BytesAvailable();
    ASSERT_GE(counted, 1u);
    // Block A follows the echo after the station's pause: every wait until it is whole
    // must bring more than was counted before it.
    while (counted < 25) {
        // Nothing is read in this loop, so the counted bytes stay queued. A wait that returned
        // merely because the queue was not empty would come back at once with the same count and
        // fail the check below.
        ASSERT_TRUE(device_->WaitForInput(3000)) << "stopped at " << counted << " bytes";
        const std::size_t now = device_->BytesAvailable();
        EXPECT_GT(now, counted);
        counted = now;
    }
    // All 25 bytes are still queued here, yet the wait must time out, since each of them has been
    // counted already.
    EXPECT_FALSE(device_->WaitForInput(100)) << "the station sends nothing more";
    const std::vector<std::uint8_t> reply = ReadAll(*device_);
    // One echoed command byte and 24 bytes of block make the 25.
    ASSERT_EQ(reply.size(), 25u);
    EXPECT_EQ(reply[0], CmdReadBlockA);
    EXPECT_EQ(device_->BytesAvailable(), 0u);
    EXPECT_FALSE(device_->Gone());
}

TEST_F(WithStation, ReadsHandOverInOrderAcrossAWait) {
    const std::uint8_t command = CmdReadBlockB;
    ASSERT_TRUE(device_->Write(&command, 1));
    std::vector<std::uint8_t> got;
    // Ends at seven bytes or after three seconds without input; a short reply then fails the size
    // check below. If three bytes are waiting, Read takes the first and ReadAll the other two, and
    // their order must hold.
    while (got.size() < 7 && device_->WaitForInput(3000)) {
        std::uint8_t byte = 0;
        ASSERT_EQ(device_->Read(&byte, 1), 1u);  // one at a time, the rest stays queued
        got.push_back(byte);
        const std::vector<std::uint8_t> rest = ReadAll(*device_);
        got.insert(got.end(), rest.begin(), rest.end());
    }
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0], CmdReadBlockB);
}

TEST_F(WithStation, ClearDropsWhatCameBefore) {
    const std::uint8_t command = CmdAttention;
    ASSERT_TRUE(device_->SendAhead(command));
    // Waits for the echo first, so that Clear has something to drop.
    ASSERT_TRUE(device_->WaitForInput(3000));
    device_->Clear();
    EXPECT_EQ(device_->BytesAvailable(), 0u);
    // Cleared bytes must not wake a later wait either.
    EXPECT_FALSE(device_->WaitForInput(100));
}

// The fixture's device holds the port open throughout, so the second open meets a port in use.
TEST_F(WithStation, ASecondOpenerIsRefusedOnWindows) {
    auto second = MakeSerialDevice();
    if (second->Open(port_)) {
        GTEST_SKIP() << "this system lets a second program open the port (Wine does)";
    }
    EXPECT_EQ(second->OpenError(), std::string(test::kPortBusy));
}

}  // namespace
}  // namespace de4
