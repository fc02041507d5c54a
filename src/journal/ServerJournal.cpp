/*
 * Sends a bench's journal file to a PostgreSQL server and reads it back for queries and checks.
 * SendPending takes whole lines from the file in batches, commits each batch, and then moves a
 * mark beside the file past it, so an interruption at worst repeats lines, which the unique id
 * discards. The mark counts only while it fits the server, the chain and the file; otherwise
 * sending starts again at byte 0. ServerStore connects, brings the schema up to date and turns
 * filters into SQL. CheckServer follows the hash chains on the server, then compares this bench's
 * rows with its file.
 */
#include "journal/ServerJournal.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUtf8StringView>

#include "journal/JournalLines.h"
#include "journal/SystemFiles.h"

namespace de4::journal {
namespace {

// The steps from each version to the next, the first from none. Each runs in one
// transaction under an advisory lock, and does nothing when another bench has taken it
// meanwhile.
constexpr const char* kMigrations[] = {
    R"sql(
DO $migrate$
BEGIN
  IF to_regclass('de4journal.schema_version') IS NULL THEN
    CREATE SCHEMA IF NOT EXISTS de4journal;
    CREATE TABLE de4journal.schema_version (version integer NOT NULL);
    INSERT INTO de4journal.schema_version VALUES (1);
    CREATE TABLE de4journal.lines (
      seq bigserial PRIMARY KEY,
      id text NOT NULL UNIQUE,
      chain text NOT NULL,
      time timestamptz NOT NULL,
      program text, version text, "user" text, host text, port text, device text, serial text,
      exchange text NOT NULL, label text, file text, backup text,
      station text NOT NULL,
      outcome text NOT NULL, message text, matches boolean, differs text[],
      known_held boolean NOT NULL,
      masked_image text, masked_sha256 text,
      image text, sha256 text, prev text, line text NOT NULL);
    CREATE INDEX lines_time ON de4journal.lines (time, seq);
    CREATE INDEX lines_label ON de4journal.lines (label, time, seq);
    CREATE INDEX lines_device ON de4journal.lines (device, time, seq);
    CREATE INDEX lines_serial ON de4journal.lines (serial, time, seq);
    CREATE INDEX lines_user ON de4journal.lines ("user", time, seq);
    CREATE INDEX lines_host ON de4journal.lines (host, time, seq);
    CREATE INDEX lines_station ON de4journal.lines (station, time, seq);
    CREATE INDEX lines_held ON de4journal.lines (station, time, seq) WHERE known_held;
    CREATE INDEX lines_chain ON de4journal.lines (chain, seq);
    CREATE INDEX lines_id_prefix ON de4journal.lines (lower(id) text_pattern_ops);
    REVOKE ALL ON de4journal.lines FROM PUBLIC;
    GRANT USAGE ON SCHEMA de4journal TO PUBLIC;
    GRANT SELECT ON de4journal.schema_version TO PUBLIC;
    GRANT SELECT (seq, id, chain, time, program, version, "user", host, port, device, serial,
                  exchange, label, file, backup, station, outcome, message, matches, differs,
                  known_held, masked_image, masked_sha256)
      ON de4journal.lines TO PUBLIC;
  END IF;
END
$migrate$;
)sql",
};
// EnsureSchema indexes the array by version, so a raised kSchemaVersion without its step, or a
// step without the raise, must not build.
static_assert(std::size(kMigrations) == kSchemaVersion);

// The columns a row is written with, in the order of RowValues.
constexpr const char* kInsert =
    "INSERT INTO de4journal.lines (id, chain, time, program, version, \"user\", host, port, "
    "device, serial, exchange, label, file, backup, station, outcome, message, matches, "
    "differs, known_held, masked_image, masked_sha256, image, sha256, prev, line) VALUES (";

// The most lines, and about the most bytes, of one transaction.
constexpr int kBatchLines = 500;
// NextBatch tests both limits before it adds a line, so the last row may carry a script past this
// size; a single row larger than the limit still goes, in a batch of its own.
constexpr qint64 kBatchBytes = qint64{512} * 1024;

// An empty text becomes NULL, so that "not known" looks the same in every nullable column. Columns
// declared NOT NULL are given their bytes directly in RowValues instead.
pg::Value Text(const QString& text) {
    return text.isEmpty() ? pg::Value() : pg::Value(text.toUtf8());
}

// The schema version the server holds: 0 for none.
QString SchemaVersion(pg::Connection& c, int& version) {
    version = 0;
    bool exists = false;
    // Asked first because selecting from a table that does not exist is an error, while
    // to_regclass gives NULL for it. A server without the schema thus ends with version 0 and no
    // error.
    QString error = c.Exec(
        "SELECT to_regclass('de4journal.schema_version') IS NOT NULL", {},
        [&](const pg::Row& row) { exists = row.Bytes(0) == "t"; }, kSilenceLimit);
    if (error.isEmpty() && exists) {
        error = c.Exec(
            "SELECT coalesce(max(version), 0) FROM de4journal.schema_version", {},
            [&](const pg::Row& row) { version = row.Text(0).toInt(); }, kSilenceLimit);
    }
    return error;
}

// The values of a line's row, as literals of the server's.
QByteArray RowValues(const pg::Connection& c, const QString& chain, const FileLine& line) {
    // The line must hold an entry; NextBatch passes over those without one before it calls this.
    const Entry& e = *line.entry;
    QByteArray differs = "NULL";
    // NULL says that nothing was compared, an empty array that the comparison found no difference.
    // The cast is needed for the latter: PostgreSQL cannot tell the element type of a bare
    // ARRAY[].
    if (e.matches) {
        QByteArrayList keys;
        for (const QString& key : e.differs) {
            keys << c.Literal(key.toUtf8());
        }
        differs = "ARRAY[" + keys.join(',') + "]::text[]";
    }
    // Gives the image as hex text, or NULL for an entry without one; masking works on the image
    // before it is written out, so the masked text is again a whole image.
    const auto image = [&](bool masked) -> pg::Value {
        if (!e.image) {
            return {};
        }
        return ImageHex(masked ? WithPasswordMasked(*e.image) : *e.image).toLatin1();
    };
    const auto hash = [&](bool masked) -> pg::Value {
        if (!e.image) {
            return {};
        }
        return (masked ? MaskedImageSha256(*e.image) : ImageSha256(*e.image)).toLatin1();
    };
    const QByteArray boolean[] = {"FALSE", "TRUE"};
    // The order must match the column list of kInsert exactly, as nothing names the columns here.
    // The masked image and hash come before the plain ones: swapped, they would put the password
    // into columns that every user of the database may select.
    QByteArrayList values = {c.Literal(e.id.toUtf8()),
                             c.Literal(chain.toUtf8()),
                             c.Literal(TimeText(e.time).toUtf8()),
                             c.Literal(Text(e.context.program)),
                             c.Literal(Text(e.context.version)),
                             c.Literal(Text(e.context.user)),
                             c.Literal(Text(e.context.host)),
                             c.Literal(Text(e.context.port)),
                             c.Literal(Text(e.context.device)),
                             c.Literal(Text(e.context.serial)),
                             c.Literal(ExchangeName(e.exchange).toUtf8()),
                             c.Literal(Text(e.label)),
                             c.Literal(Text(e.file)),
                             c.Literal(Text(e.backup)),
                             c.Literal(StationKey(e).toUtf8()),
                             c.Literal(OutcomeText(e.outcome).toUtf8()),
                             c.Literal(Text(e.message)),
                             e.matches ? boolean[*e.matches ? 1 : 0] : "NULL",
                             differs,
                             boolean[KnownHeld(e) ? 1 : 0],
                             c.Literal(image(true)),
                             c.Literal(hash(true)),
                             c.Literal(image(false)),
                             c.Literal(hash(false)),
                             c.Literal(Text(e.prev)),
                             c.Literal(line.bytes)};
    return values.join(", ");
}

// What is kept of what the server confirmed.
struct SentMark {
    QString server;
    QString chain;       // the id of the file's first journal line
    qint64 offset = 0;   // where the first line not confirmed begins
    qint64 lastAt = -1;  // the last line confirmed: where it begins, its length, its id
    qint64 lastLength = 0;
    QString lastId;
};

// Bytes that are no JSON object, as in a mark file just created, give empty strings, offset 0 and
// lastAt -1. Fits refuses such a mark, so a damaged one leads to sending again and not to an
// error.
SentMark ParseMark(const QByteArray& bytes) {
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    return {o.value(QLatin1String("server")).toString(),
            o.value(QLatin1String("chain")).toString(),
            o.value(QLatin1String("offset")).toInteger(),
            o.value(QLatin1String("last_at")).toInteger(-1),
            o.value(QLatin1String("last_length")).toInteger(),
            o.value(QLatin1String("last_id")).toString()};
}

// The keys must stay those ParseMark reads; one renamed on one side alone would make each kept
// mark unfit, and each run would send the whole file again.
QByteArray MarkBytes(const SentMark& m) {
    return QJsonDocument(QJsonObject{{QStringLiteral("server"), m.server},
                                     {QStringLiteral("chain"), m.chain},
                                     {QStringLiteral("offset"), m.offset},
                                     {QStringLiteral("last_at"), m.lastAt},
                                     {QStringLiteral("last_length"), m.lastLength},
                                     {QStringLiteral("last_id"), m.lastId}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

// The id of the file's first journal line: the name of this bench's chain on the server.
QString ChainId(const QString& journalPath) {
    // Stays empty when the file has no journal line, which SendPending takes as nothing to send.
    // Reading goes on while the id is empty, so it ends at the first entry.
    QString id;
    ForEachLine(journalPath, {}, [&](const FileLine& line) {
        if (line.entry) {
            id = line.entry->id;
        }
        return id.isEmpty();
    });
    return id;
}

// Whether the mark fits the file: for this server and chain, and the line it names as
// the last one confirmed is there, ending where the mark says the rest begins.
bool Fits(const SentMark& m, const QString& journalPath, const QString& url, const QString& chain) {
    // A mark for another server says nothing about this one, and another chain id means that the
    // file was replaced by one that starts with a different line.
    if (m.server != url || m.chain != chain || m.offset <= 0) {
        return false;
    }
    QFile file(journalPath);
    // The length comes from a file that may be damaged, so it is bounded before that many bytes
    // are read.
    if (m.lastAt < 0 || m.lastLength <= 0 || m.lastLength > kMaxLineBytes ||
        !file.open(QIODevice::ReadOnly) || !file.seek(m.lastAt)) {
        return false;
    }
    const QByteArray bytes = file.read(m.lastLength + 1);
    // Parsing the line again at its old place finds a file that was cut or rewritten before that
    // point. With lastAt 0 and lastLength 300 the offset must be above 300: 301 is just past the
    // newline, and more when lines that are not sent follow.
    const std::optional<Entry> entry = ParseLine(bytes.left(m.lastLength), m.lastAt == 0);
    return entry && entry->id == m.lastId && m.offset > m.lastAt + m.lastLength &&
           m.offset <= file.size() + 1;
}

// Offset 0 stands for both "nothing confirmed" and "the mark does not fit", since the answer to
// either is to begin at the start of the file.
qint64 ValidOffset(const QByteArray& mark, const QString& journalPath, const QString& url,
                   const QString& chain) {
    const SentMark m = ParseMark(mark);
    return Fits(m, journalPath, url, chain) ? m.offset : 0;
}

// The next batch of lines from `m.offset`: their rows' values, and the mark after them.
struct Batch {
    QByteArray script;
    int lines = 0;
    SentMark after;
};

// Only lines that a newline ends are taken: the last one may still be being written.
Batch NextBatch(const pg::Connection& c, const QString& journalPath, const SentMark& m) {
    Batch batch;
    batch.after = m;
    // The size is taken once, before reading, so lines appended meanwhile are left for the next
    // batch. A file without a stamp counts as size 0 and yields no lines.
    const std::optional<sys::FileStamp> stamp = sys::StampOf(journalPath);
    const qint64 size = stamp ? stamp->size : 0;
    ForEachLine(journalPath, {m.offset, 0}, [&](const FileLine& line) {
        // A line whose end reaches the size has no newline yet. With a size of 4, a line at 0 of
        // length 3 passes (3 < 4) and the next offset is 4; with a size of 3 the same line waits.
        if (batch.lines >= kBatchLines || batch.script.size() >= kBatchBytes ||
            line.offset + line.length >= size) {
            return false;
        }
        // Moved before the line is judged, so that a line that cannot be sent is passed over and
        // does not hold up those behind it. The last-line fields stay as they were, because Fits
        // needs them to name a journal line.
        batch.after.offset = line.offset + line.length + 1;
        if (!line.entry || !QUtf8StringView(line.bytes).isValidUtf8()) {
            return true;  // no journal line, or none a server can keep as text
        }
        // A line already there from a commit whose confirmation was lost is dropped by its id,
        // without failing the rest of the transaction.
        batch.script += kInsert + RowValues(c, m.chain, line) + ") ON CONFLICT (id) DO NOTHING;\n";
        ++batch.lines;
        batch.after.lastAt = line.offset;
        batch.after.lastLength = line.length;
        batch.after.lastId = line.entry->id;
        return true;
    });
    return batch;
}

}  // namespace

// On an error the script's transaction may still be open on the connection, so both callers close
// the connection when this fails.
QString EnsureSchema(pg::Connection& c) {
    int version = 0;
    if (QString error = SchemaVersion(c, version); !error.isEmpty()) {
        return error;
    }
    // Refused before anything is written: this build cannot know which columns or rules a newer
    // schema has.
    if (version > kSchemaVersion) {
        return QStringLiteral(
                   "it keeps the journal in the schema of a newer de4prog (version %1; this one "
                   "knows %2): update de4prog on this bench")
            .arg(version)
            .arg(kSchemaVersion);
    }
    if (version == kSchemaVersion) {
        return {};
    }
    // The lock makes benches that find an old schema at the same moment take turns, and ends with
    // the transaction. The version was read before the lock was had, which is why each step looks
    // again at what is there.
    QByteArray script = "BEGIN;\nSELECT pg_advisory_xact_lock(6580596);\n";
    // Step n leads from version n to n + 1, so a server without the schema (version 0) starts with
    // kMigrations[0] and one at version 1 has no step left.
    for (int step = version; step < kSchemaVersion; ++step) {
        script += kMigrations[step];
    }
    return c.Run(script + "COMMIT;\n", kSilenceLimit);
}

QString SentMarkPath(const QString& journalPath) {
    return journalPath + QStringLiteral(".sent");
}

qint64 PendingFrom(const QString& journalPath, const QString& url) {
    // Opened for reading alone, so that asking does not create a mark; a missing one means that
    // nothing was confirmed.
    QFile mark(SentMarkPath(journalPath));
    if (!mark.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return ValidOffset(mark.read(4096), journalPath, url, ChainId(journalPath));
}

qint64 PendingCount(const QString& journalPath, const QString& url) {
    qint64 count = 0;
    // Lines that are no journal lines are not counted, though the offset passes over them too.
    ForEachLine(journalPath, {PendingFrom(journalPath, url), 0}, [&](const FileLine& line) {
        count += line.entry ? 1 : 0;
        return true;
    });
    return count;
}

QString SendPending(pg::Connection& c, const QString& journalPath, const QString& url,
                    const std::atomic<bool>* stop,
                    std::optional<std::chrono::steady_clock::time_point> until) {
    const QString chain = ChainId(journalPath);
    if (chain.isEmpty()) {
        return {};  // no journal line yet
    }
    // Held for the whole sending, so that two processes of this bench do not send the same lines
    // or set each other's mark back.
    sys::LockedFile markFile(SentMarkPath(journalPath));
    if (markFile.OpenError() != 0) {
        return QStringLiteral("what it confirmed cannot be kept in %1 (%2)")
            .arg(SentMarkPath(journalPath), sys::ErrorText(markFile.OpenError()));
    }
    if (!markFile.Lock([stop] { return stop != nullptr && stop->load(); })) {
        return QStringLiteral("stopped");
    }
    // Read only once the lock is had: another process may have moved the mark during the wait.
    SentMark mark = ParseMark(markFile.ReadAll());
    if (!Fits(mark, journalPath, url, chain)) {
        // Beginning again costs time but no duplicates, as the server keeps the first row of each
        // id.
        mark = SentMark{url, chain, 0, -1, 0, {}};
    }
    for (;;) {
        const Batch batch = NextBatch(c, journalPath, mark);
        // The offset did not move, so no finished line is left. It is compared instead of
        // batch.lines because a batch of passed-over lines has no rows and still moves on.
        if (batch.after.offset == mark.offset) {
            return {};
        }
        // Tested after the batch is known to hold something: with everything confirmed the result
        // is "" even when the time is up.
        if (until && std::chrono::steady_clock::now() > *until) {
            return QStringLiteral("it is still being sent the lines before");
        }
        if (batch.lines > 0) {
            if (QString error = c.Run("BEGIN;\n" + batch.script + "COMMIT;\n", kSilenceLimit);
                !error.isEmpty()) {
                return error;
            }
        }
        mark = batch.after;
        // Written after the commit and not before. A crash between the two sends the batch once
        // more, while the other order could mark lines as confirmed that the server lacks.
        if (const int error = markFile.Replace(MarkBytes(mark)); error != 0) {
            return QStringLiteral("what it confirmed cannot be kept in %1 (%2)")
                .arg(SentMarkPath(journalPath), sys::ErrorText(error));
        }
    }
}

QString ServerStore::Connect() {
    if (connection_.IsOpen()) {
        return {};
    }
    QString error = connection_.Open(url_, kConnectLimit, nullptr);
    if (error.isEmpty()) {
        error = EnsureSchema(connection_);
    }
    if (!error.isEmpty()) {
        // Without this a server whose schema was refused would stay open, and the next Connect
        // would return success at the IsOpen test.
        connection_.Close();
    }
    return error;
}

namespace {

// The statement of a query, with the filter's parameters after the bound ($1).
struct ServerQuery {
    QByteArray sql;
    std::vector<pg::Value> params;
};

// Values travel as parameters and the text holds just their numbers. With a label and a device
// filter, the bound is $1, the label $2, the device as given $3 and its name $4.
ServerQuery QueryOf(const Filter& filter, qint64 bound) {
    ServerQuery q;
    q.params.push_back(QByteArray::number(bound));
    QByteArrayList where = {"l.seq <= $1"};
    const auto param = [&q](const QString& value) {
        q.params.push_back(value.toUtf8());
        return "$" + QByteArray::number(static_cast<qsizetype>(q.params.size()));
    };
    if (filter.since) {
        where << "l.time >= " + param(TimeText(*filter.since)) + "::timestamptz";
    }
    if (filter.until) {
        where << "l.time <= " + param(TimeText(*filter.until)) + "::timestamptz";
    }
    if (!filter.label.isEmpty()) {
        where << "l.label = " + param(filter.label);
    }
    if (!filter.user.isEmpty()) {
        where << "l.\"user\" = " + param(filter.user);
    }
    if (!filter.bench.isEmpty()) {
        where << "l.host = " + param(filter.bench);
    }
    if (!filter.device.isEmpty()) {
        // Kept in a variable because the same number is used twice below; a second call would add
        // the value again.
        const QByteArray given = param(filter.device);
        const QByteArray named = param(filter.deviceName);
        where << "(l.device = " + given + " OR l.device = " + named + " OR l.serial = " + given +
                     ")";
    }
    if (!filter.idPrefix.isEmpty()) {
        QString pattern = filter.idPrefix.toLower();
        // The backslash must come first. "a_b" becomes "a\_b"; escaped last, it would turn that
        // into "a\\_b", where the underscore matches any character again.
        for (const char* special : {"\\", "%", "_"}) {
            pattern.replace(QLatin1String(special), QLatin1String("\\") + QLatin1String(special));
        }
        where << "lower(l.id) LIKE " + param(pattern + QLatin1Char('%'));
    }
    // The filter narrows l alone, so the held image (h) may come from a line that the filter
    // leaves out. h is the station's latest known image before the line, and f is NULL when the
    // station has no earlier line. Both look no further than the bound, so rows arriving later do
    // not change an answer for the same bound.
    q.sql =
        "SELECT l.line, h.image, f.seq IS NULL FROM de4journal.lines l\n"
        "LEFT JOIN LATERAL (SELECT p.image FROM de4journal.lines p WHERE p.station = l.station\n"
        "  AND p.known_held AND (p.time, p.seq) < (l.time, l.seq) AND p.seq <= $1\n"
        "  ORDER BY p.time DESC, p.seq DESC LIMIT 1) h ON true\n"
        "LEFT JOIN LATERAL (SELECT p.seq FROM de4journal.lines p WHERE p.station = l.station\n"
        "  AND (p.time, p.seq) < (l.time, l.seq) AND p.seq <= $1 LIMIT 1) f ON true\n"
        "WHERE " +
        where.join(" AND ") + "\nORDER BY l.time, l.seq";
    return q;
}

}  // namespace

QueryResult ServerStore::Query(const Filter& filter, const RowSink& take, qint64 bound) {
    QueryResult result;
    result.error = Connect();
    // A negative bound asks for the newest state. The one found is returned in the result, so that
    // a caller can ask again about the same rows.
    if (result.error.isEmpty() && bound < 0) {
        result.error = connection_.Exec(
            "SELECT coalesce(max(seq), 0) FROM de4journal.lines", {},
            [&](const pg::Row& row) { bound = row.Text(0).toLongLong(); }, kSilenceLimit);
    }
    if (!result.error.isEmpty()) {
        return result;
    }
    result.bound = bound;
    // The numbers of a bigserial start at 1, so 0 can only be the coalesce of an empty table.
    result.anyLine = bound > 0;
    const ServerQuery q = QueryOf(filter, bound);
    result.error = connection_.Exec(
        q.sql, q.params,
        [&](const pg::Row& row) {
            std::optional<Entry> entry = ParseLine(row.Bytes(0), false);
            if (!entry) {
                return;  // only journal lines are sent
            }
            Row line{std::move(*entry), std::nullopt, row.Bytes(2) == "t"};
            if (!row.IsNull(1)) {
                line.previous = ImageFromHex(row.Text(1));
            }
            take(line);
        },
        kSilenceLimit);
    return result;
}

namespace {

// Goes over this bench's rows on the server in their order, a page at a time.
class BenchRows {
  public:
    BenchRows(pg::Connection& c, QString chain) : c_(c), chain_(std::move(chain)) {}

    // The next row's id and line; false after the last (or on an error, in Error()).
    bool Next(QString& id, QByteArray& line) {
        if (at_ >= page_.size() && !Fetch()) {
            return false;
        }
        id = page_[at_].first;
        line = page_[at_].second;
        ++at_;
        return true;
    }
    const QString& Error() const { return error_; }

  private:
    // Continues after the last seq seen rather than by OFFSET, so each page starts directly at its
    // place in the index on (chain, seq). A page is read whole before rows are handed out, which
    // leaves the connection free between calls. An empty page is the end.
    bool Fetch() {
        page_.clear();
        at_ = 0;
        error_ = c_.Exec(
            "SELECT seq, id, line FROM de4journal.lines WHERE chain = $1 AND seq > $2 "
            "ORDER BY seq LIMIT 1000",
            {chain_.toUtf8(), QByteArray::number(lastSeq_)},
            [&](const pg::Row& row) {
                lastSeq_ = row.Text(0).toLongLong();
                page_.emplace_back(row.Text(1), row.Bytes(2));
            },
            kSilenceLimit);
        return error_.isEmpty() && !page_.empty();
    }

    pg::Connection& c_;
    QString chain_;
    std::vector<std::pair<QString, QByteArray>> page_;
    std::size_t at_ = 0;
    qint64 lastSeq_ = 0;
    QString error_;
};

// Each bench's chain on the server, in the order the lines arrived.
QString CheckChains(pg::Connection& c, ServerCheck& check) {
    QString chain;
    QString host;
    ChainCheck current;
    qint64 place = 0;
    // Runs when the next chain begins and once more after the last row, since no row follows to
    // close the final chain. Before the first row it finds a fresh check with no break.
    const auto close = [&] {
        if (current.Broken()) {
            check.breaks.push_back({chain, host, *current.Broken()});
        }
    };
    const QString error = c.Exec(
        "SELECT chain, host, line FROM de4journal.lines ORDER BY chain, seq", {},
        [&](const pg::Row& row) {
            ++check.lines;
            if (row.Text(0) != chain) {
                close();
                chain = row.Text(0);
                current = ChainCheck();
                place = 0;
            }
            const QByteArray line = row.Bytes(2);
            // After a break the chain's rows are still counted in check.lines but no longer
            // judged, so host and place stay those of the line that broke it.
            if (const std::optional<Entry> entry = ParseLine(line, false);
                entry && !current.Broken()) {
                host = row.Text(1);
                current.Take(++place, line, *entry);
            }
        },
        kSilenceLimit);
    close();
    return error;
}

// This bench's journal lines against its rows on the server: the same lines in the same
// order, up to what the server confirmed, and nothing more there.
QString CompareBench(pg::Connection& c, const QString& journalPath, const QString& url,
                     ServerCheck& check) {
    BenchRows rows(c, ChainId(journalPath));
    const qint64 confirmed = PendingFrom(journalPath, url);
    const auto differs = [&check](qint64 line, const char* why) {
        check.differingLine = line;
        check.difference = QString::fromUtf8(why);
        return false;
    };
    qint64 last = 0;
    bool more = true;
    ForEachLine(journalPath, {}, [&](const FileLine& line) {
        // The same test as in NextBatch: a line not sent has no row, and comparing it would shift
        // all that follow by one.
        if (!line.entry || !QUtf8StringView(line.bytes).isValidUtf8()) {
            return true;
        }
        last = line.number;
        QString id;
        QByteArray bytes;
        if (!rows.Next(id, bytes)) {
            more = false;
            // A missing row matters only before the confirmed offset; lines from there on are just
            // waiting to be sent. Rows that are there are compared even past that offset, as a
            // commit may have outrun its mark.
            return line.offset >= confirmed ||
                   differs(line.number, "the server confirmed it, and does not hold it");
        }
        if (id != line.entry->id) {
            return differs(line.number, "the server holds another line in its place");
        }
        return bytes == line.bytes || differs(line.number, "the server holds it otherwise");
    });
    QString id;
    QByteArray bytes;
    // Each line of the file had its row, so one more row is a line the file no longer has. An
    // earlier difference or an end of the rows already settles this.
    if (!check.differingLine && more && rows.Next(id, bytes)) {
        differs(last, "the server holds lines of this bench after it, which the file lost");
    }
    return rows.Error();
}

}  // namespace

ServerCheck CheckServer(ServerStore& server, const QString& journalPath) {
    ServerCheck check;
    check.error = server.Connect();
    if (check.error.isEmpty()) {
        check.error = CheckChains(server.Connection(), check);
    }
    if (check.error.isEmpty()) {
        // Name() is the server's url, and must be the same text SendPending was given, or the mark
        // does not fit and no line counts as confirmed.
        check.error = CompareBench(server.Connection(), journalPath, server.Name(), check);
    }
    return check;
}

}  // namespace de4::journal
