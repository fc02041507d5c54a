// A station that vanishes - its process killed, so its pty goes from under the open port
// - and a new station that comes up on the same link path: the next exchange must work
// on the same RadioLink and the same port object, without restarting anything. (The station
// closing its own pty halfway through block A, the hang-up fault, is a row of the fault
// matrix.)
//
// A killed station leaves its link behind, pointing at a pty that no longer exists; the
// number of that pty may be given to the next pty opened anywhere on the machine. The
// tests remove the stale link when they kill a station, so that the port finds no device
// rather than, by chance, someone else's.
#include <filesystem>
#include <thread>

#include "faults/StationRig.h"
#include "support/Matchers.h"
#include "support/SheetSnapshot.h"
#include "support/UserWords.h"

namespace de4::faults {
namespace {

constexpr int kFirstMemorySeed = 4;   // what the station that vanishes holds
constexpr int kSecondMemorySeed = 5;  // what the station that comes back holds
constexpr int kSheetSeed = 31;        // the sheet a read-out starts from
constexpr int kProgramSeed = 32;      // the sheet programmed

class VanishingStation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.Ready());
        for (int i : {0, 1}) {
            memory_[i] = dir_.Path() + "/memory" + std::to_string(i) + ".dat";
            ASSERT_TRUE(WriteMemory(memory_[i], SheetImage(MemorySeed(i))));
        }
        ASSERT_NE(LoadedSheet(kSheetSeed, SheetImage(kFirstMemorySeed)),
                  LoadedSheet(kSheetSeed, SheetImage(kSecondMemorySeed)))
            << "the two stations must be told apart by what a read-out shows";
    }

    static int MemorySeed(int station) {
        return station == 0 ? kFirstMemorySeed : kSecondMemorySeed;
    }

    // Station 0 vanishes, station 1 comes back on the same link.
    void StartStation(int i, std::vector<std::string> options = {}) {
        options.insert(options.end(), {"--memory", memory_[i], "--trace"});
        std::string error;
        ASSERT_TRUE(station_[i].Start(kTool, link_, options,
                                      dir_.Path() + "/station" + std::to_string(i) + ".log", error))
            << error;
    }

    void KillStation(int i) {
        station_[i].Kill();
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }

    // The port tries a device again only kRetryOpenMicros after it last failed to open,
    // and fails at once before that, so an exchange begun sooner would not find a station
    // that came back meanwhile. A user closing the message box takes longer than this.
    static void LetThePortRetry() {
        std::this_thread::sleep_for(std::chrono::microseconds(SerialCommPort::kRetryOpenMicros));
    }

    // A read-out onto a sheet that starts from kSheetSeed.
    ExchangeOutcome Read(ParamSheet& sheet) {
        return Timed(rig_, [&] { return rig_.Read(sheet); });
    }

    void ExpectOutcome(const ExchangeOutcome& outcome, bool ok, std::string_view message) {
        EXPECT_EQ(outcome.ok, ok);
        EXPECT_EQ(outcome.messages, std::vector<std::string>{std::string(message)});
        EXPECT_LE(outcome.took, kExchangeBound);
    }

    // The next read-out finds the station that came back.
    void ExpectReadFromSecondStation() {
        ParamSheet sheet;
        FillSheet(sheet, kSheetSeed);
        ExpectOutcome(Read(sheet), true, test::kReadDone);
        EXPECT_THAT(test::SheetSnapshot(sheet),
                    test::SameSheet(LoadedSheet(kSheetSeed, SheetImage(kSecondMemorySeed))))
            << "station log:\n"
            << station_[1].LogTail();
    }

    TempDir dir_;
    const std::string link_ = StationLinkPath(dir_, 0);
    std::string memory_[2];
    test::StationProcess station_[2];
    LinkRig rig_{link_};  // the one link of the test, over every station
};

TEST_F(VanishingStation, KilledWhileProgrammingThenBackForTheNextProgramming) {
    StartStation(0);
    rig_.tlink.com1Click();
    ASSERT_EQ(rig_.host.TakeMessages(), std::vector<std::string>{});

    // The first delay of programming follows the echo of 0x2A: the station dies there,
    // before it is sent 0xE8.
    bool killed = false;
    rig_.host.onDelay = [&] {
        if (!killed) {
            killed = true;
            KillStation(0);
        }
    };
    ParamSheet sheet;
    FillSheet(sheet, kProgramSeed);
    ExpectOutcome(Timed(rig_, [&] { return rig_.Program(sheet); }), false,
                  test::kStationUnavailable);
    ASSERT_TRUE(killed);
    rig_.host.onDelay = nullptr;
    EXPECT_EQ(ReadMemory(memory_[0]), SheetImage(kFirstMemorySeed)) << "no image was sent";

    StartStation(1);
    LetThePortRetry();
    ExpectOutcome(Timed(rig_, [&] { return rig_.Program(sheet); }), true, test::kProgrammingDone);
    EXPECT_EQ(AwaitMemory(memory_[1], SheetImage(kProgramSeed)), SheetImage(kProgramSeed));
}

TEST_F(VanishingStation, KilledWhileReadingAndBackDuringTheWait) {
    // This station echoes 0x60 and then sends nothing, so the link is sure to be waiting
    // for block A when the station dies; the new one comes up while it still waits.
    StartStation(0, {"--fault", "no-block-a"});
    rig_.tlink.com1Click();
    ASSERT_EQ(rig_.host.TakeMessages(), std::vector<std::string>{});

    std::thread comeback;
    rig_.host.onProgress = [&](std::string_view step) {
        if (step == "waiting for block A" && !comeback.joinable()) {
            KillStation(0);
            comeback = std::thread([this] { StartStation(1); });
        }
    };
    ParamSheet sheet;
    FillSheet(sheet, kSheetSeed);
    const test::SheetSnapshot before(sheet);
    const ExchangeOutcome outcome = Read(sheet);
    ASSERT_TRUE(comeback.joinable()) << "the read-out never waited for block A";
    comeback.join();
    rig_.host.onProgress = nullptr;

    // The new station was never asked for block A: the wait gives up in its time.
    ExpectOutcome(outcome, false, test::kReadFailed);
    EXPECT_THAT(test::SheetSnapshot(sheet), test::SameSheet(before));
    // The wait reopened the port by name until it found the device again.
    EXPECT_TRUE(rig_.PortIdOpen()) << "the wait did not find the station that came back";

    ExpectReadFromSecondStation();
}

TEST_F(VanishingStation, GoneBetweenExchangesThenBack) {
    StartStation(0);
    rig_.tlink.com1Click();
    ASSERT_EQ(rig_.host.TakeMessages(), std::vector<std::string>{});
    ParamSheet sheet;
    FillSheet(sheet, kSheetSeed);
    ExpectOutcome(Read(sheet), true, test::kReadDone);
    EXPECT_THAT(test::SheetSnapshot(sheet),
                test::SameSheet(LoadedSheet(kSheetSeed, SheetImage(kFirstMemorySeed))));

    KillStation(0);
    const test::SheetSnapshot before(sheet);
    const ExchangeOutcome gone = Read(sheet);
    EXPECT_FALSE(gone.ok);
    ASSERT_EQ(gone.messages.size(), 1u);
    const std::string opening = std::string(test::kOpenFailed) + "com1 (" + link_ + "): ";
    EXPECT_EQ(gone.messages[0].substr(0, opening.size()), opening) << gone.messages[0];
    EXPECT_THAT(test::SheetSnapshot(sheet), test::SameSheet(before));

    StartStation(1);
    LetThePortRetry();
    ExpectReadFromSecondStation();
}

}  // namespace
}  // namespace de4::faults
