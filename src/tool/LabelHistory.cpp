/*
 * Replays journal entries, oldest first, into one state per label: the image last sent and whether
 * a verify confirmed it. The queries read only that state, so the order of the Add calls decides
 * their answers. A state is verified only while it has a sent image, which the queries rely on
 * when they dereference it.
 */
#include "tool/LabelHistory.h"

namespace de4::tool {

void LabelHistory::Add(const journal::Entry& entry) {
    ++added_;
    if (entry.label.isEmpty()) {
        return;
    }
    State& state = labels_[entry.label];
    switch (entry.exchange) {
        case journal::Exchange::Program:
            // Any new programming, even a failed one, voids the earlier verify.
            state = State{entry.image, false, {}, 0};
            break;
        case journal::Exchange::Verify:
            state.verified = entry.Succeeded() && entry.matches.value_or(false) && entry.image &&
                             state.sent && *entry.image == *state.sent;
            state.verifiedAt = entry.time;
            state.order = added_;
            break;
        case journal::Exchange::Read:
            // A later read of a different image ends the verified state; one without an image
            // changes nothing.
            if (state.verified && entry.image && *entry.image != *state.sent) {
                state.verified = false;
            }
            break;
    }
}

bool LabelHistory::Verified(const QString& label, const TParamImage& image) const {
    const auto found = labels_.find(label);
    return found != labels_.end() && found->second.verified && *found->second.sent == image;
}

std::optional<LabelHistory::Holder> LabelHistory::OtherLabelVerifiedWith(
    const TParamImage& image, const QString& label) const {
    if (Verified(label, image)) {
        return std::nullopt;
    }
    const std::pair<const QString, State>* latest = nullptr;
    for (const auto& pair : labels_) {
        const State& state = pair.second;
        // The order of adding decides, not the clock time: of labels verified at 3 and 7, the one
        // at 7 is returned.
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

}  // namespace de4::tool
