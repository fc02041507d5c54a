// A depot's journal on a PostgreSQL server: every line a bench appends to its file goes
// to the server as one row of de4journal.lines, with the line's fields as columns and the
// line itself.
//
// Nothing is lost when the server is not there: the line is in the bench's file first,
// and what the server has confirmed is kept beside it (<journal>.sent: how far into the
// file, and the id of the last line confirmed). Lines after that are sent in their order,
// again and again until confirmed; a line's id is unique on the server, so a line sent
// twice (its confirmation lost with the connection) is kept once.
//
// The password inside a stored image is for the tool's role alone: the columns with the
// image, its hash, the line and the hash of the line before it are readable only by the
// role that owns the table (the one the benches log in as); every other user of the
// database may read the rest, with the image's password masked (masked_image,
// masked_sha256).
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

#include "journal/JournalChain.h"
#include "journal/JournalQuery.h"
#include "journal/PgConnection.h"

namespace de4::journal {

// The schema this build knows; a server whose schema is newer is refused.
inline constexpr int kSchemaVersion = 1;

// How long a connection may take to be made, and how long a server may stay silent in a
// statement, before it is given up.
inline constexpr std::chrono::milliseconds kConnectLimit{5000};
inline constexpr std::chrono::milliseconds kSilenceLimit{10000};

// Creates the schema on a server that has none, and migrates an older one; "" when the
// server's schema is this build's, else why it cannot be used.
QString EnsureSchema(pg::Connection& connection);

// What the server has confirmed of the journal file, as kept beside it.
QString SentMarkPath(const QString& journalPath);

// Where the lines the server `url` has not confirmed begin in the journal file: 0 when it
// has confirmed none, or when what is kept of it does not fit the file.
qint64 PendingFrom(const QString& journalPath, const QString& url);

// The journal lines from there on.
qint64 PendingCount(const QString& journalPath, const QString& url);

// Sends the lines the server has not confirmed, in their order, in batches of one
// transaction each, and keeps what it confirmed; "" when every line is confirmed, else
// why not. `stop` ends any wait at once; no batch begins after `until`, when given.
QString SendPending(pg::Connection& connection, const QString& journalPath, const QString& url,
                    const std::atomic<bool>* stop,
                    std::optional<std::chrono::steady_clock::time_point> until = std::nullopt);

// The server's lines through the query every store answers (JournalQuery.h), oldest first
// (by time, and then in the order they arrived).
class ServerStore final : public Store {
  public:
    explicit ServerStore(QString url) : url_(std::move(url)) {}
    QString Name() const override { return url_; }
    QueryResult Query(const Filter& filter, const RowSink& take, qint64 bound = -1) override;

    // Connects when not connected; "" on success.
    QString Connect();
    pg::Connection& Connection() { return connection_; }

  private:
    QString url_;
    pg::Connection connection_;
};

// A break of the chain on the server: of the bench whose file's first line has the id
// `chain`, at its `place`-th line on the server.
struct ServerBreak {
    QString chain;
    QString host;  // the machine's name of the line that breaks it
    ChainBreak broken;
};

struct ServerCheck {
    QString error;  // the server could not be read
    qint64 lines = 0;
    std::vector<ServerBreak> breaks;  // the first break of each bench's chain
    // This bench's lines: the first of the file's that the server holds otherwise, or
    // does not hold though it confirmed it (its number in the file), and why.
    std::optional<qint64> differingLine;
    QString difference;
};

// Checks the chain of every bench's lines on the server, and this bench's lines there
// against its file.
ServerCheck CheckServer(ServerStore& server, const QString& journalPath);

}  // namespace de4::journal
