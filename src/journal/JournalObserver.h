// The journal as the observer of the commands' exchanges (commands/ExchangeObserver.h):
// each exchange becomes a line of the journal, stamped with the time it began and with who
// ran it on what; what a station held before it is programmed goes into the backups
// folder beside the journal. A backups folder open to others is said once, as the
// journal's own warnings are; a journal that cannot be written stops no exchange.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

#include "commands/ExchangeObserver.h"
#include "journal/Journal.h"

namespace de4::journal {

class JournalObserver final : public ExchangeObserver {
  public:
    // Lines go to `journal` (which must outlive this object) with `context`.
    JournalObserver(Journal& journal, Context context);
    // The same with the context `later` gives, asked once, when the first line is made:
    // for what takes a while to learn (the adapter's serial number), looked up meanwhile,
    // off the exchange's path.
    JournalObserver(Journal& journal, std::function<Context()> later);

    void ExchangeBegins(StationExchange exchange) override;
    void ExchangeDone(const ExchangeLine& line) override;
    BackupKept KeepBackup(const TParamFileRecord& held, const std::string& label) override;

    // Called with each line once it has been given to the journal, written or not (the
    // fleet learns from them which stations it has verified).
    std::function<void(const Entry&)> lineDone;

  private:
    const Context& TheContext();

    Journal& journal_;
    Context context_;
    std::function<Context()> later_;  // until asked
    QString id_;                      // the line of the exchange under way
    QDateTime time_;                  // when it began
};

}  // namespace de4::journal
