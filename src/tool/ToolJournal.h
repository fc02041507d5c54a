// The journal as de4tool keeps it: this run's program, user, machine and device on every
// line, and the one warning on standard error when the journal cannot be written.
#pragma once

#include <QString>
#include <string_view>

#include "journal/Journal.h"

namespace de4::tool {

class ToolJournal {
  public:
    // `device` is the station's device as the command line named it.
    explicit ToolJournal(const QString& device);

    // A line of this run for the exchange, stamped now.
    journal::Entry NewEntry(journal::Exchange exchange) const;

    // Records the link's outcome in the entry: "ok", or the failure and its message.
    static void SetOutcome(journal::Entry& entry, bool ok, std::string_view failure);

    void Append(const journal::Entry& entry) { journal_.Append(entry); }
    QString BackupsFolder() const { return journal::BackupsFolder(journal_.path()); }

  private:
    journal::Journal journal_;
    journal::Context context_;
};

}  // namespace de4::tool
