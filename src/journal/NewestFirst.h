// The journal newest first, for a window that shows its latest lines at once however long
// the journal is: the file read from its end backwards, a depot's server by time
// descending. Lines come in batches, the first of them small (a screen's worth), so that a
// reader in a thread of its own hands the latest lines on within milliseconds and the
// rest as they are read; a stop asked from another thread ends the reading at its next
// batch (a server's wait at once).
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "journal/Journal.h"

namespace de4::journal {

// The lines of the first batch, and of each after it.
inline constexpr std::size_t kFirstBatch = 64;
inline constexpr std::size_t kLaterBatch = 4096;

// Takes a batch of entries, newest first; false to read no more.
using BatchSink = std::function<bool(std::vector<Entry>&& batch)>;

struct NewestRead {
    QString error;  // the journal could not be read (lines handed on before it stand)
    // Where the lines came from: the file's path or the server's URL.
    QString source;
    // What became of a journal server that `location` named.
    enum class Server : std::uint8_t {
        None,        // the location is a file
        Read,        // its lines were read, this bench's all among them
        NotAllSent,  // its lines were read, but `pending` of this bench's are not on it yet
        Unreachable  // it could not be read (`serverError`): this bench's file was read
    };
    Server server = Server::None;
    QString serverError;  // the reason, in the server's or the system's words
    qint64 pending = 0;
    qint64 lines = 0;       // journal lines handed on
    qint64 unreadable = 0;  // lines of the file that are not journal lines
    bool stopped = false;   // asked to stop, or the sink wanted no more
};

// The file's lines, the last first, as it was when reading began (a line appended since
// is not read). Only a regular file is read; a missing one reads as empty.
NewestRead FileNewestFirst(const QString& path, const BatchSink& take,
                           const std::atomic<bool>* stop = nullptr);

// The lines at `location` (JournalLocation: a file, or a server's URL): a server's lines
// of every bench after this bench's have been sent to it (for two seconds at most); a
// server that cannot be reached, or a build without one, reads this bench's file instead
// and says why in `serverProblem`.
NewestRead ReadNewestFirst(const QString& location, const BatchSink& take,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace de4::journal
