// One serial device's facts, as the list of them all has them.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <pty.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/SerialPortList.h"

namespace de4 {
namespace {

// Compares field by field, so a failure names the fact that differs; the caller's trace adds which
// port it was.
void ExpectSame(const SerialPortEntry& got, const SerialPortEntry& listed) {
    EXPECT_EQ(got.device, listed.device);
    EXPECT_EQ(got.description, listed.description);
    EXPECT_EQ(got.manufacturer, listed.manufacturer);
    EXPECT_EQ(got.serialNumber, listed.serialNumber);
    EXPECT_EQ(got.vendorId, listed.vendorId);
    EXPECT_EQ(got.productId, listed.productId);
}

TEST(SerialPortFor, GivesEachListedPortItsEntryByNameAndThroughALink) {
    const QList<SerialPortEntry> ports = SerialPortsHere();
    if (ports.isEmpty()) {
        GTEST_SKIP() << "this machine has no serial port";
    }
    const QTemporaryDir dir;
    for (const SerialPortEntry& listed : ports) {
        SCOPED_TRACE(listed.device.toStdString());
        const std::optional<SerialPortEntry> byName = SerialPortFor(listed.device);
        ASSERT_TRUE(byName.has_value());
        ExpectSame(*byName, listed);
        // The link keeps the port's own file name, so /dev/ttyS0 becomes ttyS0 in the temporary
        // folder. Ports listed from one folder therefore never collide here.
        const QString link = dir.filePath(QFileInfo(listed.device).fileName());
        ASSERT_TRUE(QFile::link(listed.device, link));
        const std::optional<SerialPortEntry> byLink = SerialPortFor(link);
        ASSERT_TRUE(byLink.has_value());
        // The entry found through the link must equal the listed one in its device too, so it has
        // to carry the real path and not the link's.
        ExpectSame(*byLink, listed);
    }
}

// The 8250 driver makes a device for each port it might have; the list leaves out those
// with no UART behind them, and so does the one device's look.
TEST(SerialPortFor, KnowsNoTerminalTheListLeavesOut) {
    QStringList listed;
    for (const SerialPortEntry& port : SerialPortsHere()) {
        listed << port.device;
    }
    // Qt counts device nodes as system files and leaves them out of a listing unless QDir::System
    // is asked for. Without the flag the loop would find no terminals to check.
    const QStringList terminals =
        QDir(QStringLiteral("/dev")).entryList({QStringLiteral("tty*")}, QDir::System);
    // Counts the terminals actually checked, so that a machine where the loop had nothing to try
    // reports a skip instead of an empty pass.
    int looked = 0;
    for (const QString& name : terminals) {
        const QString device = QStringLiteral("/dev/") + name;
        // The match is on the exact text, which relies on the list giving devices by their full
        // /dev path.
        if (!listed.contains(device)) {
            SCOPED_TRACE(device.toStdString());
            EXPECT_FALSE(SerialPortFor(device).has_value());
            ++looked;
        }
    }
    if (looked == 0) {
        GTEST_SKIP() << "every terminal of /dev is a listed serial port";
    }
}

TEST(SerialPortFor, KnowsNoPtyNoFileAndNothingMissing) {
    int master = -1;
    int slave = -1;
    char name[128] = {};
    // Both ends stay open until the lookup is done, because the pty's node under /dev disappears
    // once the master is closed.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    EXPECT_FALSE(SerialPortFor(QString::fromLocal8Bit(name)).has_value());
    ::close(slave);
    ::close(master);
    const QTemporaryDir dir;
    // An ordinary file with a serial port's name: the name alone must not be enough to make it a
    // port.
    QFile file(dir.filePath(QStringLiteral("ttyS0")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(SerialPortFor(file.fileName()).has_value());
    EXPECT_FALSE(SerialPortFor(dir.filePath(QStringLiteral("ttyUSB9"))).has_value());
    // A null QString stands for no name at all and must give no entry, as the missing file above
    // does.
    EXPECT_FALSE(SerialPortFor(QString()).has_value());
}

}  // namespace
}  // namespace de4

#endif  // __linux__
