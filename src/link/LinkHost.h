// What the link needs of whoever drives it: the window, or de4tool without a window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/LinkResult.h"

namespace de4 {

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

    // The step under way, for progress on a terminal ("waiting for block A", ...).
    virtual void Progress(std::string_view /*step*/) {}
};

}  // namespace de4
