// The journal as de4tool keeps it: this run's program, user, machine and device on every
// line, the backups folder beside it, and the one warning on standard error when the
// journal cannot be written. Its observer is what the commands' exchanges are told of.
// Who runs the exchange on what (the adapter's serial number above all) is looked up on a
// thread of its own while the exchange runs, and waited for when the first line is made.
// A run that journals to a server gives it a moment at its end to confirm the run's lines,
// and otherwise says why not, on one line: they wait for the next run.
#pragma once

#include <QString>
#include <chrono>
#include <future>
#include <memory>

#include "journal/Journal.h"
#include "journal/JournalObserver.h"

namespace de4::tool {

class ToolJournal {
  public:
    // `device` is the station's device as the command line named it.
    explicit ToolJournal(const QString& device);
    ~ToolJournal() { journal_.Settle(kServerPatience); }
    ToolJournal(const ToolJournal&) = delete;
    ToolJournal& operator=(const ToolJournal&) = delete;

    // How long a run waits at its end for the server to confirm its lines.
    static constexpr std::chrono::milliseconds kServerPatience{1000};

    const QString& Path() const { return journal_.Path(); }
    journal::JournalObserver& Observer() { return observer_; }
    // One more observer of the same journal, for a station on another device (a fleet run
    // over several ports): its lines name that device. Calls into the observers of one
    // journal must come one at a time.
    std::unique_ptr<journal::JournalObserver> ObserverFor(const QString& device);

  private:
    journal::Journal journal_;
    std::future<journal::Context> context_;
    journal::JournalObserver observer_;
};

}  // namespace de4::tool
