// The fleet run against virtual stations at the far end of devices of their own, on clocks
// that jump: a plan over several ports in a moment, with stations pulled out at a chosen
// pause, presented again under another label, and a run stopped at a chosen step. What a
// row ends as, which port's record holds its lines and what each station ends up holding
// are checked; a floor of the exchanges is checked against the time they take.
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/CommandsTesting.h"
#include "commands/ExchangeFloors.h"
#include "commands/FleetRun.h"
#include "commands/FleetWords.h"
#include "link/SerialCommPort.h"
#include "sheet/SheetTesting.h"
#include "station/StationDevice.h"
#include "support/SheetFilling.h"

namespace de4 {
namespace {

using namespace fleet;

// The ports meet here before their first station, as std::latch does; std::latch itself
// is not used: libstdc++ 12 on MinGW, without a futex, waits through a pool of its own,
// and a latch of two threads there hangs within a few thousand rounds (under Wine).
class Together {
  public:
    explicit Together(int count) : left_(count) {}
    void ArriveAndWait() {
        std::unique_lock lock(mutex_);
        if (--left_ == 0) {
            all_.notify_all();
            return;
        }
        all_.wait(lock, [this] { return left_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable all_;
    int left_;
};

// One port of the test: a station device on a clock of its own. Each row gets a fresh
// station holding `held` unless `present` puts another there; `onPause` sees each of the
// link's pauses (counted from 1 for each station presented), where a test pulls the
// station out or stops the run.
// A clock that jumps, and calls `at` once when a wait first reaches `when`.
class HookedClock final : public Clock {
  public:
    std::uint64_t NowMicros() override { return clock_.NowMicros(); }
    void WaitUntil(std::uint64_t micros) override {
        clock_.WaitUntil(micros);
        if (at && micros >= when) {
            std::exchange(at, nullptr)();
        }
    }
    std::function<void()> at;
    std::uint64_t when = 0;

  private:
    JumpingClock clock_;
};

class TestCable final : public Cable {
  public:
    explicit TestCable(TParamImage held) : held_(held) {}
    CommPort& Port() override { return port_; }
    void Release() override {}
    bool DeviceMissing() override { return !never && !device.Memory(); }
    void Pause(std::uint32_t ms) override {
        clock.WaitUntil(clock.NowMicros() + std::uint64_t{ms} * 1000);
        if (onPause) {
            onPause(++pauses, ms);
        }
    }
    void PresentStation(const PlanRow& row) override {
        pauses = 0;
        if (together != nullptr && first_) {
            first_ = false;
            together->ArriveAndWait();  // every port holds a row at once
        }
        if (never) {
            return;  // there, and never opening
        }
        const TParamImage image = present ? present(row) : held_;  // may set `config`
        device.Present(image, config);
        stations.push_back(row.label);
    }

    HookedClock clock;
    StationDevice device{clock};
    StationConfig config;
    bool never = false;
    std::function<TParamImage(const PlanRow& row)> present;
    std::function<void(int pause, std::uint32_t ms)> onPause;
    int pauses = 0;
    std::vector<std::string> stations;  // the rows it was given stations for
    Together* together = nullptr;       // awaited at the first station

  private:
    TParamImage held_;
    bool first_ = true;
    SerialCommPort port_{device, clock, SystemPorts{}};
};

// Keeps every row's latest status and the order of the results; answers prompts from a
// script.
class TestListener final : public RunListener {
  public:
    void RowChanged(std::size_t row, const RowStatus& status) override {
        if (Settled(status.phase) && !Settled(rows[row].phase)) {
            settledOrder.push_back(row);
        }
        rows[row] = status;
        if (status.phase == Phase::Queued && status.cause != Cause::None) {
            givenBack.push_back({row, status.cause});
        }
    }
    void PortChanged(std::size_t port, const PortStatus& status) override { ports[port] = status; }
    Answer AskToConnect(std::size_t port, std::size_t row, std::stop_token /*stop*/) override {
        const std::lock_guard lock(mutex);
        asked.push_back(row);
        if (onAsk) {
            onAsk(port);
        }
        if (answers.empty()) {
            return Answer::Connected;
        }
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    Answer AskAboutAgain(std::size_t /*port*/, std::size_t /*row*/,
                         const LabelHistory::Holder& /*holder*/,
                         std::stop_token /*stop*/) override {
        return Answer::Skip;
    }

    std::map<std::size_t, RowStatus> rows;
    std::map<std::size_t, PortStatus> ports;
    std::vector<std::size_t> settledOrder;
    std::vector<std::pair<std::size_t, Cause>> givenBack;
    std::mutex mutex;
    std::vector<Answer> answers;
    std::vector<std::size_t> asked;
    std::function<void(std::size_t port)> onAsk;  // the technician connects a station
};

RunOptions Options(Arrival arrival, bool resume = false, bool force = false) {
    RunOptions options;
    options.arrival = arrival;
    options.resume = resume;
    options.force = force;
    options.startThread = [](std::function<void()> work) -> std::function<void()> {
        auto thread = std::make_shared<std::thread>(std::move(work));
        return [thread] { thread->join(); };
    };
    return options;
}

class FleetRunTest : public ::testing::Test {
  protected:
    // A plan of `rows` rows, labels "r1" ...; images from SheetImage(10 + i).
    void Plan(int rows) {
        for (int i = 0; i < rows; ++i) {
            plan_.push_back(
                {i + 2, "r" + std::to_string(i + 1), test::SheetImage(10 + i), kBandByteVHF});
        }
    }
    TestCable& AddPort() {
        cables_.push_back(std::make_unique<TestCable>(test::SheetImage(1)));
        logs_.push_back(std::make_unique<test::ExchangeLog>());
        return *cables_.back();
    }
    RunSummary Run(RunOptions options = Options(Arrival::Ready), LabelHistory history = {}) {
        std::vector<PortSetup> ports;
        for (std::size_t i = 0; i < cables_.size(); ++i) {
            ports.push_back(
                {"port-" + std::to_string(i), "com1", "", cables_[i].get(), logs_[i].get()});
        }
        run_ = std::make_unique<FleetRun>(plan_, ports, options, std::move(history), listener_);
        run_->Start();
        return run_->Wait();
    }

    // The lines of every port's record for `label`, by exchange name, and the ports
    // whose records hold a programming of it.
    std::vector<std::string> LinesOf(const std::string& label) const {
        std::vector<std::string> names;
        for (const auto& log : logs_) {
            for (const ExchangeLine& line : log->lines) {
                if (line.label == label) {
                    names.push_back(test::ExchangeLog::Name(line.exchange) +
                                    (line.result.Succeeded() ? "" : "!"));
                }
            }
        }
        return names;
    }
    std::set<std::size_t> PortsThatProgrammed(const std::string& label) const {
        std::set<std::size_t> ports;
        for (std::size_t p = 0; p < logs_.size(); ++p) {
            for (const ExchangeLine& line : logs_[p]->lines) {
                if (line.label == label && line.exchange == StationExchange::Program) {
                    ports.insert(p);
                }
            }
        }
        return ports;
    }

    std::vector<PlanRow> plan_;
    std::vector<std::unique_ptr<TestCable>> cables_;
    std::vector<std::unique_ptr<test::ExchangeLog>> logs_;
    TestListener listener_;
    std::unique_ptr<FleetRun> run_;
};

TEST_F(FleetRunTest, EveryRowIsProgrammedOnceOverFourPortsAndEachStationHoldsItsRow) {
    Plan(12);
    std::map<std::string, TParamImage> held;  // what each row's station ended up holding
    std::mutex mutex;
    Together together(4);
    for (int p = 0; p < 4; ++p) {
        TestCable& cable = AddPort();
        cable.together = &together;
        logs_.back()->onDone = [&held, &mutex, &cable](const ExchangeLine& line) {
            if (line.exchange == StationExchange::Verify) {
                const std::lock_guard lock(mutex);
                held[line.label] = *cable.device.Memory();
            }
        };
    }
    const RunSummary summary = Run();
    EXPECT_EQ(summary.done, 12);
    EXPECT_TRUE(summary.AllDone());
    std::size_t stations = 0;
    for (const auto& cable : cables_) {
        EXPECT_FALSE(cable->stations.empty()) << "each port takes rows";
        stations += cable->stations.size();
    }
    EXPECT_EQ(stations, 12u) << "a row is taken by one port, once";
    for (const PlanRow& row : plan_) {
        EXPECT_EQ(LinesOf(row.label), (std::vector<std::string>{"read", "program", "verify"}))
            << row.label;
        EXPECT_EQ(PortsThatProgrammed(row.label).size(), 1u) << row.label;
        EXPECT_EQ(held[row.label], row.image) << row.label;
    }
    for (const RowStatus& row : summary.rows) {
        EXPECT_EQ(row.phase, Phase::Done);
        EXPECT_EQ(row.taken, 1);
    }
}

// ---- A station pulled out: its row goes back to the queue, and is done once after. ----

struct PullOut {
    const char* name;
    int pause;  // of the link's pauses for the row's first station: 1 and 2 in the read first,
                // 3..6 in the programming (5: between block A and block B), 7, 8 the read-back
    std::vector<std::string> lines;  // the row's lines, over both its stations
    int backAfterMs = 0;             // when set, the station is put back this long after, as it was
};

class FleetRunPullOut : public FleetRunTest, public ::testing::WithParamInterface<PullOut> {};

TEST_P(FleetRunPullOut, TheRowGoesBackAndIsDoneOnceWhileTheOtherPortGoesOn) {
    Plan(4);
    Together together(2);
    TestCable& pulled = AddPort();
    AddPort().together = &together;
    pulled.together = &together;
    bool once = false;
    pulled.onPause = [&](int pause, std::uint32_t /*ms*/) {
        if (!once && pause == GetParam().pause) {
            once = true;
            const std::optional<TParamImage> held = pulled.device.Memory();
            pulled.device.Remove();
            if (GetParam().backAfterMs > 0) {  // before the link gives up its wait
                pulled.clock.when = pulled.clock.NowMicros() + GetParam().backAfterMs * 1000ULL;
                pulled.clock.at = [&pulled, held] { pulled.device.Present(*held); };
            }
        }
    };
    const RunSummary summary = Run();
    ASSERT_TRUE(once);
    EXPECT_TRUE(summary.AllDone());
    ASSERT_EQ(listener_.givenBack.size(), 1u);
    const std::size_t row = listener_.givenBack[0].first;
    EXPECT_EQ(listener_.givenBack[0].second, Cause::PortTrouble);
    EXPECT_EQ(summary.rows[row].taken, 2);
    EXPECT_EQ(LinesOf(plan_[row].label), GetParam().lines);
    for (std::size_t i = 0; i < plan_.size(); ++i) {
        if (i != row) {
            EXPECT_EQ(summary.rows[i].taken, 1);
            EXPECT_EQ(LinesOf(plan_[i].label),
                      (std::vector<std::string>{"read", "program", "verify"}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FleetRunPullOut,
    ::testing::Values(
        PullOut{"InTheReadFirst", 1, {"read!", "read", "program", "verify"}},
        PullOut{"BeforeTheWriteCommand", 3, {"read", "program!", "read", "program", "verify"}},
        PullOut{"BetweenTheBlocks", 5, {"read", "program!", "read", "program", "verify"}},
        PullOut{"InTheReadBack", 7, {"read", "program", "verify!", "read", "program", "verify"}},
        PullOut{"AndPutBackBeforeTheLinkGivesUp",
                7,
                {"read", "program", "verify!", "read", "program", "verify"},
                500}),
    test::RowName());

// ---- The same station again under another label. ----

TEST_F(FleetRunTest, AStationHoldingWhatAnotherRowWasVerifiedWithIsPassedOverNotItsRow) {
    Plan(3);
    TestCable& cable = AddPort();
    int presented = 0;
    // The second station presented is the first one again, holding r1's image.
    cable.present = [&](const PlanRow& /*row*/) {
        return ++presented == 2 ? plan_[0].image : test::SheetImage(1);
    };
    const RunSummary summary = Run();
    EXPECT_TRUE(summary.AllDone());
    EXPECT_EQ(cable.stations, (std::vector<std::string>{"r1", "r2", "r2", "r3"}));
    ASSERT_EQ(listener_.givenBack.size(), 1u);
    EXPECT_EQ(listener_.givenBack[0], std::make_pair(std::size_t{1}, Cause::PresentedAgain));
    EXPECT_EQ(LinesOf("r2"), (std::vector<std::string>{"read", "read", "program", "verify"}))
        << "nothing written into r1's station";
}

TEST_F(FleetRunTest, AStationHoldingWhatAnotherRowWasVerifiedWithIsWrittenWhenForced) {
    Plan(3);
    TestCable& cable = AddPort();
    int presented = 0;
    cable.present = [&](const PlanRow& /*row*/) {
        return ++presented == 2 ? plan_[0].image : test::SheetImage(1);
    };
    const RunSummary summary = Run(Options(Arrival::Ready, false, true));
    EXPECT_TRUE(summary.AllDone());
    EXPECT_TRUE(listener_.givenBack.empty());
    EXPECT_EQ(cable.stations, (std::vector<std::string>{"r1", "r2", "r3"}));
}

TEST_F(FleetRunTest, ResumeCountsRowsTheHistoryShowsVerifiedWithTheirImage) {
    Plan(3);
    AddPort();
    LabelHistory history;
    history.Add({StationExchange::Program, "r2", true, plan_[1].image, std::nullopt, {}});
    history.Add({StationExchange::Verify, "r2", true, plan_[1].image, true, {}});
    history.Add({StationExchange::Program, "r3", true, test::SheetImage(99), std::nullopt, {}});
    history.Add({StationExchange::Verify, "r3", true, test::SheetImage(99), true, {}});
    const RunSummary summary = Run(Options(Arrival::Ready, true), history);
    EXPECT_EQ(summary.rows[1].phase, Phase::DoneBefore);
    EXPECT_EQ(summary.rows[2].phase, Phase::Done) << "verified with another image";
    EXPECT_EQ(cables_[0]->stations, (std::vector<std::string>{"r1", "r3"}));
    EXPECT_EQ(summary.done, 2);
    EXPECT_EQ(summary.doneBefore, 1);
}

// ---- Stopping. ----

struct StopMoment {
    const char* name;
    int pause;                       // of the first row's station
    Phase first;                     // what the first row ends as
    std::vector<std::string> lines;  // its lines
};

class FleetRunStop : public FleetRunTest, public ::testing::WithParamInterface<StopMoment> {};

TEST_P(FleetRunStop, TheExchangeUnderWayEndsAndTheRecordSaysWhatTheStationHolds) {
    Plan(3);
    TestCable& cable = AddPort();
    cable.onPause = [&](int pause, std::uint32_t /*ms*/) {
        if (cable.stations.size() == 1 && pause == GetParam().pause) {
            run_->Stop();
        }
    };
    const RunSummary summary = Run();
    EXPECT_TRUE(summary.stopped);
    EXPECT_EQ(summary.rows[0].phase, GetParam().first);
    EXPECT_EQ(LinesOf("r1"), GetParam().lines);
    EXPECT_EQ(*cable.device.Memory() == plan_[0].image, GetParam().first == Phase::Done)
        << "the station holds the row's image exactly when its row is done";
    for (std::size_t i = 1; i < plan_.size(); ++i) {
        EXPECT_EQ(summary.rows[i].phase, Phase::NotDone);
        EXPECT_EQ(summary.rows[i].cause, Cause::Stopped);
    }
    EXPECT_EQ(cable.stations.size(), 1u) << "no new station is taken";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, FleetRunStop,
    ::testing::Values(StopMoment{"InTheReadFirst", 1, Phase::NotDone, {"read"}},
                      StopMoment{"InTheProgramming", 4, Phase::Done, {"read", "program", "verify"}},
                      StopMoment{"InTheReadBack", 8, Phase::Done, {"read", "program", "verify"}}),
    test::RowName());

// ---- Ports that fail, and prompts. ----

TEST_F(FleetRunTest, APortThatIsThereAndNeverOpensLeavesItsRowToTheOthers) {
    Plan(3);
    Together together(2);
    AddPort().never = true;
    AddPort();
    for (const auto& cable : cables_) {
        cable->together = &together;
    }
    const RunSummary summary = Run();
    EXPECT_TRUE(summary.AllDone());
    EXPECT_EQ(summary.ports[0].phase, PortPhase::Left);
    EXPECT_NE(summary.ports[0].reason.find("No such file or directory"), std::string::npos)
        << summary.ports[0].reason;
    EXPECT_EQ(cables_[1]->stations.size(), 3u);
    ASSERT_EQ(listener_.givenBack.size(), 1u) << "the row the leaving port had taken";
    EXPECT_EQ(listener_.givenBack[0].second, Cause::PortTrouble);
    const std::string& label = plan_[listener_.givenBack[0].first].label;
    EXPECT_EQ(LinesOf(label), (std::vector<std::string>{"read!", "read", "program", "verify"}));
}

TEST_F(FleetRunTest, WithNoPortLeftTheRowsAreNotDoneAndSayWhy) {
    Plan(3);
    AddPort().never = true;
    const RunSummary summary = Run();
    EXPECT_EQ(summary.notDone, 3);
    for (const RowStatus& row : summary.rows) {
        EXPECT_EQ(row.cause, Cause::NoPortLeft);
        EXPECT_EQ(RowResultText(row, {}).Source().rfind(
                      "не зроблено (не лишилося порту, щоб її взяти", 0),
                  0u)
            << RowResultText(row, {}).Source();
    }
}

TEST_F(FleetRunTest, AtThePromptASkipPassesTheRowOverAndAnEndLeavesTheRestNotDone) {
    Plan(4);
    TestCable& cable = AddPort();
    listener_.onAsk = [&cable](std::size_t /*port*/) { cable.device.Present(test::SheetImage(1)); };
    listener_.answers = {RunListener::Answer::Connected, RunListener::Answer::Skip,
                         RunListener::Answer::Connected, RunListener::Answer::End};
    const RunSummary summary = Run(Options(Arrival::Prompt));
    EXPECT_EQ(listener_.asked, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(summary.rows[0].phase, Phase::Done);
    EXPECT_EQ(summary.rows[1].phase, Phase::Skipped);
    EXPECT_EQ(summary.rows[2].phase, Phase::Done);
    EXPECT_EQ(summary.rows[3].phase, Phase::NotDone);
    EXPECT_EQ(summary.rows[3].cause, Cause::EndedAtPrompt);
    EXPECT_EQ(summary.done, 2);
    EXPECT_EQ(summary.skipped, 1);
    EXPECT_EQ(summary.notDone, 1);
}

TEST_F(FleetRunTest, AFailingStationFailsItsRowWithTheReasonAndTheNextRowGoesOn) {
    Plan(3);
    TestCable& cable = AddPort();
    int presented = 0;
    cable.present = [&](const PlanRow& row) {
        // The second row's station takes the image but answers 0xE8 with another byte.
        cable.config = {};
        if (++presented == 2) {
            cable.config.fault = StationFault::WrongEcho;
            cable.config.faultCommand = CmdWriteImage;
        }
        (void)row;
        return test::SheetImage(1);
    };
    const RunSummary summary = Run();
    EXPECT_EQ(summary.rows[1].phase, Phase::Failed);
    EXPECT_EQ(RowResultText(summary.rows[1], {}).Source(), "не вдалося: Невірна квитанція!");
    EXPECT_EQ(summary.done, 2);
    EXPECT_EQ(summary.rows[1].taken, 1) << "a station's failure does not send the row back";
}

// ---- The floor against the time the exchanges take. ----

struct FloorRow {
    const char* name;
    StationDelivery delivery;
    int pauseAMs;
    LineTiming::Replies replies;
};

class FleetRunFloor : public FleetRunTest, public ::testing::WithParamInterface<FloorRow> {};

TEST_P(FleetRunFloor, AStationTakesItsLinesFloorToTheMillisecond) {
    Plan(1);
    TestCable& cable = AddPort();
    cable.config.delivery = GetParam().delivery;
    cable.config.pauseA = std::chrono::milliseconds(GetParam().pauseAMs);
    const RunSummary summary = Run();
    ASSERT_TRUE(summary.AllDone());
    LineTiming line;
    line.toolCharMs = 0.0;  // the station device takes the tool's bytes at once
    line.replies = GetParam().replies;
    line.stationPauseMs = GetParam().pauseAMs;
    const double floorMs = SafeProgrammingFloorMs(line);
    // The port's clock counts whole milliseconds.
    EXPECT_NEAR(static_cast<double>(summary.rows[0].atStation.count()), floorMs, 1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, FleetRunFloor,
    ::testing::Values(
        FloorRow{"Bytes", StationDelivery::Bytes, 60, LineTiming::Replies::Paced},
        FloorRow{"BytesNoPause", StationDelivery::Bytes, 0, LineTiming::Replies::Paced},
        FloorRow{"BytesLongPause", StationDelivery::Bytes, 250, LineTiming::Replies::Paced},
        FloorRow{"Burst", StationDelivery::Burst, 60, LineTiming::Replies::AtOnce},
        FloorRow{"Usb", StationDelivery::Usb, 60, LineTiming::Replies::Packets},
        FloorRow{"UsbNoPause", StationDelivery::Usb, 0, LineTiming::Replies::Packets}),
    test::RowName());

TEST(ExchangeFloors, ASerialLineCountsEveryCharacterBothWays) {
    // 0x2A, its echo, 0x60, block A after the station's 60 ms, 0x61, the 7-byte frame:
    // 35 characters and 260 ms; programming: 4 characters and 1100 ms.
    const double charMs = 11.0 / 4.8;
    EXPECT_NEAR(ReadOutFloorMs(SerialLine()), 260.0 + 35 * charMs, 1e-9);
    EXPECT_NEAR(ProgrammingFloorMs(SerialLine()), 1100.0 + 4 * charMs, 1e-9);
    EXPECT_NEAR(SafeProgrammingFloorMs(SerialLine()), 1789.58, 0.01);
    LineTiming pty;
    pty.toolCharMs = 0.0;
    EXPECT_NEAR(SafeProgrammingFloorMs(pty), 1771.25, 0.01)
        << "a pty takes the tool's 8 characters at once";
}

}  // namespace
}  // namespace de4
