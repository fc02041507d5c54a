/*
 * Loads libpq at run time and drives its non-blocking calls so that connecting, sending and
 * receiving can each be given up. Open makes the connection and leaves it non-blocking; Exec and
 * Run queue their SQL, push it out through Send and collect the answer through Results. All four
 * wait through WaitFor, which watches a deadline and the stop flag given to Open. A broken or
 * silent connection goes through Failed, which closes it, so that a later Exec or Run answers "not
 * connected"; an error of the SQL alone leaves it open.
 */
#include "journal/PgConnection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <QLibrary>
#include <QStringList>
#include <algorithm>
#include <type_traits>

namespace de4::journal::pg {
namespace {

using Clock = std::chrono::steady_clock;

// How often a wait looks whether it is to stop.
constexpr milliseconds kSlice{50};

// libpq, loaded the first time a journal server is asked for rather than with the
// program: with it come the TLS, Kerberos and LDAP libraries, which a program whose
// journal is a file would load, relocate and keep for nothing at every start.
struct Libpq {
    QString error;  // why it could not be loaded; empty once it is
    decltype(&::PQclear) PQclear = nullptr;
    decltype(&::PQconnectPoll) PQconnectPoll = nullptr;
    decltype(&::PQconnectStartParams) PQconnectStartParams = nullptr;
    decltype(&::PQconninfoFree) PQconninfoFree = nullptr;
    decltype(&::PQconninfoParse) PQconninfoParse = nullptr;
    decltype(&::PQconsumeInput) PQconsumeInput = nullptr;
    decltype(&::PQerrorMessage) PQerrorMessage = nullptr;
    decltype(&::PQescapeLiteral) PQescapeLiteral = nullptr;
    decltype(&::PQfinish) PQfinish = nullptr;
    decltype(&::PQflush) PQflush = nullptr;
    decltype(&::PQfreemem) PQfreemem = nullptr;
    decltype(&::PQgetResult) PQgetResult = nullptr;
    decltype(&::PQgetisnull) PQgetisnull = nullptr;
    decltype(&::PQgetlength) PQgetlength = nullptr;
    decltype(&::PQgetvalue) PQgetvalue = nullptr;
    decltype(&::PQisBusy) PQisBusy = nullptr;
    decltype(&::PQntuples) PQntuples = nullptr;
    decltype(&::PQparameterStatus) PQparameterStatus = nullptr;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage = nullptr;
    decltype(&::PQresultStatus) PQresultStatus = nullptr;
    decltype(&::PQsendQuery) PQsendQuery = nullptr;
    decltype(&::PQsendQueryParams) PQsendQueryParams = nullptr;
    decltype(&::PQsetSingleRowMode) PQsetSingleRowMode = nullptr;
    decltype(&::PQsetnonblocking) PQsetnonblocking = nullptr;
    decltype(&::PQsocket) PQsocket = nullptr;
    decltype(&::PQstatus) PQstatus = nullptr;
};

// The QLibrary going out of scope does not unload the library, so the pointers taken here stay
// valid. When a function is missing the rest are still looked up, but `error` is set and the table
// must not be called through.
Libpq Load() {
    Libpq api;
    QLibrary library(QStringLiteral("pq"), 5);  // libpq.so.5; it stays loaded
    if (!library.load()) {
        api.error = library.errorString();
        return api;
    }
    // The cast takes its type from the field, so nothing but the name string ties a pointer to its
    // function: a name that differs from its field would compile and be called with the wrong
    // signature.
    const auto Take = [&library, &api](auto& function, const char* name) {
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        // The first missing function gives the reason; later ones do not overwrite it.
        if (function == nullptr && api.error.isEmpty()) {
            api.error = library.errorString();
        }
    };
    Take(api.PQclear, "PQclear");
    Take(api.PQconnectPoll, "PQconnectPoll");
    Take(api.PQconnectStartParams, "PQconnectStartParams");
    Take(api.PQconninfoFree, "PQconninfoFree");
    Take(api.PQconninfoParse, "PQconninfoParse");
    Take(api.PQconsumeInput, "PQconsumeInput");
    Take(api.PQerrorMessage, "PQerrorMessage");
    Take(api.PQescapeLiteral, "PQescapeLiteral");
    Take(api.PQfinish, "PQfinish");
    Take(api.PQflush, "PQflush");
    Take(api.PQfreemem, "PQfreemem");
    Take(api.PQgetResult, "PQgetResult");
    Take(api.PQgetisnull, "PQgetisnull");
    Take(api.PQgetlength, "PQgetlength");
    Take(api.PQgetvalue, "PQgetvalue");
    Take(api.PQisBusy, "PQisBusy");
    Take(api.PQntuples, "PQntuples");
    Take(api.PQparameterStatus, "PQparameterStatus");
    Take(api.PQresultErrorMessage, "PQresultErrorMessage");
    Take(api.PQresultStatus, "PQresultStatus");
    Take(api.PQsendQuery, "PQsendQuery");
    Take(api.PQsendQueryParams, "PQsendQueryParams");
    Take(api.PQsetSingleRowMode, "PQsetSingleRowMode");
    Take(api.PQsetnonblocking, "PQsetnonblocking");
    Take(api.PQsocket, "PQsocket");
    Take(api.PQstatus, "PQstatus");
    return api;
}

// The static is initialised once, even when several threads come here together. A failed load is
// remembered too: it is not tried again until the program restarts.
const Libpq& Api() {
    static const Libpq api = Load();
    return api;
}

// libpq's messages on one line, without the "FATAL:" and "ERROR:" it puts before the
// server's.
QString OneLine(const char* text) {
    // simplified() also makes one space of the two that libpq puts after "FATAL:", without which
    // the words removed below would not match. So "FATAL:  no such role.\n" comes out as "no such
    // role".
    QStringList parts;
    for (const QString& part : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (!part.trimmed().isEmpty()) {
            parts << part.simplified();
        }
    }
    QString line = parts.join(QStringLiteral("; "));
    for (const char* word : {"FATAL: ", "ERROR: "}) {
        line.replace(QLatin1String(word), QString());
    }
    // Only the dots at the very end go, since callers put the text inside sentences of their own:
    // "a.\nb.\n" becomes "a.; b".
    while (line.endsWith(QLatin1Char('.'))) {
        line.chop(1);
    }
    return line;
}

// Three significant digits, without trailing zeros: 2000 ms gives "2", 1500 ms "1.5" and 12345 ms
// "12.3".
QString Seconds(milliseconds limit) {
    return QString::number(static_cast<double>(limit.count()) / 1000.0, 'g', 3);
}

}  // namespace

// The loader's error is looked at first because the parsing below already calls through the loaded
// pointers. Open comes through here before its own first libpq call, and so needs no such check
// itself.
QString RefusedUrl(const QString& url) {
    if (!Api().error.isEmpty()) {
        return QStringLiteral("the PostgreSQL client library cannot be loaded (%1)")
            .arg(Api().error);
    }
    // Set by libpq when the URL does not parse, and then ours to free; it stays null when memory
    // ran out, hence the fallback text.
    char* error = nullptr;
    PQconninfoOption* options = Api().PQconninfoParse(url.toUtf8().constData(), &error);
    if (options == nullptr) {
        QString why = error != nullptr ? OneLine(error) : QStringLiteral("it cannot be read");
        Api().PQfreemem(error);
        return QStringLiteral("the journal server's URL is not one PostgreSQL reads (%1)").arg(why);
    }
    // The parser returns every option it knows, ended by one with a null keyword, and leaves `val`
    // null for those the URL does not give. The keyword's presence therefore says nothing; its
    // value does.
    bool password = false;
    for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
        password = password || (std::string_view(o->keyword) == "password" && o->val != nullptr);
    }
    Api().PQconninfoFree(options);
    if (password) {
        return QStringLiteral(
            "the journal server's URL holds a password, which belongs in ~/.pgpass (or the "
            "file PGPASSFILE names) instead");
    }
    return {};
}

