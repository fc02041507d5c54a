// The replay of a trace as a state machine: it answers as long after the tool's bytes as
// the trace says, at the speed asked, and a byte it did not expect ends it with its place.
#include <gtest/gtest.h>

#include <string>

#include "image/ParamImage.h"
#include "station/ReplayStation.h"
#include "text/Hex.h"
#include "trace/ReplayScript.h"
#include "trace/TraceFormat.h"

namespace de4 {
namespace {

using namespace std::chrono_literals;

// The trace of a read-out's start: 0x2A and its echo 3 ms later, 0x60 100 ms after the
// echo, its echo, block A's first 13 bytes 60 ms later and the rest never read.
const char* const kTrace =
    R"({"format":"de4-wire-trace","version":1,"password":"masked"})"
    "\n"
    R"({"t":1000,"ev":"open","port":"com1","device":"/dev/ttyUSB0","result":0})"
    "\n"
    R"({"t":1200,"ev":"cmd","bytes":"2A"})"
    "\n"
    R"({"t":4200,"ev":"in","bytes":"2A"})"
    "\n"
    R"({"t":104200,"ev":"cmd","bytes":"60"})"
    "\n"
    R"({"t":107000,"ev":"in","bytes":"60"})"
    "\n"
    R"({"t":167000,"ev":"in","bytes":"01 02 03 04 05 06 07 08 09 0A 0B 0C 0D"})"
    "\n"
    R"({"t":167000,"ev":"lost","count":11})"
    "\n";

ReplayScript Script() {
    const TraceRead read = ReadTrace(kTrace);
    EXPECT_TRUE(read.trace) << read.error;
    return read.trace ? ScriptOf(*read.trace) : ReplayScript{};
}

struct Said {
    StationTime due;
    std::string bytes;
};

// What the station says up to `until`, a run of bytes due together as one.
std::vector<Said> TakeUntil(ReplayStation& station, StationTime until) {
    std::vector<Said> said;
    for (const StationOutput& o : station.TakeDue(until)) {
        const std::string byte = HexBytes(std::vector<std::uint8_t>{o.byte});
        if (!said.empty() && said.back().due == o.due) {
            said.back().bytes += " " + byte;
        } else {
            said.push_back({o.due, byte});
        }
    }
    return said;
}

TEST(ReplayStation, AnswersAsLongAfterTheToolsBytesAsTheTraceSays) {
    ReplayStation station(Script(), 1.0);
    EXPECT_FALSE(station.NextDue()) << "nothing before the tool speaks";
    station.Receive(0x2A, 50ms);
    EXPECT_EQ(station.NextDue(), 53ms);
    ASSERT_EQ(TakeUntil(station, 1s).size(), 1u);
    station.Receive(0x60, 2s);
    const std::vector<Said> said = TakeUntil(station, 3s);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].due, 2s + 2800us);
    EXPECT_EQ(said[0].bytes, "60");
    EXPECT_EQ(said[1].due, 2s + 62800us);
    EXPECT_EQ(said[1].bytes,
              "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 00 00 00 00 00 00 00 00 00 00 00")
        << "the bytes never read go as 00";
    EXPECT_TRUE(station.Complete());
    EXPECT_EQ(station.WaitingAtLine(), 0u);
}

TEST(ReplayStation, SpeedDividesEveryDelay) {
    ReplayStation twice(Script(), 2.0);
    twice.Receive(0x2A, 0ms);
    EXPECT_EQ(twice.NextDue(), 1500us);
    ReplayStation half(Script(), 0.5);
    half.Receive(0x2A, 0ms);
    EXPECT_EQ(half.NextDue(), 6ms);
}

TEST(ReplayStation, AByteTheTraceDoesNotHaveThereEndsItNamingThePlace) {
    ReplayStation station(Script(), 1.0);
    station.Receive(0x2A, 0ms);
    station.Receive(0x61, 10ms);
    ASSERT_TRUE(station.Diverged());
    EXPECT_TRUE(station.Ended());
    EXPECT_EQ(station.Diverged()->position, 2u);
    EXPECT_EQ(station.Diverged()->expected, std::optional<std::uint8_t>(0x60));
    EXPECT_EQ(station.Diverged()->heard, 0x61);
    EXPECT_EQ(station.Diverged()->line, 5u);
    EXPECT_FALSE(station.NextDue()) << "the echo still due is not sent";
    EXPECT_TRUE(station.TakeDue(1s).empty());
}

TEST(ReplayStation, AByteAfterTheLastOfTheTraceEndsIt) {
    ReplayStation station(Script(), 1.0);
    station.Receive(0x2A, 0ms);
    station.Receive(0x60, 1ms);
    station.Receive(0x61, 2ms);
    ASSERT_TRUE(station.Diverged());
    EXPECT_EQ(station.Diverged()->position, 3u);
    EXPECT_FALSE(station.Diverged()->expected);
}

TEST(ReplayStation, StoppedHalfWayItSaysWhereItWaits) {
    ReplayStation station(Script(), 1.0);
    EXPECT_EQ(station.WaitingAtLine(), 3u) << "for 0x2A";
    station.Receive(0x2A, 0ms);
    EXPECT_EQ(station.WaitingAtLine(), 4u) << "its echo, due";
    TakeUntil(station, 1s);
    EXPECT_EQ(station.WaitingAtLine(), 5u);
    EXPECT_FALSE(station.Complete());
    EXPECT_EQ(station.Heard(), 1u);
    EXPECT_EQ(station.AnswersSent(), 1u);
}

// The block A it sends, and the one it hears after 0xE8, are known to a trace of the
// replay, which hides their password.
TEST(ReplayStation, KnowsWhereBlockAGoesBy) {
    ReplayStation station(Script(), 1.0);
    station.Receive(0x2A, 0ms);
    station.Receive(0x60, 1ms);
    std::vector<int> offsets;
    for (const StationOutput& o : station.TakeDue(1s)) {
        offsets.push_back(o.blockA);
    }
    ASSERT_EQ(offsets.size(), 2u + kBlockASize);
    EXPECT_EQ(offsets[0], -1) << "the echo of 0x2A";
    EXPECT_EQ(offsets[1], -1) << "the echo of 0x60";
    for (std::size_t i = 0; i < kBlockASize; ++i) {
        EXPECT_EQ(offsets[2 + i], static_cast<int>(i));
    }

    const TraceRead written =
        ReadTrace(R"({"format":"de4-wire-trace","version":1,"password":"masked"})"
                  "\n"
                  R"({"t":1,"ev":"cmd","bytes":"E8"})"
                  "\n"
                  R"({"t":2,"ev":"write","bytes":"00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D"})"
                  "\n");
    ASSERT_TRUE(written.trace) << written.error;
    ReplayStation programmed(ScriptOf(*written.trace), 1.0);
    EXPECT_FALSE(programmed.BlockAOffsetOfNext(0ms)) << "0xE8 is a command";
    programmed.Receive(0xE8, 0ms);
    for (std::uint8_t i = 0; i < 14; ++i) {
        EXPECT_EQ(programmed.BlockAOffsetOfNext(0ms), std::optional<std::size_t>(i));
        programmed.Receive(i, 0ms);
    }
}

}  // namespace
}  // namespace de4
