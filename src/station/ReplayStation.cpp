/*
 * Checks incoming bytes against a script one at a time and queues the scripted answers as the
 * bytes before them are heard. Receive advances heard_ and calls Schedule, which moves the answers
 * waiting for that count into pending_; NextDue and TakeDue read that queue from the front. The
 * first mismatch sets diverged_, which nothing here resets: from then on input is ignored and no
 * output is given.
 */
#include "station/ReplayStation.h"

#include <algorithm>
#include <cmath>

namespace de4 {

ReplayStation::ReplayStation(ReplayScript script, double speed)
    : script_(std::move(script)), speed_(speed) {
    // Answers whose `after` is 0 wait for no byte, so they are queued here, timed from 0.
    Schedule(StationTime{0});
}

// Must run after each step of heard_: an answer is taken only while its `after` equals the present
// count, so a count passed over would leave nextAnswer_ stuck there.
void ReplayStation::Schedule(StationTime now) {
    for (; nextAnswer_ < script_.answers.size() && script_.answers[nextAnswer_].after == heard_;
         ++nextAnswer_) {
        const ReplayAnswer& answer = script_.answers[nextAnswer_];
        // With `now` at 10000, a delay of 3000 at speed 2 falls due at 11500.
        const StationTime due =
            now + StationTime(std::llround(static_cast<double>(answer.delayMicros) / speed_));
        // After everything already due no later: answers of the same moment keep their order.
        auto at =
            std::upper_bound(pending_.begin(), pending_.end(), due,
                             [](StationTime t, const Pending& p) { return t < p.output.due; });
        // The bytes of one answer share one due time and go in as a block, so no other answer can
        // land between them.
        std::vector<Pending> bytes;
        for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
            bytes.push_back({{StationOutput::Kind::Byte, answer.bytes[i], due, answer.blockA[i]},
                             i + 1 == answer.bytes.size(),
                             answer.line});
        }
        pending_.insert(at, bytes.begin(), bytes.end());
    }
}

void ReplayStation::Receive(std::uint8_t byte, StationTime now) {
    if (diverged_) {
        return;
    }
    if (heard_ == script_.heard.size()) {
        diverged_ = Divergence{heard_ + 1, std::nullopt, byte, 0};
        return;
    }
    const ReplayHeard& expected = script_.heard[heard_];
    if (byte != expected.byte) {
        diverged_ = Divergence{heard_ + 1, expected.byte, byte, expected.line};
        return;
    }
    ++heard_;
    Schedule(now);
}

std::optional<StationTime> ReplayStation::NextDue() const {
    if (pending_.empty() || diverged_) {
        return std::nullopt;
    }
    return pending_.front().output.due;
}

std::vector<StationOutput> ReplayStation::TakeDue(StationTime now) {
    std::vector<StationOutput> due;
    std::size_t taken = 0;
    while (!diverged_ && taken < pending_.size() && pending_[taken].output.due <= now) {
        due.push_back(pending_[taken].output);
        // An answer counts as sent only with its last byte, which Complete relies on.
        answersSent_ += pending_[taken].lastOfAnswer ? 1 : 0;
        ++taken;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    return due;
}

void ReplayStation::LineDropped(StationTime /*now*/) {
    // Dropped answers are not added to answersSent_, and nextAnswer_ is already past them, so
    // Complete stays false afterwards.
    pending_.clear();
}

std::optional<std::size_t> ReplayStation::BlockAOffsetOfNext(StationTime /*now*/) const {
    return heard_ < script_.heard.size() ? script_.heard[heard_].blockA : std::nullopt;
}

bool ReplayStation::Complete() const {
    return !diverged_ && heard_ == script_.heard.size() && answersSent_ == script_.answers.size();
}

std::size_t ReplayStation::WaitingAtLine() const {
    // The earliest of: the answer due next, the byte to hear next, the answer that waits
    // for bytes not heard yet.
    std::size_t line = 0;
    // 0 means no candidate yet, so the first one replaces it: 12, then 9, then 15 gives 9.
    const auto earliest = [&line](std::size_t candidate) {
        line = line == 0 ? candidate : std::min(line, candidate);
    };
    if (!pending_.empty()) {
        earliest(pending_.front().line);
    }
    if (heard_ < script_.heard.size()) {
        earliest(script_.heard[heard_].line);
    }
    if (nextAnswer_ < script_.answers.size()) {
        earliest(script_.answers[nextAnswer_].line);
    }
    return line;
}

}  // namespace de4
