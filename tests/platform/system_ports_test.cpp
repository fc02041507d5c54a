// What this system calls its serial ports, and the device a front end's argument means.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/System.h"
#include "support/CurrentFolder.h"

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

using DeviceForArgumentTest = test::InAFolderOfItsOwn;

TEST_F(DeviceForArgumentTest, NamesThePortTheUserMeant) {
    std::ofstream(dir_ / "station").put('x');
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

// A name beyond ASCII is the file layer's name (UTF-8 on Windows, whatever the code page).
TEST_F(DeviceForArgumentTest, AStationLinkWithACyrillicNameIsMadeAbsolute) {
    const std::string name = "станція";
    const std::filesystem::path native(
        std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
    std::ofstream(dir_ / native).put('x');
    const std::u8string absolute = (dir_ / native).u8string();
    EXPECT_EQ(DeviceForArgument(name), std::string(absolute.begin(), absolute.end()));
}

}  // namespace
}  // namespace de4
