// What an exchange ended with, as the journal and --json name it: the kind of the link's
// failure and the message the user was shown for it.
#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "link/LinkHost.h"
#include "link/LinkResult.h"

namespace de4::journal {

// The kind the journal writes for a failure: "station-unavailable" (NoEcho, and
// BytesRefused, which shows the same message), "wrong-acknowledge" (WrongEcho),
// "no-block-a" (NoBlockA), "no-block-b" (NoBlockB), "bad-checksum", "port-not-opened"
// (OpenFailed), "cancelled"; "link-failed" for Busy.
QString LinkFailureKind(LinkFailure failure);

// Passes everything on to another host and keeps the first failure the link reported
// since the last Reset().
class RecordingHost final : public LinkHost {
  public:
    explicit RecordingHost(LinkHost& inner) : inner_(inner) {}

    const std::optional<LinkResult>& Failure() const { return failure_; }
    void Reset() { failure_.reset(); }

    void ShowFailure(const LinkResult& failure) override;
    void ShowDone(LinkExchange exchange) override { inner_.ShowDone(exchange); }
    void ProcessMessages(std::uint32_t waitMs) override { inner_.ProcessMessages(waitMs); }
    void ShowPortChosen() override { inner_.ShowPortChosen(); }
    void ExchangeStarted() override { inner_.ExchangeStarted(); }
    void ExchangeFinished() override { inner_.ExchangeFinished(); }
    void Progress(const LinkStep& step) override { inner_.Progress(step); }
    bool CancelAsked() override { return inner_.CancelAsked(); }
    std::string PortOpenFindings(std::string_view device) override {
        return inner_.PortOpenFindings(device);
    }

  private:
    LinkHost& inner_;
    std::optional<LinkResult> failure_;
};

}  // namespace de4::journal
