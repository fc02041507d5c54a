/*
 * Reads a journal from its newest line to its oldest and hands the entries on in batches. A file
 * is read in blocks from its end; BackwardLines joins the pieces into lines and Batches collects
 * the parsed entries for the caller's sink. A server is asked for its lines in descending order
 * instead, with the local file as the fallback when it cannot be used. Both helper classes write
 * counts and the stopped state straight into the NewestRead being returned, and reading ends early
 * when the stop flag is set or the sink returns false.
 */
#include "journal/NewestFirst.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>

#include "journal/JournalLines.h"
#include "journal/SystemFiles.h"
#if DE4_JOURNAL_SERVER
#include "journal/ServerJournal.h"
#endif

namespace de4::journal {
namespace {

// How much of the file is read at a time, from its end.
constexpr qint64 kBlockBytes = qint64{256} * 1024;

// Relaxed order is enough because the flag only says to stop; no other data is read on the
// strength of it.
bool Asked(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Gathers entries into batches: the first small, the later ones large.
class Batches {
  public:
    Batches(const BatchSink& take, const std::atomic<bool>* stop, NewestRead& result)
        : take_(take), stop_(stop), result_(result) {}

    // False once no more is wanted.
    bool Add(Entry&& entry) {
        batch_.push_back(std::move(entry));
        // The stop flag is looked at for each entry, not just when a batch is full.
        return batch_.size() < limit_ ? !Stopped() : Flush();
    }

    bool Flush() {
        // After a stop, entries still gathered are not handed on.
        if (!batch_.empty() && !Stopped()) {
            result_.lines += static_cast<qint64>(batch_.size());
            result_.stopped = !take_(std::move(batch_));
            batch_.clear();
            limit_ = kLaterBatch;
        }
        return !Stopped();
    }

    // Once true, stopped stays true, even if the caller's flag is cleared again.
    bool Stopped() {
        result_.stopped = result_.stopped || Asked(stop_);
        return result_.stopped;
    }

  private:
    const BatchSink& take_;
    const std::atomic<bool>* stop_;
    NewestRead& result_;
    std::vector<Entry> batch_;
    std::size_t limit_ = kFirstBatch;
};

// Cuts blocks read from the end of the file into lines, the last first.
class BackwardLines {
  public:
    explicit BackwardLines(Batches& batches, NewestRead& result)
        : batches_(batches), result_(result) {}

    // The block of the file that begins at `offset` and ends where the block handed on
    // before begins. False once no more is wanted.
    bool Take(const QByteArray& block, qint64 offset) {
        qsizetype end = block.size();  // block[end..] and tail_ are one line
        // The guard also keeps end - 1 from becoming -1, which lastIndexOf takes as the last byte.
        while (end > 0) {
            const qsizetype newline = block.lastIndexOf('\n', end - 1);
            if (newline < 0) {
                break;
            }
            // For "aa\nbb\ncc" cut into "aa\n" and "bb\ncc" (offset 3), the later block gives "cc"
            // at 3 + 2 + 1 = 6 and leaves "bb" in tail_. The earlier block then finds its newline
            // at 2 and completes "bb" at 3, leaving "aa" for Finish.
            if (!Line(block.mid(newline + 1, end - newline - 1), offset + newline + 1)) {
                return false;
            }
            end = newline;
        }
        // Once a line is too long, its further bytes are dropped until its start is found, so
        // memory stays bounded however long it is.
        if (!tooLong_) {
            tail_.prepend(block.left(end));
            if (tail_.size() > kMaxLineBytes) {
                tooLong_ = true;
                tail_.clear();
            }
        }
        return true;
    }

    // The file's first line, once its start is reached.
    bool Finish() { return Line({}, 0); }

  private:
    // The line that begins at `offset` with `start`, tail_ after it.
    bool Line(const QByteArray& start, qint64 offset) {
        const bool tooLong = tooLong_ || start.size() + tail_.size() > kMaxLineBytes;
        const QByteArray bytes = tooLong ? QByteArray() : start + tail_;
        tail_.clear();
        tooLong_ = false;
        if (tooLong) {
            ++result_.unreadable;
            return true;
        }
        if (bytes.trimmed().isEmpty()) {
            return true;  // blank lines are no lines of the journal
        }
        // Only the line at offset 0 can carry a byte-order mark.
        std::optional<Entry> entry = ParseLine(bytes, offset == 0);
        if (!entry) {
            ++result_.unreadable;
            return true;
        }
        return batches_.Add(std::move(*entry));
    }

    Batches& batches_;
    NewestRead& result_;
    QByteArray tail_;
    bool tooLong_ = false;
};

#if DE4_JOURNAL_SERVER
// How long the lines this bench has not sent are sent first, at most.
constexpr std::chrono::seconds kSendFirst{2};

NewestRead ServerNewestFirst(const QString& url, const BatchSink& take,
                             const std::atomic<bool>* stop) {
    NewestRead result;
    result.source = url;
    result.server = NewestRead::Server::Read;
    pg::Connection connection;
    QString error = pg::RefusedUrl(url);
    if (error.isEmpty()) {
        error = connection.Open(url, kConnectLimit, stop);
    }
    if (error.isEmpty()) {
        error = EnsureSchema(connection);
    }
    if (!error.isEmpty()) {
        // A stop asked for while connecting is no failure of the server, so it is not reported as
        // unreachable.
        const NewestRead::Server state =
            Asked(stop) ? NewestRead::Server::Read : NewestRead::Server::Unreachable;
        result = FileNewestFirst(LocalJournalPath(url), take, stop);
        result.server = state;
        result.serverError = error;
        return result;
    }
    const QString path = LocalJournalPath(url);
    // A failed or unfinished send does not prevent reading; the result then says how many lines
    // the server still lacks.
    if (!SendPending(connection, path, url, stop, std::chrono::steady_clock::now() + kSendFirst)
             .isEmpty()) {
        result.server = NewestRead::Server::NotAllSent;
        result.pending = PendingCount(path, url);
    }
    Batches batches(take, stop, result);
    bool more = !batches.Stopped();
    error = !more ? QString()
                  : connection.Exec(
                        "SELECT line FROM de4journal.lines ORDER BY time DESC, seq DESC", {},
                        [&](const pg::Row& row) {
                            if (!more) {
                                return;  // the rest is let go
                            }
                            if (std::optional<Entry> entry = ParseLine(row.Bytes(0), false)) {
                                more = batches.Add(std::move(*entry));
                            }
                        },
                        kSilenceLimit);
    // Hands on the last, partly filled batch, including rows that arrived before a query error.
    if (more) {
        batches.Flush();
    }
    // An error that comes with a stop is not reported.
    if (!result.stopped) {
        result.error = error;
    }
    return result;
}
#endif

}  // namespace

NewestRead FileNewestFirst(const QString& path, const BatchSink& take,
                           const std::atomic<bool>* stop) {
    NewestRead result;
    result.source = path;
    const std::optional<sys::FileStamp> stamp = sys::StampOf(path);
    // A journal that does not exist is an empty result without an error.
    if (!stamp) {
        if (QFileInfo(path).exists()) {
            result.error = sys::ErrorText(sys::kNotARegularFile);
        }
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.error = file.errorString();
        return result;
    }
    Batches batches(take, stop, result);
    BackwardLines lines(batches, result);
    // The size is taken once, so lines appended meanwhile are not seen. A file of 600 KiB is read
    // from 344, then 88, then 0 KiB, the last block being 88 KiB.
    for (qint64 end = stamp->size; end > 0;) {
        const qint64 from = std::max<qint64>(0, end - kBlockBytes);
        const QByteArray block = file.seek(from) ? file.read(end - from) : QByteArray();
        if (block.size() != end - from) {
            result.error = file.error() != QFileDevice::NoError
                               ? file.errorString()
                               : QStringLiteral("the journal became shorter while it was read");
            // Entries gathered before the failure are still handed on, with the error beside them.
            batches.Flush();
            return result;
        }
        // The second test catches a stop during blocks that yield no entry, such as the middle of
        // a long line.
        if (!lines.Take(block, from) || batches.Stopped()) {
            return result;
        }
        end = from;
    }
    // No newline comes before the first line, so it waits in tail_ until here.
    if (lines.Finish()) {
        batches.Flush();
    }
    return result;
}

NewestRead ReadNewestFirst(const QString& location, const BatchSink& take,
                           const std::atomic<bool>* stop) {
    if (!IsServerLocation(location)) {
        return FileNewestFirst(location, take, stop);
    }
#if DE4_JOURNAL_SERVER
    return ServerNewestFirst(location, take, stop);
#else
    // Without server support the local file is still read, and the result says the server was not.
    NewestRead result = FileNewestFirst(LocalJournalPath(location), take, stop);
    result.server = NewestRead::Server::Unreachable;
    result.serverError = QStringLiteral("this build reads no journal server");
    return result;
#endif
}

}  // namespace de4::journal
