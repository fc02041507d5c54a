// A whole exchange recorded from the virtual station and played back, on fake parts and a
// fake clock: the link over the real port layer, the recorder between them, the station
// (or the replay of its trace) at the far end of a fake device. Whatever the station did,
// the replay of its trace gives the link the same result, the same messages and the same
// image, and hears every byte the link sent, as it was sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Codec.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "sheet/SheetTesting.h"
#include "station/ReplayStation.h"
#include "support/FakeClock.h"
#include "support/FakeLinkHost.h"
#include "support/FakeSerialDevice.h"
#include "support/FakeStation.h"
#include "support/Matchers.h"
#include "support/SheetFilling.h"
#include "text/Hex.h"
#include "trace/ReplayScript.h"
#include "trace/TraceRecorder.h"

namespace de4 {
namespace {

class TextSink final : public TraceSink {
  public:
    void Line(std::string_view line) override { (text += line) += '\n'; }
    std::string text;
};

// What one exchange came to, as the link and the far end saw it.
struct Outcome {
    LinkResult result;
    std::vector<std::string> messages;
    std::vector<std::uint8_t> sent;  // by the link, commands and data alike
    TParamImage read{};              // a read-out's image (all 0 when it failed)
};

// The link on the port layer over a fake device, the recorder between them when given.
struct Bench {
    explicit Bench(TraceSink* sink, bool secrets) {
        port.SetDevice("com1", "/dev/fake");
        CommPort* used = &port;
        if (sink != nullptr) {
            TraceHeader header;
            header.passwordKept = secrets;
            recorder = std::make_unique<TraceRecorder>(*sink, clock, header);
            recording = std::make_unique<RecordingCommPort>(port, *recorder);
            used = recording.get();
        }
        link = std::make_unique<RadioLink>(*used, host);
        link->PortName = "com1";
    }

    Outcome Exchange(bool program, const TParamImage& image) {
        Outcome run;
        run.result = program ? link->ProgramImage(image) : link->ReadImage(run.read);
        for (const auto& m : host.messages) {
            run.messages.push_back(m.text);
        }
        for (const auto& s : device.sent) {
            run.sent.push_back(s.byte);
        }
        return run;
    }

    test::FakeClock clock;
    test::FakeSerialDevice device{clock};
    SerialCommPort port{device, clock, {"/dev/ttyS0", "/dev/ttyS1", false}};
    test::FakeLinkHost host{clock};
    std::unique_ptr<TraceRecorder> recorder;
    std::unique_ptr<RecordingCommPort> recording;
    std::unique_ptr<RadioLink> link;
};

// The replay at the far end of `device`, as FakeStation puts the virtual station there:
// what falls due after a byte it hears arrives at the device at that time.
void Connect(ReplayStation& replay, test::FakeSerialDevice& device) {
    const auto deliver = [&replay, &device] {
        for (const StationOutput& o : replay.TakeDue(StationTime::max())) {
            device.Arrive(static_cast<std::uint64_t>(o.due.count()), {o.byte}, 0);
        }
    };
    device.onSent = [&replay, deliver](std::uint8_t byte, std::uint64_t doneMicros) {
        replay.Receive(byte, StationTime(doneMicros));
        deliver();
    };
    deliver();
}

struct ReplayRow {
    const char* name;
    bool program;
    StationFault fault;
    std::uint8_t faultOn;  // 0: every command
};

class FakeReplay : public testing::TestWithParam<ReplayRow> {};

TEST_P(FakeReplay, GivesTheSameResultAndHearsTheSameBytes) {
    const ReplayRow& row = GetParam();
    const TParamImage held = test::SheetImage(4);
    const TParamImage sent = test::SheetImage(17);
    for (const bool secrets : {true, false}) {
        SCOPED_TRACE(secrets ? "password kept" : "password masked");
        TextSink sink;
        Outcome recorded;
        {
            Bench bench(&sink, secrets);
            test::FakeStation station;
            station.SetMemory(held);
            station.SetFault(row.fault, row.faultOn);
            station.Connect(bench.device);
            recorded = bench.Exchange(row.program, sent);
        }
        const TraceRead trace = ReadTrace(sink.text);
        ASSERT_TRUE(trace.trace) << trace.error << "\n" << sink.text;
        ReplayStation replay(ScriptOf(*trace.trace), 1.0);
        Bench again(nullptr, false);
        Connect(replay, again.device);
        // A masked trace replays as a station whose password reads 000000, sent the image
        // with the password 000000.
        const Outcome replayed =
            again.Exchange(row.program, secrets ? sent : WithPasswordMasked(sent));
        EXPECT_EQ(replayed.result.failure, recorded.result.failure) << sink.text;
        EXPECT_EQ(replayed.messages, recorded.messages);
        // What the link sent and read, as the trace shows them.
        std::vector<std::uint8_t> wire = recorded.sent;
        TParamImage read = recorded.read;
        if (!secrets && row.program && wire.size() >= 2 + kImageSize) {
            std::copy_n(WithPasswordMasked(sent).bytes.begin(), kImageSize, wire.begin() + 2);
        }
        if (!secrets && recorded.result.Succeeded() && !row.program) {
            read = WithPasswordMasked(read);
        }
        EXPECT_EQ(HexBytes(replayed.sent), HexBytes(wire));
        EXPECT_THAT(replayed.read, test::SameImage(read));
        EXPECT_FALSE(replay.Diverged()) << sink.text;
        EXPECT_EQ(replay.Heard(), replay.ToHear()) << sink.text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Station, FakeReplay,
    testing::Values(ReplayRow{"ReadOut", false, StationFault::None, 0},
                    ReplayRow{"ReadNoEcho", false, StationFault::Silent, 0},
                    ReplayRow{"ReadWrongEcho", false, StationFault::WrongEcho, 0},
                    ReplayRow{"ReadNoBlockA", false, StationFault::NoBlockA, 0},
                    ReplayRow{"ReadNoBlockB", false, StationFault::NoBlockB, 0},
                    ReplayRow{"ReadBadChecksum", false, StationFault::BadChecksum, 0},
                    ReplayRow{"ReadNoise", false, StationFault::Noise, 0x60},
                    ReplayRow{"ReadLongBlockA", false, StationFault::LongBlockA, 0},
                    ReplayRow{"ReadSecondBlockA", false, StationFault::SecondBlockA, 0},
                    ReplayRow{"ReadLateBlockA", false, StationFault::LateBlockA, 0},
                    ReplayRow{"Programming", true, StationFault::None, 0},
                    ReplayRow{"ProgramNoEchoToE8", true, StationFault::Silent, 0xE8},
                    ReplayRow{"ProgramWrongEcho", true, StationFault::WrongEcho, 0}),
    test::RowName());

}  // namespace
}  // namespace de4
