// What an exchange ended with, as the journal and --json name it. The link reports a
// failure by the message it shows; the journal keeps both the message and its kind.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "link/LinkHost.h"

namespace de4::journal {

// The kind of failure a link message tells: "station-unavailable" ("Радіостанція
// недоступна!"), "wrong-acknowledge" ("Невірна квитанція!"), "read-failed" ("Зчитування
// РПЗУ області пульта не відбулося"), "bad-checksum" ("Невірна контрольна сума РПЗУ"),
// "port-not-opened" ("Не вдалося відкрити порт ..."); "link-failed" for any other text.
QString LinkFailureKind(std::string_view message);

// Passes everything on to another host and keeps the information texts the link showed
// since the last Reset(), so that the outcome of an exchange can be recorded.
class RecordingHost final : public LinkHost {
  public:
    explicit RecordingHost(LinkHost& inner) : inner_(inner) {}

    // The first text shown that is a failure (not a success message), or "".
    const std::string& Failure() const { return failure_; }
    void Reset() { failure_.clear(); }

    void ShowInformation(std::string_view text) override;
    void ProcessMessages(std::uint32_t waitMs) override { inner_.ProcessMessages(waitMs); }
    void ShowPortChosen() override { inner_.ShowPortChosen(); }
    void ExchangeStarted() override { inner_.ExchangeStarted(); }
    void ExchangeFinished() override { inner_.ExchangeFinished(); }
    void Progress(std::string_view step) override { inner_.Progress(step); }
    std::string PortOpenFindings(std::string_view device) override {
        return inner_.PortOpenFindings(device);
    }

  private:
    LinkHost& inner_;
    std::string failure_;
};

}  // namespace de4::journal