// A NULL column and an empty text both give empty Bytes, so this is what tells them apart.
bool Row::IsNull(int column) const {
    return Api().PQgetisnull(result_, row_, column) != 0;
}

// The bytes are copied, so they may be kept after the row's result has been cleared; the Row
// itself may not.
QByteArray Row::Bytes(int column) const {
    return QByteArray(Api().PQgetvalue(result_, row_, column),
                      Api().PQgetlength(result_, row_, column));
}

Connection::~Connection() {
    Close();
}

// May be called repeatedly: the pointer is nulled after PQfinish, which keeps the connection from
// being freed twice and makes IsOpen false.
void Connection::Close() {
    if (conn_ != nullptr) {
        Api().PQfinish(conn_);
        conn_ = nullptr;
    }
}

// `why` must be a finished QString, as the OneLine calls make it: libpq's own message text is
// freed with the connection here.
QString Connection::Failed(const QString& why) {
    Close();
    return why;
}

// Sleeps in slices of at most kSlice so that the stop flag is seen within about 50 ms: with 120 ms
// left it polls for 50, 50 and then about 20. The flag is looked at before the deadline, so a stop
// wins when both apply.
Connection::Wait Connection::WaitFor(bool write, Clock::time_point until) const {
    // The socket is asked for at every call because libpq may change it while connecting. A wait
    // to write also wakes on input: a server that is itself blocked on sending takes nothing more
    // until its data is read.
    pollfd fd{Api().PQsocket(conn_), static_cast<short>(write ? POLLOUT | POLLIN : POLLIN), 0};
    for (;;) {
        if (stop_ != nullptr && stop_->load()) {
            return Wait::Stopped;
        }
        const auto left = std::chrono::duration_cast<milliseconds>(until - Clock::now());
        if (left.count() <= 0) {
            return Wait::Silent;
        }
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min(left, kSlice).count()));
        if (ready != 0) {
            return Wait::Ready;  // ready, or an error that the next libpq call reports
        }
    }
}

