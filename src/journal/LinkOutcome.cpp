#include "journal/LinkOutcome.h"

namespace de4::journal {

QString LinkFailureKind(LinkFailure failure) {
    switch (failure) {
        case LinkFailure::NoEcho:
        case LinkFailure::BytesRefused:
            return QStringLiteral("station-unavailable");
        case LinkFailure::WrongEcho:
            return QStringLiteral("wrong-acknowledge");
        case LinkFailure::NoBlockA:
            return QStringLiteral("no-block-a");
        case LinkFailure::NoBlockB:
            return QStringLiteral("no-block-b");
        case LinkFailure::BadChecksum:
            return QStringLiteral("bad-checksum");
        case LinkFailure::OpenFailed:
            return QStringLiteral("port-not-opened");
        case LinkFailure::Cancelled:
            return QStringLiteral("cancelled");
        case LinkFailure::Busy:
            break;
    }
    return QStringLiteral("link-failed");
}

void RecordingHost::ShowFailure(const LinkResult& failure) {
    if (!failure_) {
        failure_ = failure;
    }
    inner_.ShowFailure(failure);
}

}  // namespace de4::journal
