/*
 * Folds exchange lines, in the order given, into one state per label, which the two queries then
 * compare with an image. `verified` becomes true only while `sent` holds an image, so code that
 * has checked `verified` dereferences `sent` without another test.
 */
#include "commands/LabelHistory.h"

namespace de4 {

void LabelHistory::Add(const HistoryLine& line) {
    ++added_;
    if (line.label.empty()) {
        return;
    }
    State& state = labels_[line.label];
    switch (line.exchange) {
        case StationExchange::Program:
            // Replaces the whole state, so an earlier verification doesn't survive a new
            // programming, even a failed one.
            state = State{line.image, false, {}, 0};
            break;
        case StationExchange::Verify:
            state.verified = line.succeeded && line.matches.value_or(false) && line.image &&
                             state.sent && *line.image == *state.sent;
            state.verifiedAt = line.time;
            state.order = added_;
            break;
        case StationExchange::Read:
            // A read can only cancel: a matching image leaves the state as it was.
            if (state.verified && line.image && *line.image != *state.sent) {
                state.verified = false;
            }
            break;
    }
}

bool LabelHistory::Verified(const std::string& label, const TParamImage& image) const {
    const auto found = labels_.find(label);
    return found != labels_.end() && found->second.verified && *found->second.sent == image;
}

std::optional<LabelHistory::Holder> LabelHistory::OtherLabelVerifiedWith(
    const TParamImage& image, const std::string& label) const {
    if (Verified(label, image)) {
        return std::nullopt;
    }
    const std::pair<const std::string, State>* latest = nullptr;
    for (const auto& pair : labels_) {
        const State& state = pair.second;
        // Line order decides, not the clock: of verifies numbered 5 and 9, the label with 9 is
        // returned.
        if (pair.first != label && state.verified && *state.sent == image &&
            (latest == nullptr || state.order > latest->second.order)) {
            latest = &pair;
        }
    }
    if (latest == nullptr) {
        return std::nullopt;
    }
    return Holder{latest->first, latest->second.verifiedAt};
}

}  // namespace de4
