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

    void Append(const journal::Entry& entry) { journal_.Append(entry); }
    journal::Journal& Journal() { return journal_; }
    const journal::Context& Context() const { return context_; }
    QString BackupsFolder() const { return journal::BackupsFolder(journal_.Path()); }

  private:
    journal::Journal journal_;
    journal::Context context_;
};

}  // namespace de4::tool
