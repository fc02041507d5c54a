/*
 * Builds the context written on journal lines and ties it to the journal and its observers.
 */
#include "tool/ToolJournal.h"

#include <QTextStream>

#include "platform/Arguments.h"
#include "platform/System.h"
#include "tool/CommandLine.h"

namespace de4::tool {
namespace {

journal::Context ToolContext(const QString& device) {
    journal::Context context = journal::CurrentContext();
    context.device = NameText(DeviceForArgument(NativeName(device)));
    context.serial = journal::AdapterSerial(context.device);
    return context;
}

}  // namespace

ToolJournal::ToolJournal(const QString& device)
    : journal_(journal::JournalLocation(),
               [](const QString& text) { QTextStream(stderr) << "de4tool: " << text << ".\n"; }),
      context_(std::async(std::launch::async, ToolContext, device)),
      observer_(journal_, [this] { return context_.get(); }) {}

std::unique_ptr<journal::JournalObserver> ToolJournal::ObserverFor(const QString& device) {
    // Unlike the constructor, this looks the context up on the calling thread.
    return std::make_unique<journal::JournalObserver>(journal_, ToolContext(device));
}

}  // namespace de4::tool
