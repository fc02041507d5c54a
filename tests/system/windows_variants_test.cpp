// The Windows variants of the per-system files, built and run here on their own: what
// differs between the systems must not need a Windows machine to be checked. (The Unix
// variants are part of every other test program on Unix.)
#include <gtest/gtest.h>

#include "files/FileSystem.h"
#include "link/SystemNames.h"

namespace de4 {
namespace {

TEST(WindowsNames, PortsAreComNamesAndNoGroupGrantsAccess) {
    EXPECT_EQ(SystemSerialPort(1), "COM1");
    EXPECT_EQ(SystemSerialPort(2), "COM2");
    EXPECT_FALSE(SerialAccessByDialoutGroup());
}

TEST(WindowsFiles, OnlyADriveLetterThatIsNotThereIsAMissingDrive) {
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
        EXPECT_EQ(OnMissingDrive(r.path), r.missing) << r.path;
    }
    EXPECT_FALSE(WriteAccessRefused("sheet.dat"));  // the mode's write bit is the whole story
}

}  // namespace
}  // namespace de4
