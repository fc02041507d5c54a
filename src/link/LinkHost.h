// What the link needs of whoever drives it: the window, or de4tool without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/LinkResult.h"

namespace de4 {

// A step of an exchange, as the link tells its host of it when the step begins.
struct LinkStep {
    enum class Kind : std::uint8_t {
        OpeningPort,       // `port`
        SendingCommand,    // `command`, whose echo is waited for next
        WaitingForBlockA,  // after the echo of CmdReadBlockA
        ReopeningPort,     // the read-out, before CmdReadBlockB
        WaitingForBlockB,  // behind the echo of CmdReadBlockB
        WritingBlockA,     // programming: the image goes out, block B after a pause
        WritingBlockB,
    };
    Kind kind = Kind::OpeningPort;
    std::uint8_t command = 0;    // SendingCommand
    std::string_view port = {};  // OpeningPort, ReopeningPort: RadioLink::PortName
    std::uint32_t giveUpMs = 0;  // a step that waits for the station gives up after this; 0 none
    bool cancellable = true;     // false once the image is being written: it goes out whole
    std::string_view text = {};  // the step in words for a terminal: "sending command 0x2A"
};

class LinkHost {
  public:
    virtual ~LinkHost() = default;

    // The user is told of a failure at the moment the link finds it, and of an exchange's
    // success before the link goes on; both return once the user has taken note (the
    // window's modal information box is closed). The front end chooses the words.
    // ShowFailure is never called for LinkFailure::Busy.
    virtual void ShowFailure(const LinkResult& failure) = 0;
    virtual void ShowDone(LinkExchange exchange) = 0;

    // Processes the pending window messages at least once, then may wait up to
    // `waitMs` milliseconds for more (and process them) before returning. Delay calls it
    // with the time it still has to wait, so the window repaints without the processor
    // spinning; a wait for a reply calls it with 0 between its sleeps on the port, at
    // least every kMessageIntervalMs.
    virtual void ProcessMessages(std::uint32_t waitMs) = 0;

    // The window's port-chosen look: GroupBox2 in the button-face colour, the menu items
    // N1 ("ПРОГРАМУВАННЯ") and N2 ("ЗЧИТУВАННЯ РПЗУ") visible.
    virtual void ShowPortChosen() = 0;

    // An exchange with the station begins or ends: the window takes no menu or port input
    // in between and shows the wait cursor. Calls nest in pairs.
    virtual void ExchangeStarted() {}
    virtual void ExchangeFinished() {}

    // What the host can tell about why `device` could not be opened (the port checks'
    // failures), shown under the open failure's message; "" adds nothing.
    virtual std::string PortOpenFindings(std::string_view /*device*/) { return {}; }

    // The step under way: on a terminal its text, in the window its own words and the
    // seconds left of its give-up.
    virtual void Progress(const LinkStep& /*step*/) {}

    // Asked before each step that can be cancelled and at every poll of a wait: true once
    // the user asked to cancel the exchange. The link then stops there, tells the host of
    // LinkFailure::Cancelled and reports nothing as done. A host resets its answer when
    // the next exchange starts.
    virtual bool CancelAsked() { return false; }
};

}  // namespace de4
