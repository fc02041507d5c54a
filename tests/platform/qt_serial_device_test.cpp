// The real device adapter and the system port over a pty, the way the virtual station is
// reached: through a symbolic link to /dev/pts/N.
#include <gtest/gtest.h>

#if defined(__linux__)

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "link/SerialCommPort.h"
#include "platform/DeviceHolders.h"
#include "platform/SerialDevices.h"
#include "platform/SerialSystem.h"
#include "platform/System.h"
#include "support/AsNobody.h"
#include "support/UserWords.h"

namespace de4 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// This test program runs no QCoreApplication, so Qt warns at every open that the serial
// port's socket notifiers need an event loop. The adapter uses zero-timeout waits and
// needs none; the warnings are turned off here, before Qt reads its logging rules.
const bool kQuietQt = [] {
    return ::setenv("QT_LOGGING_RULES", "default.warning=false", 1) == 0;
}();

// A pty whose master end the test holds, reachable through a link in a temporary folder.
class Pty {
  public:
    Pty() {
        int slave = -1;
        char name[128] = {};
        if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
            return;
        }
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ::close(slave);
        dir_ = std::filesystem::temp_directory_path() /
               ("de4-link-test-" + std::to_string(::getpid()) + "-" + std::to_string(master_));
        std::filesystem::create_directories(dir_);
        link_ = (dir_ / "station").string();
        std::filesystem::create_symlink(name, link_);
    }
    ~Pty() {
        CloseMaster();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    bool Ready() const { return master_ >= 0 && !link_.empty(); }
    const std::string& Path() const { return link_; }
    std::string Device() const { return std::filesystem::read_symlink(link_).string(); }

    // A second name for the same pty: a link to the first link.
    std::string AnotherName() {
        const std::string other = (dir_ / "by-id-station").string();
        std::filesystem::create_symlink(link_, other);
        return other;
    }

    void Send(const Bytes& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the tool sent, waiting up to a second for `count` bytes.
    Bytes Receive(std::size_t count) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + 1s;
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            std::uint8_t buffer[64];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                got.insert(got.end(), buffer, buffer + n);
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        return got;
    }
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }

  private:
    int master_ = -1;
    std::filesystem::path dir_;
    std::string link_;
};

// Polls the device until it shows `count` bytes or a second has passed.
bool WaitForBytes(SerialDevice& device, std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (device.BytesAvailable() >= count)
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(QtSerialDevice, TalksOverAPtyReachedThroughALink) {
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    auto device = MakeSerialDevice();
    ASSERT_TRUE(device->Open(pty.Path())) << device->OpenError();
    // A pty refuses even parity: the rest is applied and the device stays usable.
    device->Apply({4800, 'E', 8, StopBits::One});
    EXPECT_FALSE(device->Gone());

    ASSERT_TRUE(device->SendAhead(0x2A));
    const Bytes block{1, 2, 3};
    ASSERT_TRUE(device->Write(block.data(), block.size()));
    EXPECT_EQ(pty.Receive(4), (Bytes{0x2A, 1, 2, 3}));

    pty.Send({0x2A, 0x60});
    ASSERT_TRUE(WaitForBytes(*device, 2));
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(device->Read(buffer, 8), 2u);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{0x2A, 0x60}));
    LineErrorCounts counts;
    EXPECT_FALSE(device->ReadLineErrors(counts));  // a pty counts none
}

TEST(QtSerialDevice, ClearDropsBytesThatCameBefore) {
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    auto device = MakeSerialDevice();
    ASSERT_TRUE(device->Open(pty.Path()));
    pty.Send({9, 9, 9});
    ASSERT_TRUE(WaitForBytes(*device, 3));
    device->Close();
    ASSERT_TRUE(device->Open(pty.Path()));
    device->Clear();
    EXPECT_EQ(device->BytesAvailable(), 0u);
}

