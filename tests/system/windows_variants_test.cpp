// The Windows variants of the platform's per-system files that build anywhere, built and
// run here on their own: what differs between the systems must not need a Windows machine
// to be checked. (The Unix variants are part of every other test program on Unix.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/System.h"
#include "support/CurrentFolder.h"

namespace de4 {
namespace {

TEST(WindowsPorts, AreComNamesAndNoGroupGrantsAccess) {
    const SystemPorts ports = SystemSerialPorts();
    EXPECT_EQ(ports.com1, "COM1");
    EXPECT_EQ(ports.com2, "COM2");
    EXPECT_FALSE(ports.accessByDialoutGroup);
    EXPECT_EQ(DeviceForArgument("com1"), "COM1");
    EXPECT_EQ(DeviceForArgument("Com2"), "COM2");
    EXPECT_EQ(DeviceForArgument("COM3"), "COM3");
}

class WindowsNames : public test::InAFolderOfItsOwn {
  protected:
    // `name` in UTF-8, as the Windows platform has names.
    static std::filesystem::path Native(const std::string& name) {
        return std::filesystem::path(
            std::u8string_view(reinterpret_cast<const char8_t*>(name.data()), name.size()));
    }
};

// A name is UTF-8 to the Windows variant, whatever the C library's code page.
TEST_F(WindowsNames, AStationLinkHereIsMadeAbsoluteInUtf8) {
    const std::string name = "станція";
    std::ofstream(Native(name)).put('x');
    const std::u8string absolute = (dir_ / Native(name)).u8string();
    EXPECT_EQ(DeviceForArgument(name), std::string(absolute.begin(), absolute.end()));
    EXPECT_EQ(DeviceForArgument("ttyUSB0"), "ttyUSB0");
}

TEST_F(WindowsNames, OnlyADriveLetterThatIsNotThereIsAMissingDrive) {
    const auto files = MakeSystemFileAccess();
    const struct {
        const char* path;
        bool missing;
    } rows[] = {{"Q:\\sheet.dat", true},  // no such drive on this machine
                {"q:sheet.dat", true},
                {"sheet.dat", false},
                {"1:\\sheet.dat", false},  // not a letter
                {"Q", false},
                {"", false}};
    for (const auto& r : rows) {
        EXPECT_EQ(files->StateOf(r.path).driveMissing, r.missing) << r.path;
    }
    EXPECT_EQ(ClassifyFileError(*files, FileStep::OpenForReading, ENOENT, "Q:\\sheet.dat").failure,
              FileFailure::InvalidDrive);
}

// The write bits are the whole story: the Windows variant asks the system nothing more.
TEST_F(WindowsNames, AFileIsReadOnlyByItsWriteBitsAlone) {
    std::ofstream(dir_ / "plain.dat").put('x');
    std::ofstream(dir_ / "readonly.dat").put('x');
    std::filesystem::permissions(dir_ / "readonly.dat", std::filesystem::perms::owner_read);
    const auto files = MakeSystemFileAccess();
    const PathState plain = files->StateOf("plain.dat");
    EXPECT_EQ(plain.kind, PathState::Kind::File);
    EXPECT_FALSE(plain.readOnly);
    EXPECT_TRUE(files->StateOf("readonly.dat").readOnly);
    EXPECT_EQ(files->StateOf(".").kind, PathState::Kind::Folder);
    const PathState missing = files->StateOf("nowhere/sheet.dat");
    EXPECT_EQ(missing.kind, PathState::Kind::Missing);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(missing.folderMissing);
    EXPECT_FALSE(files->StateOf("missing.dat").folderMissing);
}

}  // namespace
}  // namespace de4
