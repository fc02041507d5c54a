// The fault matrix: every way the virtual station can misbehave, against programming and
// the read-out, over each of its three deliveries, end to end - the station a separate
// process on a real pty, the link the one de4prog runs.
//
// Each row runs two exchanges of the same kind on one RadioLink and one port object. The
// station spoils only the first (--fault-times 1); the first must end with the row's
// message, leave the sheet (read-out) or the station's memory (programming) as the row
// says, and give up in time; the second must then succeed, so a failure never leaves the
// tool unusable. Rows run side by side, each with a station, a port and a RadioLink of its
// own; a row's failures name the row.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "faults/StationRig.h"
#include "station/VirtualStation.h"
#include "support/SheetSnapshot.h"
#include "support/UserWords.h"

namespace de4::faults {
namespace {

enum class Kind { Program, Read };

struct FaultRow {
    const char* name;                  // names the row, with the exchange and the delivery
    std::vector<std::string> station;  // options of `de4tool simulate`
    Kind kind;
    std::string_view message;  // the one box the faulty exchange shows
    // Programming only: the station's memory holds the image afterwards.
    bool stored;
    const char* why;  // the link's rule that gives this outcome
    // How long the station goes on with the faulty exchange after the link has ended it:
    // the second exchange starts only then. A user closing the message box takes longer.
    std::chrono::microseconds settle{0};
};

// Covers the slowest delivery of what the station still sends (usb: a packet every 16 ms).
constexpr std::chrono::microseconds kSettleMargin = 150ms;

// What each fault must come to, by the link's rules. An exchange succeeds only when
// every command it sends was echoed and, for a read-out, block A and block B both came
// and both checksums match; the first step that fails shows its message and ends it.
// clang-format off
const std::vector<FaultRow> kRows = {
    {"silent", {"--fault", "silent"}, Kind::Program, test::kStationUnavailable, false,
     "no echo to 0x2A: the wait gives up after 3 s, nothing else is sent"},
    {"silent", {"--fault", "silent"}, Kind::Read, test::kStationUnavailable, false,
     "no echo to 0x2A: the wait gives up"},
    {"wrong-echo", {"--fault", "wrong-echo"}, Kind::Program, test::kWrongAcknowledge, false,
     "the byte answering 0x2A is not 0x2A"},
    {"wrong-echo", {"--fault", "wrong-echo"}, Kind::Read, test::kWrongAcknowledge, false,
     "the byte answering 0x2A is not 0x2A"},
    {"no-block-a", {"--fault", "no-block-a"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block A"},
    {"no-block-a", {"--fault", "no-block-a"}, Kind::Read, test::kReadFailed, false,
     "0x60 is echoed, then the wait for block A gives up"},
    {"lone-byte", {"--fault", "lone-byte"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block A"},
    {"lone-byte", {"--fault", "lone-byte"}, Kind::Read, test::kReadFailed, false,
     "one byte of the 24 the wait for block A expects: it gives up; nothing is loaded"},
    {"no-block-b", {"--fault", "no-block-b"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block B"},
    {"no-block-b", {"--fault", "no-block-b"}, Kind::Read, test::kReadFailed, false,
     "the echo of 0x61 comes alone: block B did not come in this read-out"},
    {"bad-checksum", {"--fault", "bad-checksum"}, Kind::Program, test::kProgrammingDone, true,
     "the fault spoils only the blocks the station sends, and programming reads none"},
    {"bad-checksum", {"--fault", "bad-checksum"}, Kind::Read, test::kBadChecksum, false,
     "both blocks come, but their checksum bytes do not match them"},
    {"garbage", {"--fault", "garbage"}, Kind::Program, test::kWrongAcknowledge, false,
     "one noise byte in place of the echo of 0x2A"},
    {"garbage", {"--fault", "garbage"}, Kind::Read, test::kWrongAcknowledge, false,
     "one noise byte in place of the echo of 0x2A"},
    {"noise", {"--fault", "noise"}, Kind::Program, test::kWrongAcknowledge, false,
     "a noise byte ahead of the echo of 0x2A is read as the echo, and it is not 0x2A; the "
     "echo still on its way must be over before the next exchange",
     kSettleMargin},
    {"noise", {"--fault", "noise"}, Kind::Read, test::kWrongAcknowledge, false,
     "a noise byte ahead of the echo of 0x2A is read as the echo, and it is not 0x2A",
     kSettleMargin},
    {"hang-up", {"--fault", "hang-up"}, Kind::Program, test::kProgrammingDone, true,
     "the station hangs up only in block A, which programming never asks for"},
    {"hang-up", {"--fault", "hang-up"}, Kind::Read, test::kReadFailed, false,
     "the line drops halfway through block A; the wait reopens the port by name, finds the "
     "station back, and gives up on the block that never comes"},
    {"no-store", {"--fault", "no-store"}, Kind::Program, test::kProgrammingDone, false,
     "both commands were echoed, and the station confirms nothing after the image: only a "
     "read-back shows that it kept its old memory"},
    {"no-store", {"--fault", "no-store"}, Kind::Read, test::kReadDone, false,
     "the fault touches programming only"},
    // The later steps of each exchange, through --fault-on.
    {"silent-on-E8", {"--fault", "silent", "--fault-on", "E8"}, Kind::Program,
     test::kStationUnavailable, false,
     "0x2A is echoed, 0xE8 is not: the wait gives up and no image goes to the station"},
    {"wrong-echo-on-E8", {"--fault", "wrong-echo", "--fault-on", "E8"}, Kind::Program,
     test::kWrongAcknowledge, false,
     "the byte answering 0xE8 is not 0xE8, and no image goes to a station that did not "
     "acknowledge the write; the station did hear 0xE8, though, and takes the next bytes "
     "as the image until its write times out",
     VirtualStation::kWriteTimeout + kSettleMargin},
    {"wrong-echo-on-60", {"--fault", "wrong-echo", "--fault-on", "60"}, Kind::Read,
     test::kWrongAcknowledge, false,
     "the byte answering 0x60 is not 0x60; block A, which the station still sends behind "
     "it, must be over before the next exchange",
     VirtualStation::kReadPause + kSettleMargin},
    {"wrong-echo-on-61", {"--fault", "wrong-echo", "--fault-on", "61"}, Kind::Read,
     test::kWrongAcknowledge, false,
     "the 7-byte frame comes, led by another byte than 0x61, which is refused at once; block "
     "B, still on its way, must be over before the next exchange",
     kSettleMargin},
    // Block A and block B as the station times them: each wait ends as soon as the bytes
    // its step expects are queued, however they come.
    {"pause-a-0", {"--pause-a", "0"}, Kind::Read, test::kReadDone, false,
     "block A glued to its echo: the echo is read alone, block A stays queued for its wait"},
    {"pause-a-5", {"--pause-a", "5"}, Kind::Read, test::kReadDone, false, "block A 5 ms after 0x60"},
    {"pause-a-20", {"--pause-a", "20"}, Kind::Read, test::kReadDone, false,
     "block A 20 ms after 0x60"},
    {"pause-a-29", {"--pause-a", "29"}, Kind::Read, test::kReadDone, false,
     "block A 29 ms after 0x60"},
    {"pause-a-31", {"--pause-a", "31"}, Kind::Read, test::kReadDone, false,
     "block A 31 ms after 0x60"},
    {"pause-a-60", {"--pause-a", "60"}, Kind::Read, test::kReadDone, false,
     "block A 60 ms after 0x60, block B in one frame with its echo"},
    {"gap-b-40", {"--gap-b", "40"}, Kind::Read, test::kReadDone, false,
     "block B 40 ms behind the echo of 0x61: the echo is compared, then block B awaited"},
    {"gap-b-150", {"--gap-b", "150"}, Kind::Read, test::kReadDone, false,
     "block B 150 ms behind the echo of 0x61"},
    // A stray byte ahead of each echo: refused at once as the wrong echo.
    {"noise-on-E8", {"--fault", "noise", "--fault-on", "E8"}, Kind::Program,
     test::kWrongAcknowledge, false,
     "the stray byte ahead of the echo of 0xE8 is read as the echo; no image is sent, but the "
     "station heard 0xE8 and takes the next bytes as the image until its write times out",
     VirtualStation::kWriteTimeout + kSettleMargin},
    {"noise-on-60", {"--fault", "noise", "--fault-on", "60"}, Kind::Read, test::kWrongAcknowledge,
     false, "the stray byte ahead of the echo of 0x60; block A still comes behind it",
     VirtualStation::kReadPause + kSettleMargin},
    {"noise-on-60-glued", {"--fault", "noise", "--fault-on", "60", "--pause-a", "0"}, Kind::Read,
     test::kWrongAcknowledge, false, "the stray byte ahead of an echo glued to block A",
     kSettleMargin},
    {"noise-on-61", {"--fault", "noise", "--fault-on", "61"}, Kind::Read, test::kWrongAcknowledge,
     false, "the stray byte ahead of the echo of 0x61; the frame still on its way",
     kSettleMargin},
    // Block A that is not 24 bytes on time.
    {"short-block-a", {"--fault", "short-block-a"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block A"},
    {"short-block-a", {"--fault", "short-block-a"}, Kind::Read, test::kReadFailed, false,
     "23 bytes of the 24 the wait expects: it gives up after 3 s"},
    {"long-block-a", {"--fault", "long-block-a"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block A"},
    {"long-block-a", {"--fault", "long-block-a"}, Kind::Read, test::kReadDone, false,
     "block A is the first 24 bytes; the 25th is discarded by the reopen before 0x61"},
    {"second-block-a", {"--fault", "second-block-a"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block A"},
    {"second-block-a", {"--fault", "second-block-a"}, Kind::Read, test::kReadDone, false,
     "the first block A is taken; the second is discarded by the reopen before 0x61"},
    {"late-block-a", {"--fault", "late-block-a"}, Kind::Program, test::kProgrammingDone, true,
     "programming never asks for block A"},
    {"late-block-a", {"--fault", "late-block-a"}, Kind::Read, test::kReadFailed, false,
     "block A 3.1 s after its echo, just after the wait gave up",
     VirtualStation::kLateBlockA - 3s + kSettleMargin},
};
// clang-format on

const char* const kDeliveries[] = {"burst", "bytes", "usb"};

// The sheets of a row: what the station holds at the start, the two sheets programmed,
// the sheet the read-outs start from.
constexpr int kMemorySeed = 3;
constexpr int kFirstSheetSeed = 11;
constexpr int kSecondSheetSeed = 12;
constexpr int kReadSheetSeed = 21;

struct Case {
    const FaultRow* row;
    const char* delivery;
    std::string name;
};

// One row run against its station: the two exchanges of the row's kind, each checked,
// and what they must leave behind. Each problem found is one text of `problems`.
class CaseRun {
  public:
    CaseRun(const Case& c, LinkRig& rig, const std::string& memory,
            std::chrono::milliseconds& slowest)
        : c_(c), rig_(rig), memory_(memory), slowest_(slowest) {}

    std::vector<std::string> problems;

    void Programming(const TParamImage& initial) {
        std::optional<ParamSheet> sheet;
        Check("first", Exchange(kFirstSheetSeed, sheet), c_.row->message);
        const TParamImage wanted = c_.row->stored ? SheetImage(kFirstSheetSeed) : initial;
        const TParamImage held =
            c_.row->stored ? AwaitMemory(memory_, wanted) : ReadMemory(memory_);
        if (held != wanted) {
            problems.push_back(std::string("after the first exchange the station holds ") +
                               Hex(held) +
                               (c_.row->stored ? ", not the image sent" : ", not its old memory"));
        }
        std::this_thread::sleep_for(c_.row->settle);
        Check("second", Exchange(kSecondSheetSeed, sheet), test::kProgrammingDone);
        if (AwaitMemory(memory_, SheetImage(kSecondSheetSeed)) != SheetImage(kSecondSheetSeed)) {
            problems.push_back("the second programming did not reach the station's memory");
        }
    }

    void ReadOut(const TParamImage& initial) {
        const test::SheetSnapshot untouched = [] {
            ParamSheet s;
            FillSheet(s, kReadSheetSeed);
            return test::SheetSnapshot(s);
        }();
        const test::SheetSnapshot loaded = LoadedSheet(kReadSheetSeed, initial);
        if (loaded == untouched) {
            problems = {"the station's memory would not show on the sheet: the row proves nothing"};
            return;
        }
        std::optional<ParamSheet> sheet;
        Check("first", Exchange(kReadSheetSeed, sheet), c_.row->message);
        const bool shouldLoad = c_.row->message == test::kReadDone;
        if (test::SheetSnapshot(*sheet) != (shouldLoad ? loaded : untouched)) {
            problems.push_back(shouldLoad ? "the first read-out did not show the station's memory"
                                          : "the failed read-out changed the sheet");
        }
        std::this_thread::sleep_for(c_.row->settle);
        Check("second", Exchange(kReadSheetSeed, sheet), test::kReadDone);
        if (test::SheetSnapshot(*sheet) != loaded) {
            problems.push_back("the second read-out did not show the station's memory");
        }
        if (ReadMemory(memory_) != initial) {
            problems.push_back("a read-out changed the station's memory to " +
                               Hex(ReadMemory(memory_)));
        }
    }

  private:
    // The exchange of the row's kind on a sheet filled from `sheetSeed`.
    ExchangeOutcome Exchange(int sheetSeed, std::optional<ParamSheet>& sheet) {
        sheet.emplace();
        FillSheet(*sheet, sheetSeed);
        return Timed(rig_, [&] {
            return c_.row->kind == Kind::Program ? rig_.Program(*sheet) : rig_.Read(*sheet);
        });
    }

    void Check(const char* which, const ExchangeOutcome& outcome, std::string_view message) {
        slowest_ = std::max(slowest_, outcome.took);
        if (outcome.messages != std::vector<std::string>{std::string(message)}) {
            problems.push_back(std::string(which) + " exchange showed " + Joined(outcome.messages) +
                               ", expected \"" + std::string(message) + "\"");
        }
        const bool success = message == test::kProgrammingDone || message == test::kReadDone;
        if (outcome.ok != success) {
            problems.push_back(std::string(which) + " exchange returned " +
                               (outcome.ok ? "true" : "false"));
        }
        if (!rig_.PortIdOpen()) {
            problems.push_back(std::string("after the ") + which +
                               " exchange the link's port is not open");
        }
        if (outcome.took > kExchangeBound) {
            problems.push_back(std::string(which) + " exchange took " +
                               std::to_string(outcome.took.count()) + " ms");
        }
    }

    const Case& c_;
    LinkRig& rig_;
    const std::string& memory_;
    std::chrono::milliseconds& slowest_;
};

// Runs one row and returns what went wrong, one text per problem; empty when it passed.
std::vector<std::string> RunCase(const Case& c, int index, std::chrono::milliseconds& slowest) {
    TempDir dir;
    if (!dir.Ready()) {
        return {"no temporary folder"};
    }
    const std::string memory = dir.Path() + "/memory.dat";
    const TParamImage initial = SheetImage(kMemorySeed);
    if (!WriteMemory(memory, initial)) {
        return {"cannot write " + memory};
    }
    const std::string link = StationLinkPath(dir, index);
    std::vector<std::string> options = {"--delivery",    c.delivery, "--memory", memory,
                                        "--fault-times", "1",        "--trace"};
    options.insert(options.end(), c.row->station.begin(), c.row->station.end());

    test::StationProcess station;
    std::string error;
    if (!station.Start(kTool, link, options, dir.Path() + "/station.log", error)) {
        return {error};
    }

    LinkRig rig(link);
    rig.tlink.com1Click();
    if (const auto opened = rig.host.TakeMessages(); !opened.empty()) {
        return {"the port did not open: " + Joined(opened)};
    }
    CaseRun run(c, rig, memory, slowest);
    if (c.row->kind == Kind::Program) {
        run.Programming(initial);
    } else {
        run.ReadOut(initial);
    }
    if (!run.problems.empty()) {
        run.problems.push_back(std::string("why this outcome: ") + c.row->why +
                               "\nthe station's trace, last lines:\n" + station.LogTail());
    }
    return run.problems;
}

// A fault the station learns must get its rows here, for both exchanges.
TEST(FaultMatrix, HasRowsForEveryFaultOfTheStation) {
    for (const StationFaultName& fault : kStationFaults) {
        for (const Kind kind : {Kind::Program, Kind::Read}) {
            const bool covered = std::any_of(kRows.begin(), kRows.end(), [&](const FaultRow& r) {
                return r.kind == kind && r.station.size() == 2 && r.station[0] == "--fault" &&
                       r.station[1] == fault.name;
            });
            EXPECT_TRUE(covered) << "no " << (kind == Kind::Program ? "programming" : "read-out")
                                 << " row for the station's fault \"" << fault.name << "\"";
        }
    }
}

TEST(FaultMatrix, EveryFaultBothExchangesEveryDelivery) {
    std::vector<Case> cases;
    for (const FaultRow& row : kRows) {
        for (const char* delivery : kDeliveries) {
            cases.push_back({&row, delivery,
                             std::string(row.name) + "/" +
                                 (row.kind == Kind::Program ? "program" : "read") + "/" +
                                 delivery});
        }
    }

    // The link's waits sleep on the port, and most of a row is its give-ups and pauses, so
    // many rows run at once on few processors (the build picks the number).
    const unsigned workers = DE4_FAULT_ROWS_AT_ONCE;
    std::vector<std::vector<std::string>> problems(cases.size());
    std::vector<std::chrono::milliseconds> slowest(cases.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    const auto start = SteadyTime::now();
    for (unsigned w = 0; w < workers; ++w) {
        pool.emplace_back([&] {
            for (std::size_t i; (i = next++) < cases.size();) {
                problems[i] = RunCase(cases[i], static_cast<int>(i), slowest[i]);
            }
        });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyTime::now() - start);

    std::size_t worst = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        for (const std::string& p : problems[i]) {
            ADD_FAILURE() << "row " << cases[i].name << ": " << p;
        }
        if (slowest[i] > slowest[worst]) {
            worst = i;
        }
    }
    std::printf("%zu rows, %u at a time, in %lld ms; slowest exchange %lld ms (%s)\n", cases.size(),
                workers, static_cast<long long>(took.count()),
                static_cast<long long>(slowest[worst].count()), cases[worst].name.c_str());
}

}  // namespace
}  // namespace de4::faults
