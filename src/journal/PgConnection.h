// A connection to a PostgreSQL server through libpq in which no wait is without end: the
// connection is given up when it is not made within its limit, and a statement when the
// server sends nothing for a while (a server that hangs, a network cut with the connection
// open), or when the caller asks to stop. Texts go as UTF-8; the password comes from
// ~/.pgpass or the file PGPASSFILE names, as libpq finds it, never from the URL.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace de4::journal::pg {

using std::chrono::milliseconds;

// Why a URL may not be used; empty when it may. A URL that holds a password is refused:
// the password belongs in ~/.pgpass. The first call loads libpq (libpq.so.5), which the
// program does not load at its start; where it cannot be loaded, every URL is refused
// with the loader's reason.
QString RefusedUrl(const QString& url);

// One row as a statement hands it on.
class Row {
  public:
    explicit Row(const pg_result* result, int row) : result_(result), row_(row) {}
    bool IsNull(int column) const;
    QByteArray Bytes(int column) const;
    QString Text(int column) const { return QString::fromUtf8(Bytes(column)); }

  private:
    const pg_result* result_;
    int row_;
};

using Value = std::optional<QByteArray>;  // nothing for NULL

class Connection {
  public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects within `limit`; "" on success, else why not, on one line. `stop`, when it
    // turns true, ends any wait of this connection at once.
    QString Open(const QString& url, milliseconds limit, const std::atomic<bool>* stop);
    bool IsOpen() const { return conn_ != nullptr; }
    void Close();

    // Runs one statement with its parameters as text, handing each row to `take` as it
    // comes (one at a time, so that memory stays small). "" on success, else the error;
    // the connection is closed when the server fell silent for `silence`.
    QString Exec(const QByteArray& sql, const std::vector<Value>& params,
                 const std::function<void(const Row&)>& take, milliseconds silence);
    // Runs a script of statements without parameters (a batch in one transaction) in one
    // round trip.
    QString Run(const QByteArray& script, milliseconds silence);

    // The text as a literal of this server's ('it''s'), or NULL.
    QByteArray Literal(const Value& value) const;

  private:
    enum class Wait : std::uint8_t { Ready, Silent, Stopped };
    Wait WaitFor(bool write, std::chrono::steady_clock::time_point until) const;
    QString Send(milliseconds silence);
    QString Results(const std::function<void(const Row&)>& take, milliseconds silence);
    QString Failed(const QString& why);

    pg_conn* conn_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace de4::journal::pg
