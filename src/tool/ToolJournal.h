// The journal as de4tool keeps it: this run's program, user, machine and device on every
// line, the backups folder beside it, and the one warning on standard error when the
// journal cannot be written. Its observer is what the commands' exchanges are told of.
// Who runs the exchange on what (the adapter's serial number above all) is looked up on a
// thread of its own while the exchange runs, and waited for when the first line is made.
#pragma once

#include <QString>
#include <future>

#include "journal/Journal.h"
#include "journal/JournalObserver.h"

namespace de4::tool {

class ToolJournal {
  public:
    // `device` is the station's device as the command line named it.
    explicit ToolJournal(const QString& device);
    ToolJournal(const ToolJournal&) = delete;
    ToolJournal& operator=(const ToolJournal&) = delete;

    const QString& Path() const { return journal_.Path(); }
    journal::JournalObserver& Observer() { return observer_; }

  private:
    journal::Journal journal_;
    std::future<journal::Context> context_;
    journal::JournalObserver observer_;
};

}  // namespace de4::tool
