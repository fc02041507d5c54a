// A LinkHost that records what the link told it. Its ProcessMessages moves the shared
// fake clock on by the time the link still has to wait, as a real event loop would spend
// it, so a Delay ends in one round.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "commands/LinkMessages.h"
#include "support/FakeClock.h"

namespace de4::test {

class FakeLinkHost final : public MessageLinkHost {
  public:
    explicit FakeLinkHost(FakeClock& clock) : clock_(clock) {}

    struct Message {
        std::string text;
        std::uint64_t atMicros;
    };

    void ShowInformation(std::string_view text) override {
        messages.push_back({std::string(text), clock_.NowMicros()});
        if (onInformation)
            onInformation(text);
    }
    void ProcessMessages(std::uint32_t waitMs) override {
        waits.push_back(waitMs);
        clock_.AdvanceMs(waitMs < maxAdvanceMs ? waitMs : maxAdvanceMs);
        if (onProcessMessages)
            onProcessMessages();
    }
    void ShowFailure(const LinkResult& failure) override {
        failures.push_back(*failure.failure);
        MessageLinkHost::ShowFailure(failure);
    }
    void ShowPortChosen() override { ++portChosen; }
    void ExchangeStarted() override {
        ++started;
        ++depth;
    }
    void ExchangeFinished() override {
        ++finished;
        --depth;
    }
    void Progress(const LinkStep& step) override {
        steps.emplace_back(step.text);
        LinkStep kept = step;
        kept.text = {};  // its characters go with the call
        reported.push_back(kept);
        if (onProgress)
            onProgress(step);
    }
    bool CancelAsked() override { return cancelAsked; }

    // The texts of the information boxes, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Message& m : messages)
            texts.push_back(m.text);
        return texts;
    }

    std::vector<Message> messages;
    std::vector<LinkFailure> failures;  // as the link reported them, in order
    std::vector<std::uint32_t> waits;   // one entry per ProcessMessages call
    std::vector<std::string> steps;
    std::vector<LinkStep> reported;  // the steps as the link gave them, without their texts
    int portChosen = 0;
    int started = 0;
    int finished = 0;
    int depth = 0;

    // A round of ProcessMessages spends at most this much time (a busy window returns
    // early).
    std::uint32_t maxAdvanceMs = 0xFFFFFFFF;

    std::function<void(std::string_view)> onInformation;  // when a box is shown
    std::function<void()> onProcessMessages;              // inside a Delay, after the wait
    std::function<void(const LinkStep&)> onProgress;      // as each step begins
    bool cancelAsked = false;                             // what CancelAsked answers

  private:
    FakeClock& clock_;
};

}  // namespace de4::test

namespace de4 {
inline void PrintTo(LinkFailure failure, std::ostream* os) {
    *os << LinkFailureName(failure);
}
}  // namespace de4
