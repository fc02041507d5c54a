/*
 * Turns the outcome of a link exchange into the text a user reads. FailureMessage chooses by
 * failure kind, and only a failed open is assembled from parts, through OpenFailureText.
 * MessageLinkHost sends these texts to ShowInformation, which a front end implements. Nothing is
 * stored between calls.
 */
#include "commands/LinkMessages.h"

namespace de4 {

std::string OpenFailureText(std::string_view portName, std::string_view device,
                            std::string_view reason, bool accessDenied, bool accessByDialoutGroup) {
    std::string text(kMsgOpenFailed);
    text.append(portName);
    if (device != portName) {
        text.append(" (").append(device).append(")");
    }
    text.append(": ").append(reason);
    // Both flags are needed: where the group does not grant access, joining it would not help.
    if (accessDenied && accessByDialoutGroup) {
        text.append("\n").append(kMsgDialoutHint);
    }
    return text;
}

std::string FailureMessage(const LinkResult& result) {
    // Covers success, and makes the dereference in the switch below valid.
    if (!result.failure) {
        return {};
    }
    switch (*result.failure) {
        case LinkFailure::OpenFailed: {
            std::string text =
                OpenFailureText(result.open.portName, result.open.device, result.open.reason,
                                result.open.accessDenied, result.open.accessByDialoutGroup);
            // The blank line keeps the findings apart from the reason and from the hint, when
            // there is one.
            if (!result.open.findings.empty()) {
                text.append("\n\n").append(result.open.findings);
            }
            return text;
        }
        case LinkFailure::NoEcho:
        case LinkFailure::BytesRefused:
            return std::string(kMsgStationUnavailable);
        case LinkFailure::WrongEcho:
            return std::string(kMsgWrongAcknowledge);
        case LinkFailure::NoBlockA:
        case LinkFailure::NoBlockB:
            return std::string(kMsgReadFailed);
        case LinkFailure::BadChecksum:
            return std::string(kMsgBadChecksum);
        case LinkFailure::Cancelled:
            return std::string(kMsgCancelled);
        // Leaves the switch for the empty text at the end.
        case LinkFailure::Busy:
            break;
    }
    return {};
}

std::string_view DoneMessage(LinkExchange exchange) {
    return exchange == LinkExchange::Programming ? kMsgProgrammingDone : kMsgReadDone;
}

void MessageLinkHost::ShowFailure(const LinkResult& failure) {
    // Success and Busy have an empty message, so without this test an empty box would be shown.
    if (failure.failure && *failure.failure != LinkFailure::Busy) {
        ShowInformation(FailureMessage(failure));
    }
}

void MessageLinkHost::ShowDone(LinkExchange exchange) {
    ShowInformation(DoneMessage(exchange));
}

}  // namespace de4
