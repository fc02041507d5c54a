// What this system calls its serial ports, and the device a front end's argument means.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/System.h"

namespace de4 {
namespace {

TEST(SystemSerialPorts, AreTheSystemsFirstTwoPorts) {
    const SystemPorts ports = SystemSerialPorts();
#ifdef _WIN32
    EXPECT_EQ(ports.com1, "COM1");
    EXPECT_EQ(ports.com2, "COM2");
    EXPECT_FALSE(ports.accessByDialoutGroup);
#else
    EXPECT_EQ(ports.com1, "/dev/ttyS0");
    EXPECT_EQ(ports.com2, "/dev/ttyS1");
    EXPECT_TRUE(ports.accessByDialoutGroup);  // Linux
#endif
    EXPECT_EQ(SystemDeviceName("COM2"), ports.com2);
    EXPECT_TRUE(MakeSystemCommPort()->AccessByDialoutGroup() == ports.accessByDialoutGroup);
    EXPECT_EQ(MakeSystemCommPort()->DeviceName("com1"), ports.com1);
}

// Runs in a folder of its own, made the current one.
class DeviceForArgumentTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("de4-device-arg-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir_);
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        std::ofstream(dir_ / "station").put('x');
    }
    void TearDown() override {
        std::filesystem::current_path(before_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::filesystem::path before_;
};

TEST_F(DeviceForArgumentTest, NamesThePortTheUserMeant) {
    EXPECT_EQ(DeviceForArgument("com1"), SystemSerialPorts().com1);
    EXPECT_EQ(DeviceForArgument("COM2"), SystemSerialPorts().com2);
    // A link of the current folder is that file, not a device under /dev.
    EXPECT_EQ(DeviceForArgument("station"), (dir_ / "station").string());
    // Spelt either way, as the system makes it absolute (Windows also drops the "./").
    EXPECT_EQ(std::filesystem::path(DeviceForArgument("./station")).lexically_normal(),
              (dir_ / "station").lexically_normal());
    // Names that are no file here are left to the device layer.
    EXPECT_EQ(DeviceForArgument("ttyUSB0"), "ttyUSB0");
    EXPECT_EQ(DeviceForArgument("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(DeviceForArgument(""), "");
}

}  // namespace
}  // namespace de4