TEST(QtSerialDevice, AReopenFollowsTheLinkToAnotherDevice) {
    // The station came back on a new pty behind the same link: a close and an open of
    // the link must reach the new device, not the one opened before.
    Pty first;
    Pty second;
    ASSERT_TRUE(first.Ready() && second.Ready());
    auto device = MakeSerialDevice();
    ASSERT_TRUE(device->Open(first.Path()));
    device->Close();
    const std::string target = std::filesystem::read_symlink(second.Path()).string();
    std::filesystem::remove(first.Path());
    std::filesystem::create_symlink(target, first.Path());
    ASSERT_TRUE(device->Open(first.Path()));
    ASSERT_TRUE(device->SendAhead(0x61));
    EXPECT_EQ(second.Receive(1), Bytes{0x61});
    EXPECT_EQ(first.Receive(1), Bytes{});
}

TEST(QtSerialDevice, IsGoneOnceTheOtherEndHangsUp) {
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    auto device = MakeSerialDevice();
    ASSERT_TRUE(device->Open(pty.Path()));
    EXPECT_FALSE(device->Gone());
    // The kernel hands a freed pty number to the next pty opened anywhere on the machine,
    // and the link would then name another program's pty. A slave end held here keeps the
    // number taken until the test is over; the device node still goes with the master.
    const int keep = ::open(pty.Path().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(keep, 0);
    pty.CloseMaster();
    EXPECT_TRUE(device->Gone());
    device->Close();
    EXPECT_FALSE(device->Open(pty.Path()));
    EXPECT_FALSE(device->OpenAccessDenied());
    ::close(keep);
}

TEST(QtSerialDevice, AWriteCountsOnlyWhenTheBytesLeftForTheDevice) {
    // Qt buffers whatever it is given; after a hang-up every write of the device fails
    // underneath, and a write that reported done would let a run claim success.
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    auto device = MakeSerialDevice();
    ASSERT_TRUE(device->Open(pty.Path()));
    const Bytes block{1, 2, 3};
    ASSERT_TRUE(device->Write(block.data(), block.size()));
    const int keep = ::open(pty.Path().c_str(), O_RDWR | O_NOCTTY);  // holds the pty's number
    ASSERT_GE(keep, 0);
    pty.CloseMaster();
    EXPECT_FALSE(device->Write(block.data(), block.size()));
    EXPECT_FALSE(device->SendAhead(0x2A));
    EXPECT_TRUE(device->Gone());
    ::close(keep);
}

TEST(QtSerialDevice, AMissingDeviceGivesTheSystemsReason) {
    auto device = MakeSerialDevice();
    EXPECT_FALSE(device->Open("/dev/de4-no-such-device"));
    EXPECT_EQ(device->OpenError(), "No such file or directory");
    EXPECT_FALSE(device->OpenAccessDenied());
    EXPECT_FALSE(device->IsOpen());
}

// ---- One device, one opener, whatever its name. ----

// "порт зайнятий іншою програмою (NAME, PID n)" for this test process.
std::string BusyByThisProcess() {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return std::string(test::kPortBusy) + " (" + name + ", PID " + std::to_string(::getpid()) + ")";
}

TEST(QtSerialDevice, ASecondOpenerOfTheSameDeviceIsRefusedByEveryName) {
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    const std::string names[] = {pty.Path(), pty.AnotherName(), pty.Device()};
    auto first = MakeSerialDevice();
    ASSERT_TRUE(first->Open(names[1])) << first->OpenError();
    for (const std::string& name : names) {
        auto second = MakeSerialDevice();
        EXPECT_FALSE(second->Open(name)) << name;
        EXPECT_EQ(second->OpenError(), BusyByThisProcess()) << name;
        EXPECT_FALSE(second->OpenAccessDenied());
    }
    // Set aside by a close, the port is still held, and taken back by the same device
    // under another name.
    first->Close();
    EXPECT_FALSE(MakeSerialDevice()->Open(names[2]));
    ASSERT_TRUE(first->Open(names[0])) << first->OpenError();
    first.reset();
    auto next = MakeSerialDevice();
    EXPECT_TRUE(next->Open(names[2])) << next->OpenError();
}

// What an Open of `path` says in a child process running as the user nobody: "opened",
// or the reason it failed.
std::string OpenAsNobody(const std::string& path) {
    return test::AsNobody([&path] {
        auto device = MakeSerialDevice();
        return device->Open(path) ? std::string("opened") : device->OpenError();
    });
}

TEST(QtSerialDevice, ASecondOpenerRunningAsAnotherUserIsRefused) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a child as another user";
    }
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    ASSERT_EQ(::chmod(pty.Device().c_str(), 0666), 0);  // so that the other user may open it
    const std::string otherName = pty.AnotherName();
    auto first = MakeSerialDevice();
    ASSERT_TRUE(first->Open(pty.Path())) << first->OpenError();
    EXPECT_EQ(OpenAsNobody(otherName), BusyByThisProcess());
}

