// The station's side of the protocol, driven with time as a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/VirtualStation.h"
#include "support/Matchers.h"

namespace de4 {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Passed to TakeDue as the time, it drains whatever is still queued, however late it falls due.
constexpr StationTime kForever = StationTime::max();

// With the defaults a fault applies in each exchange and to every command. A faultTimes of 0 or
// more limits it to that many exchanges, and faultCommand narrows it to one command value.
StationConfig Config(StationDelivery delivery, StationFault fault = StationFault::None,
                     int faultTimes = -1, std::optional<std::uint8_t> faultCommand = {}) {
    StationConfig c;
    c.delivery = delivery;
    c.fault = fault;
    c.faultTimes = faultTimes;
    c.faultCommand = faultCommand;
    return c;
}

// For tests where the fault matters and the delivery does not. Burst adds no line time, so a reply
// is due as soon as its pause allows.
StationConfig Config(StationFault fault, int faultTimes = -1,
                     std::optional<std::uint8_t> faultCommand = {}) {
    return Config(StationDelivery::Burst, fault, faultTimes, faultCommand);
}

// The layout's worked example: distinct bytes in every place, both checksums right.
TParamImage Sample() {
    // Thirty bytes: the first 24 are block A, the last 6 block B. std::copy checks no bounds, so
    // this list must not grow longer than image.bytes.
    const Bytes b = {0x00, 0x00, 0x04, 0x04, 0x0B, 0x0C, 0x43, 0x43, 0x83, 0x83,
                     0xAA, 0xAA, 0x00, 0x00, 0x00, 0x03, 0x07, 0x05, 0x0A, 0x02,
                     0x0A, 0x09, 0x06, 0x33, 0x0A, 0x14, 0x1E, 0x3C, 0x06, 0x7E};
    TParamImage image;
    std::copy(b.begin(), b.end(), image.bytes.begin());
    return image;
}

// An image whose bytes include every command value, so a station that took image bytes
// for commands would answer them.
TParamImage CommandLaden() {
    TParamImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        // For i from 0 to 29 this runs from 1 to 204 in steps of 7, so nothing wraps and none of
        // the values equals 0x2A, 0x60, 0x61 or 0xE8. The command values in the image are
        // therefore the ones planted below, apart from whatever the checksums come to.
        image[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    image[0] = VirtualStation::CmdAttention;
    image[5] = VirtualStation::CmdReadBlockA;
    image[17] = VirtualStation::CmdReadBlockB;
    // Index 25 lies in block B, the other three in block A, so both halves of a write carry a
    // command value.
    image[25] = VirtualStation::CmdWriteImage;
    // The checksums come last because they are computed from the image with the command values
    // already in it.
    image[kOffsetChecksumA] = ComputeChecksumA(image);
    image[kOffsetChecksumB] = ComputeChecksumB(image);
    return image;
}

Bytes BlockA(const TParamImage& image) {
    return Bytes(image.bytes.begin(), image.bytes.begin() + kBlockASize);
}
Bytes BlockB(const TParamImage& image) {
    return Bytes(image.bytes.begin() + kBlockBOffset, image.bytes.end());
}
// A part written as {0x61} is a vector holding that one byte, not 97 zeros, because brace
// initialisation prefers the initializer-list constructor.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

struct Input {
    std::uint8_t byte;
    StationTime at;
};

// Feeds the inputs in order, taking what falls due before each arrives, and returns every
// output in the order the station gave it.
std::vector<StationOutput> Drive(VirtualStation& station, const std::vector<Input>& inputs) {
    std::vector<StationOutput> out;
    for (const Input& in : inputs) {
        // Output due exactly at in.at is taken here too, ahead of anything the new byte causes.
        // TakeDue removes what it returns, so no output is collected twice, and a test can call
        // Drive again on the same station as long as its inputs carry later times.
        for (const StationOutput& o : station.TakeDue(in.at)) {
            out.push_back(o);
        }
        station.Receive(in.byte, in.at);
    }
    for (const StationOutput& o : station.TakeDue(kForever)) {
        out.push_back(o);
    }
    return out;
}

Bytes BytesOf(const std::vector<StationOutput>& outputs) {
    Bytes b;
    for (const StationOutput& o : outputs) {
        // A HangUp output carries no data and is skipped, so a test that cares about the line
        // going down has to look at the outputs themselves.
        if (o.kind == StationOutput::Kind::Byte) {
            b.push_back(o.byte);
        }
    }
    return b;
}

// Inputs of the tool's programming run: 0x2A, 0xE8 200 ms later, block A 200 ms after
// that, block B 500 ms after block A.
std::vector<Input> Programming(const TParamImage& image, StationTime t0 = 1ms) {
    std::vector<Input> in = {{VirtualStation::CmdAttention, t0},
                             {VirtualStation::CmdWriteImage, t0 + 200ms}};
    // Image byte i lands at index 2 + i, behind the two commands; tests that cut or delay a run
    // count on this. All bytes of a block share one arrival time: with t0 at 1 ms, block A arrives
    // at 401 ms and block B at 901 ms.
    for (std::size_t i = 0; i < kImageSize; ++i) {
        in.push_back({image[i], t0 + (i < kBlockASize ? 400ms : 900ms)});
    }
    return in;
}

// Inputs of the tool's read-out: 0x2A, 0x60 100 ms later, 0x61 after block A and 100 ms.
std::vector<Input> ReadOut(StationTime t0 = 1ms) {
    // With the default 60 ms pause even a paced block A is out 115 ms after 0x60, at t0 + 215 ms,
    // so 0x61 at t0 + 400 ms finds the line free.
    return {{VirtualStation::CmdAttention, t0},
            {VirtualStation::CmdReadBlockA, t0 + 100ms},
            {VirtualStation::CmdReadBlockB, t0 + 400ms}};
}

// ---------------------------------------------------------------------------------------
// Replies and their timing in each delivery.

// A stretch of a reply: these bytes, all due at one time.
struct Chunk {
    std::int64_t dueUs;
    Bytes bytes;
    // Lets EXPECT_EQ compare whole vectors of chunks, due times and bytes together.
    friend bool operator==(const Chunk&, const Chunk&) = default;
};

// Groups neighbouring outputs with the same due time. A burst answer to 0x61 is seven outputs due
// at 1000 us and becomes one chunk; a paced one becomes seven chunks of one byte.
std::vector<Chunk> Chunks(const std::vector<StationOutput>& outputs) {
    std::vector<Chunk> chunks;
    for (const StationOutput& o : outputs) {
        // A chunk has no place for a HangUp, so one appearing here fails the test rather than
        // passing as a data byte.
        EXPECT_EQ(o.kind, StationOutput::Kind::Byte);
        if (chunks.empty() || chunks.back().dueUs != o.due.count()) {
            chunks.push_back({o.due.count(), {}});
        }
        chunks.back().bytes.push_back(o.byte);
    }
    return chunks;
}

// One chunk per byte, a character (11 bits at 4800 baud, 2291.67 us) apart, the first
// complete one character after `startUs`.
std::vector<Chunk> Paced(std::int64_t startUs, const Bytes& bytes) {
    std::vector<Chunk> chunks;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto chars = static_cast<std::int64_t>(i + 1);
        // Multiplying before dividing rounds each due time once, from the start, so the error does
        // not add up. From 1000 us the first byte is due at 1000 + 2291 = 3291 and the second at
        // 1000 + 4583 = 5583, where adding 2291 twice would give 5582.
        chunks.push_back({startUs + chars * 11 * 1'000'000 / 4800, {bytes[i]}});
    }
    return chunks;
}

// Joins an echo and a block that follows after a pause. The times are absolute and stay as they
// are, so the second operand must already carry its own start.
std::vector<Chunk> operator+(std::vector<Chunk> a, const std::vector<Chunk>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ReplyCase {
    // Becomes part of the test's name, so it has to be unique within the table and made of letters
    // and digits.
    const char* name;
    StationDelivery delivery;
    std::uint8_t command;
    std::vector<Chunk> expected;  // with the command arriving at t = 1000 us
};

// Stands above the tables because they are built from it during static initialisation, which
// within one source file runs in order of definition. Moved below them, it would still be empty
// when they read it.
const TParamImage kMem = Sample();

// Block A starts 60 ms after the command, so at 61000 us. Usb adds 16 ms: the echo comes at 17000
// and block A's first packet at 77000, with further packets 16 ms apart. Packets hold 7 bytes, so
// 24 bytes go as 7, 7, 7 and 3, while the echo of 0x61 and the 6 bytes of block B just fill one.
const ReplyCase kReplyCases[] = {
    {"BurstAttention", StationDelivery::Burst, 0x2A, {{1000, {0x2A}}}},
    {"BurstWriteImage", StationDelivery::Burst, 0xE8, {{1000, {0xE8}}}},
    {"BurstBlockAAfter60ms", StationDelivery::Burst, 0x60, {{1000, {0x60}}, {61000, BlockA(kMem)}}},
    {"BurstBlockBOneFrame", StationDelivery::Burst, 0x61, {{1000, Cat({{0x61}, BlockB(kMem)})}}},
    {"BytesAttention", StationDelivery::Bytes, 0x2A, {{3291, {0x2A}}}},
    {"BytesBlockA", StationDelivery::Bytes, 0x60, Paced(1000, {0x60}) + Paced(61000, BlockA(kMem))},
    {"BytesBlockB", StationDelivery::Bytes, 0x61, Paced(1000, Cat({{0x61}, BlockB(kMem)}))},
    {"UsbAttention", StationDelivery::Usb, 0x2A, {{17000, {0x2A}}}},
    {"UsbBlockAInPacketsOf7",
     StationDelivery::Usb,
     0x60,
     {{17000, {0x60}},
      {77000, Bytes(kMem.bytes.begin(), kMem.bytes.begin() + 7)},
      {93000, Bytes(kMem.bytes.begin() + 7, kMem.bytes.begin() + 14)},
      {109000, Bytes(kMem.bytes.begin() + 14, kMem.bytes.begin() + 21)},
      {125000, Bytes(kMem.bytes.begin() + 21, kMem.bytes.begin() + 24)}}},
    {"UsbBlockBOnePacket", StationDelivery::Usb, 0x61, {{17000, Cat({{0x61}, BlockB(kMem)})}}},
};

class Replies : public testing::TestWithParam<ReplyCase> {};

TEST_P(Replies, ComeWithTheirTiming) {
    const ReplyCase& c = GetParam();
    VirtualStation station(kMem, Config(c.delivery));
    station.Receive(c.command, 1000us);
    // Reads the first expected chunk, so a row must not have an empty expectation.
    EXPECT_EQ(station.NextDue(), StationTime(c.expected.front().dueUs));
    // Asking one microsecond early must also leave the queue intact, since the full reply is still
    // expected from the next call.
    EXPECT_TRUE(station.TakeDue(StationTime(c.expected.front().dueUs - 1)).empty())
        << "nothing goes out before it is due";
    EXPECT_EQ(Chunks(station.TakeDue(kForever)), c.expected);
    // Once drained, the station reports no due time at all rather than some late one.
    EXPECT_FALSE(station.NextDue());
}

INSTANTIATE_TEST_SUITE_P(EachDelivery, Replies, testing::ValuesIn(kReplyCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The station's own pauses, as --pause-a and --gap-b set them: block A after the echo of
// 0x60, block B after the echo of 0x61, counted from the command's arrival and never
// before the echo has gone out.
struct TimingCase {
    const char* name;
    StationDelivery delivery;
    // The pauses are in milliseconds but the expected times in microseconds: a pause of 29 puts
    // block A at 1000 + 29000 = 30000.
    std::int64_t pauseAMs;
    std::int64_t gapBMs;
    std::uint8_t command;
    std::vector<Chunk> expected;  // with the command arriving at t = 1000 us
};

// With no pause, the echo and the first 6 bytes of block A fill one USB packet, leaving 7, 7 and 4
// for the rest. In Bytes delivery the same pause lets block A follow at line pace, because the
// echo itself is not out until 3291 us. The last two rows set the pause that belongs to the other
// command and expect no effect.
const TimingCase kTimingCases[] = {
    {"BurstBlockAGluedToItsEcho",
     StationDelivery::Burst,
     0,
     0,
     0x60,
     {{1000, Cat({{0x60}, BlockA(kMem)})}}},
    {"BytesBlockARightBehindItsEcho", StationDelivery::Bytes, 0, 0, 0x60,
     Paced(1000, Cat({{0x60}, BlockA(kMem)}))},
    {"UsbBlockASharesTheEchosPacket",
     StationDelivery::Usb,
     0,
     0,
     0x60,
     {{17000, Cat({{0x60}, Bytes(kMem.bytes.begin(), kMem.bytes.begin() + 6)})},
      {33000, Bytes(kMem.bytes.begin() + 6, kMem.bytes.begin() + 13)},
      {49000, Bytes(kMem.bytes.begin() + 13, kMem.bytes.begin() + 20)},
      {65000, Bytes(kMem.bytes.begin() + 20, kMem.bytes.begin() + 24)}}},
    {"BurstBlockAAfter29ms",
     StationDelivery::Burst,
     29,
     0,
     0x60,
     {{1000, {0x60}}, {30000, BlockA(kMem)}}},
    {"BurstBlockBAfter40ms",
     StationDelivery::Burst,
     60,
     40,
     0x61,
     {{1000, {0x61}}, {41000, BlockB(kMem)}}},
    {"BytesBlockBAfter150ms", StationDelivery::Bytes, 60, 150, 0x61,
     Paced(1000, {0x61}) + Paced(151000, BlockB(kMem))},
    {"UsbBlockBAfter40ms",
     StationDelivery::Usb,
     60,
     40,
     0x61,
     {{17000, {0x61}}, {57000, BlockB(kMem)}}},
    {"GapBLeavesBlockAAlone",
     StationDelivery::Burst,
     60,
     150,
     0x60,
     {{1000, {0x60}}, {61000, BlockA(kMem)}}},
    {"PauseALeavesTheFrameAlone",
     StationDelivery::Burst,
     0,
     0,
     0x61,
     {{1000, Cat({{0x61}, BlockB(kMem)})}}},
};

class Timing : public testing::TestWithParam<TimingCase> {};

TEST_P(Timing, FollowsThePausesGiven) {
    const TimingCase& c = GetParam();
    StationConfig config = Config(c.delivery);
    // Both pauses are set in each row, so these cases do not depend on the configuration's
    // defaults.
    config.pauseA = std::chrono::milliseconds(c.pauseAMs);
    config.gapB = std::chrono::milliseconds(c.gapBMs);
    VirtualStation station(kMem, config);
    station.Receive(c.command, 1000us);
    EXPECT_EQ(Chunks(station.TakeDue(kForever)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EachDelivery, Timing, testing::ValuesIn(kTimingCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(VirtualStation, PacedBlockATakesItsLineTime) {
    // 24 characters of 11 bits at 4800 baud take 55 ms.
    VirtualStation station(kMem, Config(StationDelivery::Bytes));
    station.Receive(0x60, 0us);
    const auto out = station.TakeDue(kForever);
    // The echo of 0x60 and the 24 bytes of block A.
    ASSERT_EQ(out.size(), 25u);
    // Exact equality holds because 24 x 11 = 264 bits at 4800 baud are 55 ms with no remainder.
    // The pause counts from the command's arrival at 0, so the last byte is complete at 115 ms.
    EXPECT_EQ(out.back().due, 60ms + 55ms);
}

TEST(VirtualStation, IgnoresBytesThatAreNoCommand) {
    VirtualStation station(kMem);
    for (int b = 0; b < 256; ++b) {
        if (b == 0x2A || b == 0xE8 || b == 0x60 || b == 0x61) {
            continue;
        }
        station.Receive(static_cast<std::uint8_t>(b), 1ms);
    }
    EXPECT_FALSE(station.NextDue());
    // An exchange is counted from an attention byte, and none has arrived yet.
    EXPECT_EQ(station.Exchanges(), 0);
    // ... and is not thrown off by them: the next command is answered.
    station.Receive(0x2A, 2ms);
    EXPECT_EQ(BytesOf(station.TakeDue(kForever)), Bytes{0x2A});
}

TEST(VirtualStation, ReplyWaitsForTheLineToBeFree) {
    // 0x61 arriving while block A is still going out is answered after block A's last
    // byte, not in the middle of it.
    VirtualStation station(kMem, Config(StationDelivery::Bytes));
    // Block A occupies the line from 60 to 115 ms, so 0x61 at 70 ms arrives in the middle of it.
    const auto out = Drive(station, {{0x60, 0ms}, {0x61, 70ms}});
    ASSERT_EQ(out.size(), 1u + 24u + 7u);
    EXPECT_EQ(BytesOf(out), Cat({{0x60}, BlockA(kMem), {0x61}, BlockB(kMem)}));
    for (std::size_t i = 1; i < out.size(); ++i) {
        EXPECT_GT(out[i].due, out[i - 1].due) << "byte " << i;
    }
    // Index 0 is the echo of 0x60 and 1 to 24 are block A, so 25 is the echo of 0x61. It follows
    // one character time behind, with no extra gap.
    EXPECT_EQ(out[25].due - out[24].due, VirtualStation::CharTimes(1));
}

TEST(VirtualStation, ADroppedLineLosesWhatWasStillToGo) {
    VirtualStation station(kMem);
    station.Receive(0x60, 0ms);
    // Takes the echo and leaves block A, due at 60 ms, in the queue for the drop at 10 ms to
    // discard.
    EXPECT_EQ(BytesOf(station.TakeDue(1ms)), Bytes{0x60});
    station.LineDropped(10ms);
    EXPECT_FALSE(station.NextDue()) << "block A went with the line";
    // The next answer goes out at once, not behind the lost block.
    station.Receive(0x2A, 20ms);
    // The drop must also free the time reserved for block A; if only the queued bytes went, this
    // answer would still wait until after 60 ms.
    EXPECT_EQ(station.NextDue(), 20ms);
}

TEST(VirtualStation, ReadOutGivesTheMemoryAsTheToolExpectsIt) {
    VirtualStation station(kMem);
    EXPECT_EQ(BytesOf(Drive(station, ReadOut())),
              Cat({{0x2A}, {0x60}, BlockA(kMem), {0x61}, BlockB(kMem)}));
    EXPECT_EQ(station.Exchanges(), 1);
}

TEST(VirtualStation, LoopbackEchoesEveryByteAndIsNoStation) {
    // A programming run through the jumper: every byte comes back, image bytes included,
    // in the order sent, and nothing reaches the memory.
    StationConfig config = Config(StationDelivery::Bytes);
    config.loopback = true;
    VirtualStation station(kMem, config);
    const TParamImage image = CommandLaden();
    const auto out = Drive(station, Programming(image));
    Bytes sent = {0x2A, 0xE8};
    sent.insert(sent.end(), image.bytes.begin(), image.bytes.end());
    EXPECT_EQ(BytesOf(out), sent);
    EXPECT_EQ(station.Memory(), kMem);
    EXPECT_EQ(station.Exchanges(), 0);
    // Bytes sent together come back a character time apart, as a real line gives them.
    ASSERT_GE(out.size(), 4u);
    // Indexes 2 and 3 are the first two image bytes, which both arrived at 401 ms, so the spacing
    // comes from the station and not from the inputs.
    EXPECT_EQ(out[3].due - out[2].due, VirtualStation::CharTimes(1));
}

// ---------------------------------------------------------------------------------------
// Programming.

TEST(Programming, TakesBothBlocksIntoMemoryAndAnswersOnlyTheCommands) {
    // Its first byte is 0x2A, so a station still looking for commands during the write would add
    // echoes to the output and fail the comparison below.
    const TParamImage image = CommandLaden();
    VirtualStation station(kMem);
    // Collects a copy per call, so the test can check that the callback ran once as well as what
    // it was given.
    std::vector<TParamImage> programmed;
    station.onProgrammed = [&](const TParamImage& m) { programmed.push_back(m); };

    EXPECT_EQ(BytesOf(Drive(station, Programming(image))), (Bytes{0x2A, 0xE8}));
    EXPECT_THAT(station.Memory(), test::SameImage(image));
    ASSERT_EQ(programmed.size(), 1u);
    EXPECT_EQ(programmed[0], image);

    // The next read-out gives the new memory.
    EXPECT_EQ(BytesOf(Drive(station, ReadOut(2s))),
              Cat({{0x2A}, {0x60}, BlockA(image), {0x61}, BlockB(image)}));
}

TEST(Programming, KeepsMemoryUntilBlockBIsComplete) {
    VirtualStation station(kMem);
    auto in = Programming(CommandLaden());
    // Block A is complete at this point, so the test also shows that the memory is not updated one
    // block at a time.
    in.pop_back();  // block B one byte short
    Drive(station, in);
    EXPECT_THAT(station.Memory(), test::SameImage(kMem));
}

struct BrokenWriteCase {
    const char* name;
    std::size_t bytesSent;  // of the image, before the write breaks off
    bool lineDrops;         // the line goes down (else the writer just stops)
};

class BrokenWrite : public testing::TestWithParam<BrokenWriteCase> {};

TEST_P(BrokenWrite, IsGivenUpAndTheStationListensForCommandsAgain) {
    const BrokenWriteCase& c = GetParam();
    VirtualStation station(kMem);
    bool called = false;
    station.onProgrammed = [&](const TParamImage&) { called = true; };
    auto in = Programming(CommandLaden());
    // The 2 stands for the two commands ahead of the image. With 24 bytes sent, 26 inputs remain
    // and the last is block A's; with 0, the write stops right after 0xE8.
    in.resize(2 + c.bytesSent);
    Drive(station, in);

    StationTime next = in.back().at + 1ms;
    if (c.lineDrops) {
        station.LineDropped(next);
    } else {
        // Counted from the last input plus 1 ms, so the next byte arrives after the timeout has
        // run out and not on its edge.
        next += VirtualStation::kWriteTimeout;
    }
    // A station still waiting for image bytes would swallow this 0x2A without a word, so the echo
    // proves that the write was given up.
    EXPECT_EQ(BytesOf(Drive(station, {{0x2A, next}})), Bytes{0x2A});
    EXPECT_THAT(station.Memory(), test::SameImage(kMem));
    EXPECT_FALSE(called);

    // A new programming after it goes through whole.
    TParamImage other = Sample();
    // Makes the image differ from the memory the station began with, without which the final
    // comparison would pass even if nothing were stored. Byte 0 is in block A, so only checksum A
    // has to be computed again.
    other[0] = 0x11;
    other[kOffsetChecksumA] = ComputeChecksumA(other);
    Drive(station, Programming(other, next + 1s));
    EXPECT_THAT(station.Memory(), test::SameImage(other));
    EXPECT_TRUE(called);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenWrite,
                         testing::Values(BrokenWriteCase{"StallsAfterBlockA", 24, false},
                                         BrokenWriteCase{"StallsRightAfterTheEcho", 0, false},
                                         BrokenWriteCase{"LineDropsInBlockA", 10, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Programming, ThePauseBetweenTheBlocksIsNoStall) {
    // Block B coming 1.5 s after block A, three times the tool's pause, still completes
    // the write.
    VirtualStation station(kMem);
    auto in = Programming(CommandLaden());
    // Starts at the first input of block B, behind two commands and 24 bytes, and moves it from
    // 901 to 1901 ms. A write timeout shorter than this gap would fail the test.
    for (std::size_t i = 2 + kBlockASize; i < in.size(); ++i) {
        in[i].at += 1s;  // 1.5 s after block A
    }
    Drive(station, in);
    EXPECT_THAT(station.Memory(), test::SameImage(CommandLaden()));
}

// ---------------------------------------------------------------------------------------
// Faults.

struct FaultCase {
    const char* name;
    StationFault fault;
    bool programming;  // drive a programming run, else a read-out
    Bytes expected;    // everything the station sends, in order
    // Left false for read-outs, where the memory is expected to stay as it was.
    bool stores;       // whether a programming run changes the memory
};

// Differs from kMem from the first byte on, so a stored image can be told from untouched memory.
const TParamImage kNew = CommandLaden();

// The cast wraps the sum to one byte. The input must not be empty, since back() needs an element.
Bytes WithLast(Bytes b, int delta) {
    b.back() = static_cast<std::uint8_t>(b.back() + delta);
    return b;
}

// WrongEcho sends the complement of the command, 0x2A becoming 0xD5 and 0xE8 becoming 0x17, and
// leaves the blocks and the storing alone. Silent stops the answers but not the write. With
// LateBlockA, 0x61 arrives at 401 ms while block A is not due until 101 + 3100 = 3201 ms; its
// answer queues behind the block, so the order is the usual one.
const FaultCase kFaultCases[] = {
    {"SilentReadOut", StationFault::Silent, false, {}, false},
    {"SilentStillListens", StationFault::Silent, true, {}, true},
    {"WrongEchoReadOut", StationFault::WrongEcho, false,
     Cat({{0xD5}, {0x9F}, BlockA(kMem), {0x9E}, BlockB(kMem)}), false},
    {"WrongEchoProgramming", StationFault::WrongEcho, true, {0xD5, 0x17}, true},
    {"NoBlockA", StationFault::NoBlockA, false, Cat({{0x2A, 0x60, 0x61}, BlockB(kMem)}), false},
    {"LoneByte", StationFault::LoneByte, false, Cat({{0x2A, 0x60, kMem[0], 0x61}, BlockB(kMem)}),
     false},
    {"NoBlockB", StationFault::NoBlockB, false, Cat({{0x2A, 0x60}, BlockA(kMem), {0x61}}), false},
    {"BadChecksum", StationFault::BadChecksum, false,
     Cat({{0x2A, 0x60}, WithLast(BlockA(kMem), 1), {0x61}, WithLast(BlockB(kMem), 1)}), false},
    {"NoStore", StationFault::NoStore, true, {0x2A, 0xE8}, false},
    {"ShortBlockA", StationFault::ShortBlockA, false,
     Cat({{0x2A, 0x60}, Bytes(kMem.bytes.begin(), kMem.bytes.begin() + 23), {0x61}, BlockB(kMem)}),
     false},
    {"SecondBlockA", StationFault::SecondBlockA, false,
     Cat({{0x2A, 0x60}, BlockA(kMem), BlockA(kMem), {0x61}, BlockB(kMem)}), false},
    {"LateBlockAStillComes", StationFault::LateBlockA, false,
     Cat({{0x2A, 0x60}, BlockA(kMem), {0x61}, BlockB(kMem)}), false},
    {"NoStoreReadOutUntouched", StationFault::NoStore, false,
     Cat({{0x2A, 0x60}, BlockA(kMem), {0x61}, BlockB(kMem)}), false},
};

class Faults : public testing::TestWithParam<FaultCase> {};

TEST_P(Faults, ChangeTheAnswersAsNamed) {
    const FaultCase& c = GetParam();
    VirtualStation station(kMem, Config(c.fault));
    EXPECT_EQ(BytesOf(Drive(station, c.programming ? Programming(kNew) : ReadOut())), c.expected);
    EXPECT_THAT(station.Memory(), test::SameImage(c.stores ? kNew : kMem));
}

INSTANTIATE_TEST_SUITE_P(Each, Faults, testing::ValuesIn(kFaultCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Faults, GarbageReplacesEveryReplyWithNoiseOfItsLength) {
    VirtualStation station(kMem, Config(StationFault::Garbage));
    const Bytes out = BytesOf(Drive(station, ReadOut()));
    // Two echoes, block A, then the echo of 0x61 with the 6 bytes of block B. The noise has to
    // keep these lengths, or the indexes below would point into the wrong reply.
    ASSERT_EQ(out.size(), 1u + 1u + 24u + 7u);
    EXPECT_NE(out[0], 0x2A);
    EXPECT_NE(out[1], 0x60);
    EXPECT_NE(Bytes(out.begin() + 2, out.begin() + 26), BlockA(kMem));
    EXPECT_NE(out[26], 0x61);
    EXPECT_NE(Bytes(out.begin() + 27, out.end()), BlockB(kMem));
}

TEST(Faults, NoiseComesAheadOfEachReply) {
    VirtualStation station(kMem, Config(StationFault::Noise));
    const Bytes out = BytesOf(Drive(station, ReadOut()));
    // One noise byte goes ahead of each reply. Block A counts as a reply of its own, 1 + 24 bytes,
    // while block B shares one with its echo, 1 + 7. Index 4 is the noise ahead of block A.
    ASSERT_EQ(out.size(), 2u + 2u + 25u + 8u);
    EXPECT_NE(out[0], 0x2A);
    EXPECT_EQ(out[1], 0x2A);
    EXPECT_NE(out[2], 0x60);
    EXPECT_EQ(out[3], 0x60);
    EXPECT_EQ(Bytes(out.begin() + 5, out.begin() + 29), BlockA(kMem));
    EXPECT_NE(out[29], 0x61);
    EXPECT_EQ(Bytes(out.begin() + 30, out.end()), Cat({{0x61}, BlockB(kMem)}));
}

TEST(Faults, ALongBlockAIsBlockAAndOneByteMore) {
    VirtualStation station(kMem, Config(StationFault::LongBlockA));
    station.Receive(0x60, 0us);
    const Bytes out = BytesOf(station.TakeDue(kForever));
    // The value of the extra byte is left open; only its presence and the 24 correct bytes before
    // it are checked.
    ASSERT_EQ(out.size(), 1u + 25u);
    EXPECT_EQ(Bytes(out.begin() + 1, out.begin() + 25), BlockA(kMem));
}

TEST(Faults, ALateBlockAComesJustPastTheGiveUp) {
    VirtualStation station(kMem, Config(StationFault::LateBlockA));
    station.Receive(0x60, 0us);
    // Stops one millisecond short and removes the echo, so the next call returns block A alone.
    EXPECT_EQ(BytesOf(station.TakeDue(3099ms)), Bytes{0x60});
    EXPECT_EQ(BytesOf(station.TakeDue(3100ms)), BlockA(kMem));
}

TEST(Faults, NoiseStaysAheadOfTheEchoWhenBlockAIsGlued) {
    StationConfig config = Config(StationFault::Noise);
    config.pauseA = 0ms;
    VirtualStation station(kMem, config);
    station.Receive(0x60, 1000us);
    const Bytes out = BytesOf(station.TakeDue(kForever));
    // Even with no pause the echo and block A each get their own noise byte: noise, 0x60, noise,
    // then the 24 bytes from index 3.
    ASSERT_EQ(out.size(), 2u + 25u);
    EXPECT_NE(out[0], 0x60);
    EXPECT_EQ(out[1], 0x60);
    EXPECT_EQ(Bytes(out.begin() + 3, out.end()), BlockA(kMem));
}

TEST(Faults, HangUpCutsBlockAInHalfAndDropsWhatWasQueuedBehindIt) {
    VirtualStation station(kMem, Config(StationDelivery::Bytes, StationFault::HangUp));
    // 0x61 comes early, while block A is on the line: its frame is queued behind block A
    // and must be lost with the line.
    auto out = Drive(station, {{0x2A, 0ms}, {0x60, 100ms}, {0x61, 170ms}});
    // Two echoes, half of block A and the HangUp. The twelfth block byte is complete at 160 + 27.5
    // = 187.5 ms, so 0x61 at 170 ms arrives before the line goes down.
    ASSERT_EQ(out.size(), 1u + 1u + 12u + 1u);
    EXPECT_EQ(out.back().kind, StationOutput::Kind::HangUp);
    out.pop_back();
    EXPECT_EQ(BytesOf(out),
              Cat({{0x2A, 0x60}, Bytes(kMem.bytes.begin(), kMem.bytes.begin() + 12)}));
    EXPECT_EQ(station.NextDue(), std::nullopt);

    // Once the line is back the station answers at once, with no backlog.
    station.Receive(0x2A, 500ms);
    // The fault is still active, but it acts on block A, so an attention byte is answered
    // normally, one character time after it arrives.
    EXPECT_EQ(station.TakeDue(500ms + VirtualStation::CharTimes(1)),
              (std::vector<StationOutput>{
                  {StationOutput::Kind::Byte, 0x2A, 500ms + VirtualStation::CharTimes(1)}}));
}

TEST(Faults, HangUpComesAfterTheHalfBlockInEveryDelivery) {
    for (StationDelivery d :
         {StationDelivery::Burst, StationDelivery::Bytes, StationDelivery::Usb}) {
        SCOPED_TRACE(static_cast<int>(d));
        VirtualStation station(kMem, Config(d, StationFault::HangUp));
        const auto out = Drive(station, {{0x60, 0ms}});
        ASSERT_EQ(out.size(), 14u);
        EXPECT_EQ(out.back().kind, StationOutput::Kind::HangUp);
        // Index 12 is the last of the twelve block bytes, behind the echo at 0. The HangUp must be
        // strictly later, so that a caller handling outputs by time delivers the half block before
        // dropping the line.
        EXPECT_GT(out.back().due, out[12].due);
    }
}

struct ScopeCase {
    const char* name;
    StationConfig config;
    Bytes firstReadOut;
    Bytes secondReadOut;
};

// Built from kMem and used by the table below, so it has to stand between the two.
const Bytes kGoodReadOut = Cat({{0x2A, 0x60}, BlockA(kMem), {0x61}, BlockB(kMem)});

// The limit counts exchanges, not commands: Silent with 1 swallows all three commands of the first
// read-out. In the last row both limits apply, so only 0x60 in the first exchange goes unanswered,
// losing its echo as well as block A.
const ScopeCase kScopeCases[] = {
    {"OnceThenBehaves", Config(StationFault::Silent, 1), {}, kGoodReadOut},
    {"TwiceCoversTheSecondExchange", Config(StationFault::Silent, 2), {}, {}},
    {"ZeroTimesNeverApplies", Config(StationFault::Silent, 0), kGoodReadOut, kGoodReadOut},
    {"AlwaysByDefault", Config(StationFault::NoBlockB), Cat({{0x2A, 0x60}, BlockA(kMem), {0x61}}),
     Cat({{0x2A, 0x60}, BlockA(kMem), {0x61}})},
    {"OnlyTheNamedCommand", Config(StationFault::WrongEcho, -1, 0x61),
     Cat({{0x2A, 0x60}, BlockA(kMem), {0x9E}, BlockB(kMem)}),
     Cat({{0x2A, 0x60}, BlockA(kMem), {0x9E}, BlockB(kMem)})},
    {"SilentOnBlockAOnly", Config(StationFault::Silent, 1, 0x60), Cat({{0x2A, 0x61}, BlockB(kMem)}),
     kGoodReadOut},
};

class FaultScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(FaultScope, CoversTheExchangesAndCommandsItNames) {
    const ScopeCase& c = GetParam();
    VirtualStation station(kMem, c.config);
    EXPECT_EQ(BytesOf(Drive(station, ReadOut(1ms))), c.firstReadOut);
    // Runs on the same station, so the exchange count carries over; the start at 1 s lies after
    // the first run's last input at 401 ms.
    EXPECT_EQ(BytesOf(Drive(station, ReadOut(1s))), c.secondReadOut);
    // Exchanges are counted even when the fault keeps the station silent, otherwise a limited
    // fault would never run out.
    EXPECT_EQ(station.Exchanges(), 2);
}

INSTANTIATE_TEST_SUITE_P(Each, FaultScope, testing::ValuesIn(kScopeCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(FaultScope, BytesBeforeTheFirstAttentionBelongToTheFirstExchange) {
    VirtualStation once(kMem, Config(StationFault::Silent, 1));
    EXPECT_TRUE(BytesOf(Drive(once, {{0x61, 1ms}})).empty());
    // The attention at 2 ms still belongs to the first exchange and stays unanswered. The one at 3
    // ms opens the second, past the limit of 1, and gives the single echo.
    EXPECT_EQ(BytesOf(Drive(once, {{0x2A, 2ms}, {0x2A, 3ms}})), Bytes{0x2A});

    // With a limit of 0 even the bytes ahead of the first attention are answered normally.
    VirtualStation never(kMem, Config(StationFault::Silent, 0));
    EXPECT_EQ(BytesOf(Drive(never, {{0x61, 1ms}})), Cat({{0x61}, BlockB(kMem)}));
}

TEST(FaultNames, ParseBackToTheirFault) {
    // Checks both directions for each entry, so two faults sharing a name, or one fault listed
    // under two names, would fail.
    for (const StationFaultName& f : kStationFaults) {
        EXPECT_EQ(StationFaultFromName(f.name), f.fault) << f.name;
        EXPECT_EQ(StationFaultNameOf(f.fault), f.name);
    }
    EXPECT_EQ(StationFaultFromName("none"), StationFault::None);
    // Names are matched with their case, and an unknown name gives no value rather than falling
    // back to None.
    EXPECT_EQ(StationFaultFromName("Silent"), std::nullopt);
    EXPECT_EQ(StationDeliveryFromName("usb"), StationDelivery::Usb);
    EXPECT_EQ(StationDeliveryFromName("serial"), std::nullopt);
}

}  // namespace
}  // namespace de4
