// The journal file line by line, as it lies on the disk: each line with its number, its
// place and its bytes, and the entry it holds when it is a journal line. What reads the
// journal (ReadJournal, the queries, the index, --verify, the server's sending) goes
// through here, so that every reader counts and parses lines alike.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "journal/Journal.h"

namespace de4::journal {

struct FileLine {
    qint64 number = 0;           // the first line is 1; blank lines count
    qint64 offset = 0;           // of its first byte
    qint64 length = 0;           // of its bytes, without the newline that ends it
    QByteArray bytes;            // as in the file; empty when longer than kMaxLineBytes
    std::optional<Entry> entry;  // nothing when it is no journal line
};

// Where reading starts: the first byte of a line, and that line's number.
struct LinePlace {
    qint64 offset = 0;
    qint64 number = 1;
};

// Goes over the lines from `from` to the end of the file, handing each line that is not
// blank to `take` until it returns false. Returns 0, ENOENT when there is no journal,
// sys::kNotARegularFile, or the error number (sys::ErrorText words them). `end`, when
// given, is where the next line would begin after the last newline read.
int ForEachLine(const QString& path, LinePlace from,
                const std::function<bool(const FileLine&)>& take, LinePlace* end = nullptr);

// The entry a line's bytes hold, or nothing. `first`: the line is the file's first, which
// an editor may have begun with a byte-order mark. A line without an id of its own gets
// one made from its bytes.
std::optional<Entry> ParseLine(const QByteArray& bytes, bool first);

// The SHA-256 of a line's bytes in hexadecimal: what the next line's `prev` holds.
QString LineSha256(const QByteArray& bytes);

}  // namespace de4::journal
