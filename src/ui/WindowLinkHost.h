// The window as the link's host, as WindowCommands hands it to the link. Every call goes on
// to the window, but for the boxes of a programming that reads the station before or after
// writing: there the boxes come when the job is over, not each of its exchanges. The reads'
// "РПЗУ зчитано" is not shown; "Програмування завершено" waits until the read-back matches
// (WindowCommands shows it then); wrong checksums of the read before writing are told by
// the question that follows, and whatever fails the read-back by the box that says the
// station was not verified.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/LinkHost.h"

namespace de4 {

class TMainForm;

// What the exchange under way is to the job the user started.
enum class JobPart : std::uint8_t {
    AsDesigned,         // a read-out, or the bare programming of the window's design
    ReadFirst,          // a programming's read before writing
    Write,              // a programming's write, nothing read after it
    WriteBeforeVerify,  // a programming's write, read back after it
    Verify,             // a programming's read-back
};

class WindowLinkHost final : public LinkHost {
  public:
    explicit WindowLinkHost(TMainForm& form) : form_(form) {}

    // The exchange that begins next is `part` of the job; the exchange panel names it.
    void Enter(JobPart part);
    JobPart Part() const { return part_; }

    void ShowFailure(const LinkResult& failure) override;
    void ShowDone(LinkExchange exchange) override;
    void ProcessMessages(std::uint32_t waitMs) override;
    void ShowPortChosen() override;
    void ExchangeStarted() override;
    void ExchangeFinished() override;
    std::string PortOpenFindings(std::string_view device) override;
    void Progress(const LinkStep& step) override;
    bool CancelAsked() override;

  private:
    TMainForm& form_;
    JobPart part_ = JobPart::AsDesigned;
};

}  // namespace de4