TEST(QtSerialDevice, ALockFileOfAnEndedProgramThatThisUserMayNotRemoveIsNamed) {
    // A run as root that was killed leaves its lock file, which nobody else may remove
    // from the shared lock folder: Qt then refuses the port for good, as "Permission
    // error while locking the device".
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to leave a lock file another user may not remove";
    }
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    ASSERT_EQ(::chmod(pty.Device().c_str(), 0666), 0);
    const std::string lockFile = QtLockFilePath(pty.Device());
    ASSERT_EQ(lockFile.rfind("/tmp/", 0), std::string::npos) << "needs a shared lock folder";
    const pid_t ended = ::fork();
    if (ended == 0) {
        ::_exit(0);
    }
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    {
        std::ofstream lock(lockFile);
        lock << ended << "\nde4prog\nhost\n";
    }
    EXPECT_EQ(OpenAsNobody(pty.Path()), std::string(test::kPortLocked) + " " + lockFile);
    // This user may remove it, and does.
    auto device = MakeSerialDevice();
    EXPECT_TRUE(device->Open(pty.Path())) << device->OpenError();
    device.reset();
    std::error_code ignored;
    std::filesystem::remove(lockFile, ignored);
}

TEST(SystemCommPort, AWaitWakesOnTheEchoAndTheCountShowsItAtOnce) {
    Pty pty;
    ASSERT_TRUE(pty.Ready());
    auto port = MakeSystemCommPort();
    port->SetDevice("com1", pty.Path());
    const std::int16_t id = port->OpenComm("com1", 1024, 1024);
    ASSERT_GE(id, 0) << port->LastOpenError();
    TDCB dcb;
    ASSERT_EQ(BuildCommDCB("com1: 4800,E,8,1", dcb), 0);
    port->SetCommState(dcb);

    // Nothing comes: the wait lasts the time asked.
    auto before = std::chrono::steady_clock::now();
    port->WaitForInput(id, 40);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 39ms);

    ASSERT_EQ(port->TransmitCommChar(id, 0x2A), 0);
    EXPECT_EQ(pty.Receive(1), Bytes{0x2A});
    pty.Send({0x2A, 0x60});
    TComStat stat{};
    before = std::chrono::steady_clock::now();
    while (stat.cbInQue < 2 && std::chrono::steady_clock::now() - before < 2s) {
        port->WaitForInput(id, 1000);
        EXPECT_EQ(port->GetCommError(id, stat), 0);
    }
    EXPECT_EQ(stat.cbInQue, 2);
    std::uint8_t echo = 0;
    EXPECT_EQ(port->ReadComm(id, &echo, 1), 1);
    EXPECT_EQ(echo, 0x2A);
    EXPECT_EQ(port->GetCommError(id, stat), 0);
    EXPECT_EQ(stat.cbInQue, 1) << "the byte behind the echo stays queued";
    auto now = std::chrono::steady_clock::now();

    pty.CloseMaster();
    now = std::chrono::steady_clock::now();
    int error = 0;
    for (const auto start = now; error == 0 && now - start < 1s;
         now = std::chrono::steady_clock::now()) {
        error = port->GetCommError(id, stat);
    }
    EXPECT_EQ(error, kCeIoe);
}

}  // namespace
}  // namespace de4

#endif  // __linux__
