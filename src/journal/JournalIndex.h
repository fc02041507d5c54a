// A small index beside the journal file (<journal>.index): for each line its place and
// number, its time, and hashes of its station, label, device, adapter serial number, user
// and machine, so that a query for one station among a hundred thousand lines reads only
// that station's lines.
//
// The index guides; the journal is the record. The index is used only while the journal
// is exactly the file it last saw (the same file, size and times of change, FileStamp);
// every line it points a query at is read from the journal and checked; and it is made
// again from the journal whenever it is missing, stale or not an index of this build. An
// append keeps it current: under the journal's lock, it adds the new line's record only
// when the index was current before the write. The index is the user's alone (0600), like
// the journal.
#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <optional>

#include "journal/Journal.h"
#include "journal/JournalLines.h"
#include "journal/SystemFiles.h"

namespace de4::journal {

QString IndexPath(const QString& journalPath);

// The hash the index keeps of a text: FNV-1a over its UTF-8 bytes.
std::uint64_t TextHash(const QString& text);

struct IndexRecord {
    std::uint64_t offset = 0;  // of the line's first byte
    std::uint32_t length = 0;  // of its bytes (longer lines are no journal lines)
    std::uint32_t flags = 0;   // kJournalLine, kKnownHeld
    std::int64_t number = 0;
    std::int64_t time = 0;  // in milliseconds since 1970 (UTC)
    std::uint64_t station = 0;
    std::uint64_t label = 0;
    std::uint64_t device = 0;
    std::uint64_t serial = 0;
    std::uint64_t user = 0;
    std::uint64_t host = 0;
};
inline constexpr std::uint32_t kJournalLine = 1;  // not set: a line that could not be read
inline constexpr std::uint32_t kKnownHeld = 2;    // KnownHeld(entry) has an image

IndexRecord RecordOf(const FileLine& line);

// Whether the line holds what its record says of it.
bool RecordFits(const IndexRecord& record, const FileLine& line);

// A line just appended, for the index: called while the journal's lock is held, with the
// journal's stamps before and after the write. `prefixed`: a newline went before the line
// to close the one cut short before it.
struct AppendedLine {
    sys::FileStamp before;
    sys::FileStamp after;
    std::int64_t offset = 0;  // of the line's first byte
    QByteArray bytes;         // without its newline
    bool prefixed = false;
};
void IndexAppended(const QString& journalPath, const AppendedLine& appended);

// The records of a current index, one after the other.
class IndexReader {
  public:
    // Opens the index of the journal at `journalPath`, whose stamp is `stamp`, making it
    // again from the journal when it is missing or stale. False when no current index can
    // be had (its folder cannot be written, the journal changed while it was made): the
    // caller then reads the whole journal.
    bool Open(const QString& journalPath, const sys::FileStamp& stamp);

    // The next record; false after the last (or when the index cannot be read on, which
    // Broken() then tells).
    bool Next(IndexRecord& record);
    bool Broken() const { return broken_; }

    // Makes the index of the journal again from its lines. False when it cannot be
    // written.
    static bool Rebuild(const QString& journalPath, const sys::FileStamp& stamp);

  private:
    QFile file_;
    std::int64_t left_ = 0;
    QByteArray buffer_;
    qsizetype at_ = 0;
    bool broken_ = false;
};

}  // namespace de4::journal
