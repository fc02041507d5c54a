#include "tool/ToolJournal.h"

#include <QTextStream>

#include "journal/LinkOutcome.h"
#include "link/SerialCommPort.h"
#include "tool/CliLink.h"

namespace de4::tool {

ToolJournal::ToolJournal(const QString& device)
    : journal_(journal::JournalPath(),
               [](const QString& text) { QTextStream(stderr) << "de4tool: " << text << ".\n"; }),
      context_(journal::CurrentContext()) {
    context_.device = Q(SerialCommPort::DeviceForArgument(device.toStdString()));
    context_.serial = journal::AdapterSerial(context_.device);
}

journal::Entry ToolJournal::NewEntry(journal::Exchange exchange) const {
    journal::Entry entry;
    entry.time = QDateTime::currentDateTime();
    entry.context = context_;
    entry.exchange = exchange;
    return entry;
}

void ToolJournal::SetOutcome(journal::Entry& entry, bool ok, std::string_view failure) {
    if (ok) {
        entry.outcome = QStringLiteral("ok");
        entry.message.clear();
        return;
    }
    const std::string_view message = failure.empty() ? std::string_view("no answer") : failure;
    entry.outcome = journal::LinkFailureKind(message);
    entry.message = Q(message);
}

}  // namespace de4::tool
