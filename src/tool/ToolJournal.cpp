#include "tool/ToolJournal.h"

#include <QTextStream>

#include "platform/System.h"
#include "tool/CliLink.h"

namespace de4::tool {

ToolJournal::ToolJournal(const QString& device)
    : journal_(journal::JournalPath(),
               [](const QString& text) { QTextStream(stderr) << "de4tool: " << text << ".\n"; }),
      context_(journal::CurrentContext()) {
    context_.device = Q(DeviceForArgument(device.toStdString()));
    context_.serial = journal::AdapterSerial(context_.device);
}

}  // namespace de4::tool