// `stop` is kept for the later Exec and Run calls too, so the flag must outlive the use of the
// connection. An earlier connection is closed first, even when the new URL is then refused.
QString Connection::Open(const QString& url, milliseconds limit, const std::atomic<bool>* stop) {
    Close();
    stop_ = stop;
    if (const QString refused = RefusedUrl(url); !refused.isEmpty()) {
        return refused;
    }
    const QByteArray dbname = url.toUtf8();
    // The URL travels as "dbname", which the final argument 1 tells libpq to expand. Entries after
    // it override the same settings in the URL, so its client_encoding cannot undo the UTF-8 that
    // Row::Text relies on. The keepalives find a dead peer after about 30 + 3 * 10 = 60 s of
    // idleness.
    const char* const keys[] = {
        "dbname",          "application_name",    "client_encoding",  "keepalives",
        "keepalives_idle", "keepalives_interval", "keepalives_count", nullptr};
    const char* const values[] = {
        dbname.constData(), "de4prog", "UTF8", "1", "30", "10", "3", nullptr};
    conn_ = Api().PQconnectStartParams(keys, values, 1);
    if (conn_ == nullptr || Api().PQstatus(conn_) == CONNECTION_BAD) {
        return Failed(conn_ != nullptr ? OneLine(Api().PQerrorMessage(conn_))
                                       : QStringLiteral("no memory"));
    }
    const Clock::time_point until = Clock::now() + limit;
    // libpq wants the first wait to be for writing, before PQconnectPoll has been called at all.
    // The deadline covers all the steps together and is not renewed by progress, unlike those of
    // Send and Results.
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING; state != PGRES_POLLING_OK;) {
        if (state == PGRES_POLLING_FAILED) {
            return Failed(OneLine(Api().PQerrorMessage(conn_)));
        }
        switch (WaitFor(state == PGRES_POLLING_WRITING, until)) {
            case Wait::Ready:
                break;
            case Wait::Silent:
                return Failed(QStringLiteral("no answer within %1 s").arg(Seconds(limit)));
            case Wait::Stopped:
                return Failed(QStringLiteral("stopped"));
        }
        state = Api().PQconnectPoll(conn_);
    }
    // From here on PQsendQuery and its like may leave data unsent instead of blocking, which is
    // why each is followed by Send.
    if (Api().PQsetnonblocking(conn_, 1) != 0) {
        return Failed(OneLine(Api().PQerrorMessage(conn_)));
    }
    // The server reports this itself while connecting, so no query is needed. A database in
    // another encoding could not store every text sent to it.
    const char* encoding = Api().PQparameterStatus(conn_, "server_encoding");
    if (encoding == nullptr || std::string_view(encoding) != "UTF8") {
        return Failed(QStringLiteral("its database is not in UTF-8 but in %1 (createdb -E UTF8)")
                          .arg(QString::fromLatin1(encoding != nullptr ? encoding : "?")));
    }
    return {};
}

