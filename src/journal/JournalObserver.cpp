/*
 * Turns each station exchange into one journal entry. The start of an exchange fixes an id and a
 * time that the backup and the finished entry then use, so ExchangeBegins has to come before
 * KeepBackup and ExchangeDone. The finished line is converted to an Entry, appended to the journal
 * and then given to lineDone when one is set.
 */
#include "journal/JournalObserver.h"

#include <utility>

#include "commands/LinkMessages.h"
#include "platform/Arguments.h"

namespace de4::journal {
namespace {

// fromStdString reads the bytes as UTF-8; file names go through NameText instead.
QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The journal's line of an exchange: its id and time, who ran it on what, and what it did.
Entry EntryOf(const ExchangeLine& line, const Context& context, const QString& id,
              const QDateTime& time) {
    Entry entry;
    entry.id = id;
    entry.time = time;
    entry.context = context;
    entry.exchange = line.exchange;
    entry.label = Text(line.label);
    entry.file = NameText(line.file);
    entry.backup = NameText(line.backup);
    entry.image = line.image;
    entry.outcome = OutcomeOf(line.result);
    entry.message = Text(FailureMessage(line.result));
    entry.matches = line.matches;
    for (const std::string& name : line.differs) {
        entry.differs << Text(name);
    }
    return entry;
}

}  // namespace

JournalObserver::JournalObserver(Journal& journal, Context context)
    : journal_(journal), context_(std::move(context)) {}

JournalObserver::JournalObserver(Journal& journal, std::function<Context()> later)
    : journal_(journal), later_(std::move(later)) {}

const Context& JournalObserver::TheContext() {
    // The function is dropped after its one call, so later lines reuse the stored context. With
    // the other constructor it is empty from the start.
    if (later_) {
        context_ = later_();
        later_ = nullptr;
    }
    return context_;
}

void JournalObserver::ExchangeBegins(StationExchange /*exchange*/) {
    id_ = NewLineId();
    time_ = QDateTime::currentDateTime();
}

void JournalObserver::ExchangeDone(const ExchangeLine& line) {
    const Entry entry = EntryOf(line, TheContext(), id_, time_);
    journal_.Append(entry);
    if (lineDone) {
        lineDone(entry);
    }
}

BackupKept JournalObserver::KeepBackup(const TParamFileRecord& held, const std::string& label) {
    const BackupResult saved = SaveBackup(BackupsFolder(journal_.Path()), held, time_, Text(label));
    // A warning does not undo the backup: path and error are returned either way.
    if (!saved.warning.isEmpty()) {
        journal_.WarnOnce(Journal::Notice::BackupsFolderOpen, saved.warning);
    }
    return {NativeName(saved.path), saved.error.toStdString()};
}

}  // namespace de4::journal
