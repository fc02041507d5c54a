// Recording what a port did: bytes carry the time they were first seen waiting, records
// stay in the order of their times, bytes never read are lost with their count, and a
// whole exchange recorded from the virtual station reads back as the same wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FakeClock.h"
#include "support/FakeCommPort.h"
#include "trace/TraceFormat.h"
#include "trace/TraceRecorder.h"

namespace de4 {
namespace {

// The lines a recorder wrote, the header left out.
class MemorySink final : public TraceSink {
  public:
    void Line(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> Records() const { return {lines.begin() + 1, lines.end()}; }
    std::vector<std::string> lines;
};

class Recorder : public testing::Test {
  protected:
    test::FakeClock clock{5'000'000};
    MemorySink sink;
    TraceRecorder recorder{sink, clock, TraceHeader{}};
};

TEST_F(Recorder, StartsWithItsHeaderAndCountsFromItsStart) {
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_TRUE(ReadTrace(sink.lines[0]).trace) << sink.lines[0];
    clock.Advance(1234);
    recorder.LineSet(0);
    EXPECT_EQ(sink.Records(), (std::vector<std::string>{R"({"t":1234,"ev":"line","result":0})"}));
}

// Bytes seen waiting at 100 and read at 300 came at 100; the command sent at 200, in
// between, is written after them.
TEST_F(Recorder, BytesSeenWaitingKeepTheirTimeAndWhatFollowsWaitsForThem) {
    clock.Advance(100);
    recorder.Waiting(1);
    clock.Advance(100);
    recorder.Sent(std::vector<std::uint8_t>{0x60}, true, true);
    EXPECT_TRUE(sink.Records().empty()) << "held back until the byte is read";
    clock.Advance(100);
    const std::uint8_t stray = 0x13;
    recorder.Read({&stray, 1});
    EXPECT_EQ(sink.Records(), (std::vector<std::string>{
                                  R"({"t":100,"ev":"in","bytes":"13"})",
                                  R"({"t":200,"ev":"cmd","bytes":"60"})",
                              }));
}

// Block A with one byte more, seen as it came in two pieces, read 24 bytes at once; the
// open before 0x61 drops the 25th, which nobody read.
TEST_F(Recorder, BytesNeverReadAreLostWithTheirCountAtTheNextOpen) {
    std::vector<std::uint8_t> blockA(24);
    for (std::size_t i = 0; i < blockA.size(); ++i) {
        blockA[i] = static_cast<std::uint8_t>(0x40 + i);
    }
    clock.Advance(10);
    recorder.Waiting(20);
    clock.Advance(10);
    recorder.Waiting(25);
    clock.Advance(10);
    recorder.Read(blockA);
    clock.Advance(10);
    recorder.Closed();
    recorder.Opened("com1", "/dev/ttyS0", 1, "");
    const std::vector<std::string> records = sink.Records();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], R"({"t":10,"ev":"in","bytes":"40 41 42 43 44 45 46 47 48 49 4A 4B 4C )"
                          R"(4D 4E 4F 50 51 52 53"})");
    EXPECT_EQ(records[1], R"({"t":20,"ev":"in","bytes":"54 55 56 57"})");
    EXPECT_EQ(records[2], R"({"t":20,"ev":"lost","count":1})");
    EXPECT_EQ(records[3], R"({"t":40,"ev":"close"})");
    EXPECT_EQ(records[4], R"({"t":40,"ev":"open","port":"com1","device":"/dev/ttyS0","result":1})");
}

// A device that goes: the poll reports its error and no bytes waiting.
TEST_F(Recorder, BytesTakenByADeviceThatWentAreLost) {
    recorder.Waiting(3);
    clock.Advance(5);
    recorder.Errors(kCeIoe);
    recorder.Waiting(0);
    EXPECT_EQ(sink.Records(), (std::vector<std::string>{
                                  R"({"t":0,"ev":"lost","count":3})",
                                  R"({"t":5,"ev":"error","flags":1024,"what":"device gone"})",
                              }));
}

TEST_F(Recorder, BytesReadBeforeAnyPollSawThemCameWhenRead) {
    clock.Advance(70);
    const std::vector<std::uint8_t> echo = {0x2A};
    recorder.Read(echo);
    EXPECT_EQ(sink.Records(), (std::vector<std::string>{R"({"t":70,"ev":"in","bytes":"2A"})"}));
}

// The end is written once, with what was held back before it; nothing comes after it.
TEST_F(Recorder, FinishEndsTheTraceOnce) {
    recorder.Waiting(2);
    recorder.Shown("Радіостанція недоступна!");
    clock.Advance(9);
    recorder.Finish();
    recorder.Shown("later");
    recorder.Finish();
    EXPECT_EQ(sink.Records(), (std::vector<std::string>{
                                  R"({"t":0,"ev":"lost","count":2})",
                                  R"({"t":0,"ev":"shown","text":"Радіостанція недоступна!"})",
                                  R"({"t":9,"ev":"end"})",
                              }));
}

// One port for many exchanges, recorded for one of them: every operation reaches the port,
// and only those between Record and Stop are in the trace, whichever port is open.
TEST_F(Recorder, ARecordablePortRecordsOnlyWhileAskedAndPassesEverythingOn) {
    test::FakeCommPort inner(clock);
    RecordableCommPort port(inner);
    const std::int16_t id = port.OpenComm("com1", 64, 64);
    port.TransmitCommChar(id, 0x2A);
    EXPECT_FALSE(port.Recording());

    port.Record(recorder);
    EXPECT_TRUE(port.Recording());
    clock.Advance(10);
    port.TransmitCommChar(id, 0x60);
    inner.rx = {0x60};
    TComStat stat{};
    port.GetCommError(id, stat);
    std::uint8_t echo = 0;
    EXPECT_EQ(port.ReadComm(id, &echo, 1), 1);
    port.Stop();
    EXPECT_FALSE(port.Recording());

    port.TransmitCommChar(id, 0x61);
    port.CloseComm(id);
    recorder.Finish();
    EXPECT_EQ(inner.Sent(), (std::vector<std::uint8_t>{0x2A, 0x60, 0x61}));
    EXPECT_EQ(inner.Ops().back(), test::FakeCommPort::Op::Close);
    EXPECT_EQ(sink.Records(), (std::vector<std::string>{
                                  R"({"t":10,"ev":"cmd","bytes":"60"})",
                                  R"({"t":11,"ev":"in","bytes":"60"})",  // the poll's microsecond
                                  R"({"t":11,"ev":"end"})",
                              }));
}

}  // namespace
}  // namespace de4
