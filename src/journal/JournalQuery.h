// Reading the journal through a query: the lines a filter wants, in the journal's order,
// each with what its station was last known to hold before it. The journal's file and a
// depot's journal server answer the same query alike (Store); de4tool journal, the station
// card and restore read through it. Rows are handed on as they are found, so that memory
// stays small whatever the journal's size.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "journal/Journal.h"

namespace de4::journal {

struct Filter {
    std::optional<QDateTime> since;  // lines from this time on
    std::optional<QDateTime> until;  // lines up to this time
    QString label;
    // A device as the user gave it, and the device it names: lines of either device, or
    // of an adapter with that serial number.
    QString device;
    QString deviceName;
    QString user;
    QString bench;  // the machine's name
    // Lines whose id is this or begins with it, letters in either case.
    QString idPrefix;

    bool Wants(const Entry& entry) const;
};

// A line as a query hands it on.
struct Row {
    Entry entry;
    // What the station (StationKey) was last known to hold before this line (KnownHeld of
    // its latest such line), when the journal knows.
    std::optional<TParamImage> previous;
    bool firstOfStation = true;  // no earlier line of the station at all
};

using RowSink = std::function<void(const Row&)>;

struct QueryResult {
    QString error;  // the journal could not be read (nothing was handed on)
    // The numbers of the file's lines that are not journal lines (a line cut short by a
    // full disk, an edit by hand); a server holds none.
    std::vector<qint64> unreadableLines;
    bool anyLine = false;  // it holds a journal line, wanted or not
    // The journal as this query saw it: a query given this bound sees no line added since.
    qint64 bound = -1;
};

// Where the lines are read from.
class Store {
  public:
    virtual ~Store() = default;
    // The path or URL, for messages.
    virtual QString Name() const = 0;
    // The lines `filter` wants, oldest first, each handed to `take`; only those the journal
    // held at `bound` (QueryResult::bound) when one is given.
    virtual QueryResult Query(const Filter& filter, const RowSink& take, qint64 bound = -1) = 0;
};

// The journal's file. Its index (JournalIndex.h) is made and used unless `useIndex` is
// false: a query then reads every line, as it does when no index can be written.
class FileStore final : public Store {
  public:
    explicit FileStore(QString path, bool useIndex = true)
        : path_(std::move(path)), useIndex_(useIndex) {}
    QString Name() const override { return path_; }
    QueryResult Query(const Filter& filter, const RowSink& take, qint64 bound = -1) override;

    // Hands on only the rows of lines from byte `offset` on (those a server has not
    // confirmed); what the lines before tell of their stations still counts.
    void StartAt(qint64 offset) { from_ = offset; }

  private:
    QString path_;
    bool useIndex_;
    qint64 from_ = 0;
};

}  // namespace de4::journal
