/*
 * Passes the link's calls on to the main window, holding back some result boxes according to the
 * part of the job set by Enter. That part stays in force until the next Enter, so Enter has to be
 * called before each exchange whose part differs from the last, a plain read-out after a
 * programming included.
 */
#include "ui/WindowLinkHost.h"

#include <QString>

#include "ui/MainForm.h"

namespace de4 {
namespace {

// The exchange panel's title for each part of a programming.
QString JobText(JobPart part) {
    switch (part) {
        case JobPart::ReadFirst:
            return QStringLiteral("Програмування: читання перед записом");
        case JobPart::Write:
        case JobPart::WriteBeforeVerify:
            return QStringLiteral("Програмування: запис");
        case JobPart::Verify:
            return QStringLiteral("Програмування: перевірка");
        case JobPart::AsDesigned:
            break;
    }
    // Enter never asks for the title of AsDesigned, so this empty text does not reach the panel.
    return {};
}

}  // namespace

void WindowLinkHost::Enter(JobPart part) {
    part_ = part;
    if (part != JobPart::AsDesigned) {
        form_.ShowJob(JobText(part));
    }
}

void WindowLinkHost::ShowFailure(const LinkResult& failure) {
    // In the read before writing only wrong checksums wait for the later question; a failure of
    // another kind, or of a write, is shown at once.
    const bool toldLater =
        part_ == JobPart::Verify ||
        (part_ == JobPart::ReadFirst && failure.failure == LinkFailure::BadChecksum);
    if (!toldLater) {
        form_.ShowFailure(failure);
    }
}

void WindowLinkHost::ShowDone(LinkExchange exchange) {
    // Both reads, and a write still to be verified, end without a box here.
    if (part_ == JobPart::AsDesigned || part_ == JobPart::Write) {
        form_.ShowDone(exchange);
    }
}

void WindowLinkHost::ProcessMessages(std::uint32_t waitMs) {
    form_.ProcessMessages(waitMs);
}

void WindowLinkHost::ShowPortChosen() {
    form_.ShowPortChosen();
}

void WindowLinkHost::ExchangeStarted() {
    form_.ExchangeStarted();
}

void WindowLinkHost::ExchangeFinished() {
    form_.ExchangeFinished();
}

std::string WindowLinkHost::PortOpenFindings(std::string_view device) {
    return form_.PortOpenFindings(device);
}

void WindowLinkHost::Progress(const LinkStep& step) {
    form_.Progress(step);
}

bool WindowLinkHost::CancelAsked() {
    return form_.CancelAsked();
}

}  // namespace de4