// PQflush gives 0 when all is sent, 1 when some is left and -1 on failure. The limit is renewed
// whenever the socket becomes ready, so a long script may take longer than `silence` in total as
// long as it keeps moving.
QString Connection::Send(milliseconds silence) {
    Clock::time_point until = Clock::now() + silence;
    for (;;) {
        const int flushed = Api().PQflush(conn_);
        if (flushed == 0) {
            return {};
        }
        if (flushed < 0) {
            return Failed(OneLine(Api().PQerrorMessage(conn_)));
        }
        switch (WaitFor(true, until)) {
            case Wait::Ready:
                if (Api().PQconsumeInput(conn_) == 0) {
                    return Failed(OneLine(Api().PQerrorMessage(conn_)));
                }
                until = Clock::now() + silence;
                break;
            case Wait::Silent:
                return Failed(QStringLiteral("no answer within %1 s").arg(Seconds(silence)));
            case Wait::Stopped:
                return Failed(QStringLiteral("stopped"));
        }
    }
}

// Reads on until PQgetResult gives null, even after an error, because libpq takes no new statement
// before that.
QString Connection::Results(const std::function<void(const Row&)>& take, milliseconds silence) {
    QString error;
    for (;;) {
        Clock::time_point until = Clock::now() + silence;
        while (Api().PQisBusy(conn_) != 0) {
            switch (WaitFor(false, until)) {
                case Wait::Ready:
                    if (Api().PQconsumeInput(conn_) == 0) {
                        return Failed(OneLine(Api().PQerrorMessage(conn_)));
                    }
                    until = Clock::now() + silence;
                    break;
                case Wait::Silent:
                    return Failed(QStringLiteral("no answer within %1 s").arg(Seconds(silence)));
                case Wait::Stopped:
                    return Failed(QStringLiteral("stopped"));
            }
        }
        PGresult* result = Api().PQgetResult(conn_);
        if (result == nullptr) {
            break;
        }
        const ExecStatusType status = Api().PQresultStatus(result);
        // In single-row mode each row is a result of its own, followed by an empty
        // PGRES_TUPLES_OK; without it one result holds all the rows. The loop serves both, and an
        // empty `take` drops the rows.
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            for (int row = 0; take && row < Api().PQntuples(result); ++row) {
                take(Row(result, row));
            }
        } else if (status != PGRES_COMMAND_OK && error.isEmpty()) {
            error = OneLine(Api().PQresultErrorMessage(result));
        }
        Api().PQclear(result);
    }
    // The statement's error is preferred to the connection's, as it tells why the server hung up.
    if (Api().PQstatus(conn_) == CONNECTION_BAD) {
        return Failed(error.isEmpty() ? OneLine(Api().PQerrorMessage(conn_)) : error);
    }
    return error;
}

QString Connection::Exec(const QByteArray& sql, const std::vector<Value>& params,
                         const std::function<void(const Row&)>& take, milliseconds silence) {
    if (conn_ == nullptr) {
        return QStringLiteral("not connected");
    }
    // Holds pointers into `params`, with null standing for NULL. Values go as text ended by a zero
    // byte, and the server infers their types.
    std::vector<const char*> values;
    for (const Value& v : params) {
        values.push_back(v ? v->constData() : nullptr);
    }
    if (Api().PQsendQueryParams(conn_, sql.constData(), static_cast<int>(values.size()), nullptr,
                                values.data(), nullptr, nullptr, 0) == 0) {
        return Failed(OneLine(Api().PQerrorMessage(conn_)));
    }
    // Has to come right after the sending and before any result is fetched. Were it refused, the
    // rows would arrive together, which Results handles as well.
    Api().PQsetSingleRowMode(conn_);
    if (QString error = Send(silence); !error.isEmpty()) {
        return error;
    }
    return Results(take, silence);
}

// Unlike Exec's call, PQsendQuery takes several statements at once. The server stops at the first
// that fails: of three with a bad second, the third is not run and the second's error is returned.
QString Connection::Run(const QByteArray& script, milliseconds silence) {
    if (conn_ == nullptr) {
        return QStringLiteral("not connected");
    }
    if (Api().PQsendQuery(conn_, script.constData()) == 0) {
        return Failed(OneLine(Api().PQerrorMessage(conn_)));
    }
    if (QString error = Send(silence); !error.isEmpty()) {
        return error;
    }
    return Results({}, silence);
}

// Needs an open connection, whose encoding and settings decide the quoting. The quotes are part of
// the result, so the caller adds none.
QByteArray Connection::Literal(const Value& value) const {
    if (!value) {
        return QByteArrayLiteral("NULL");
    }
    char* quoted =
        Api().PQescapeLiteral(conn_, value->constData(), static_cast<size_t>(value->size()));
    if (quoted == nullptr) {
        return QByteArrayLiteral("NULL");
    }
    QByteArray literal(quoted);
    Api().PQfreemem(quoted);
    return literal;
}

}  // namespace de4::journal::pg
