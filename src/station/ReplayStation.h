// ReplayStation: the station's side of a recorded trace, played back. It waits for the
// bytes the trace says the station heard, one by one, and answers with the bytes the
// trace says came back, as long after the tool's bytes as they came in the recording
// (divided by the speed). A byte the trace does not have there ends the replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "station/StationMachine.h"
#include "trace/ReplayScript.h"

namespace de4 {

class ReplayStation final : public StationMachine {
  public:
    // `speed` 2 plays every delay in half its recorded time, 0.5 in twice it; above 0.
    ReplayStation(ReplayScript script, double speed);

    void Receive(std::uint8_t byte, StationTime now) override;
    std::optional<StationTime> NextDue() const override;
    std::vector<StationOutput> TakeDue(StationTime now) override;
    void LineDropped(StationTime now) override;
    std::optional<std::size_t> BlockAOffsetOfNext(StationTime now) const override;
    bool Ended() const override { return diverged_.has_value(); }

    // A byte heard that the trace does not have at that place.
    struct Divergence {
        std::size_t position = 0;              // of the heard bytes, counted from 1
        std::optional<std::uint8_t> expected;  // nothing: the trace had heard all its bytes
        std::uint8_t heard = 0;
        std::size_t line = 0;  // the trace's line with the expected byte (0: none)
    };
    const std::optional<Divergence>& Diverged() const { return diverged_; }

    std::size_t Heard() const { return heard_; }
    std::size_t ToHear() const { return script_.heard.size(); }
    std::size_t AnswersSent() const { return answersSent_; }
    std::size_t Answers() const { return script_.answers.size(); }
    // Every byte heard as the trace has it, and every answer sent.
    bool Complete() const;
    // The trace's line the replay waits at: the next byte to hear, or the next answer to
    // send; 0 when complete.
    std::size_t WaitingAtLine() const;

  private:
    struct Pending {
        StationOutput output;
        bool lastOfAnswer = false;
        std::size_t line = 0;
    };

    // Schedules every answer that follows the bytes heard so far, counted from `now`.
    void Schedule(StationTime now);

    ReplayScript script_;
    double speed_;
    std::size_t heard_ = 0;
    std::size_t nextAnswer_ = 0;
    std::size_t answersSent_ = 0;
    std::vector<Pending> pending_;  // in the order they are due
    std::optional<Divergence> diverged_;
};

}  // namespace de4
