#include "journal/LinkOutcome.h"

#include "link/Link.h"

namespace de4::journal {

QString LinkFailureKind(std::string_view message) {
    if (message == kMsgStationUnavailable) {
        return QStringLiteral("station-unavailable");
    }
    if (message == kMsgWrongAcknowledge) {
        return QStringLiteral("wrong-acknowledge");
    }
    if (message == kMsgReadFailed) {
        return QStringLiteral("read-failed");
    }
    if (message == kMsgBadChecksum) {
        return QStringLiteral("bad-checksum");
    }
    if (message.starts_with(kMsgOpenFailed)) {
        return QStringLiteral("port-not-opened");
    }
    return QStringLiteral("link-failed");
}

void RecordingHost::ShowInformation(std::string_view text) {
    const bool success = text == kMsgProgrammingDone || text == kMsgReadDone;
    if (!success && failure_.empty()) {
        failure_ = std::string(text);
    }
    inner_.ShowInformation(text);
}

}  // namespace de4::journal
