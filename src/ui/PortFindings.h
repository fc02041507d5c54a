// The box the window shows when a port does not open: the system's reason, then each check
// that failed with what it found and what to do about it in the window's own words (which
// program holds the port and how to close it, the group to join, the cable to check),
// never a command line's options. Laid out for a proportional font: paragraphs, not
// columns of blanks, and a path is never broken across lines.
#pragma once

#include <QString>
#include <vector>

#include "link/LinkResult.h"
#include "platform/PortChecks.h"

namespace de4 {

// What the advice names, found on the system as the box is made.
struct PortAdviceFacts {
    QString button;                   // the port button: "Com1"
    QString holder;                   // the program that has the device open, or locks it; ""
    QString staleLock;                // a lock file left by a program that has ended; ""
    QString group;                    // the device's group ("dialout"); ""
    bool groupNeedsNewLogin = false;  // the user is in it, but not in this login
};

// The facts for `device`, opened by the button named `portName` ("com1").
PortAdviceFacts AdviceFactsOf(const std::string& device, const std::string& portName);

// What to do about a check, by its name and outcome; "" for one that did not fail.
QString PortAdvice(const PortCheck& check, const PortAdviceFacts& facts);

// The check's name as the box calls it: "Пристрій", "Доступ", "Зайнятість", ...
QString PortCheckTitle(const PortCheck& check);

// `text` as rich text (escaped), each path in it kept whole on one line.
QString KeepPathsWhole(const QString& text);

// The box's text (rich text): the reason the port did not open, then each failed check
// of `checks` with its finding and advice.
QString OpenFailureBoxText(const OpenError& open, const std::vector<PortCheck>& checks,
                           const PortAdviceFacts& facts);

}  // namespace de4
