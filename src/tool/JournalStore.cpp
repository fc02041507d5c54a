/*
 * Decides where a command reads the journal from and opens it there, as a file or through a
 * server. ReadLocation settles the location and OpenStore opens it; the server's path is compiled
 * only with DE4_JOURNAL_SERVER. A failure ends either as a warning with a store still returned, or
 * as an OpenedStore with a null store and an error, so callers must check the store before using
 * it.
 */
#include "tool/JournalStore.h"

#include <QTextStream>
#include <chrono>

#include "journal/Journal.h"
#if DE4_JOURNAL_SERVER
#include "journal/ServerJournal.h"
#endif

namespace de4::tool {
namespace {

// Adds the full stop and the newline, so the texts passed in carry neither.
void Warn(const QString& command, const QString& text) {
    QTextStream(stderr) << command << ": " << text << ".\n";
}

OpenedStore FileStore(const QString& path) {
    return {std::make_unique<journal::FileStore>(path), path, {}};
}

#if DE4_JOURNAL_SERVER
// How long a command sends this bench's lines first, at most.
constexpr std::chrono::seconds kSendFirst{2};

OpenedStore ServerStore(const QString& command, const QString& url, ServerDown whenDown) {
    const QString path = journal::JournalPath();
    auto server = std::make_unique<journal::ServerStore>(url);
    if (const QString error = server->Connect(); !error.isEmpty()) {
        if (whenDown == ServerDown::Refuse) {
            return {nullptr, url,
                    QStringLiteral("the journal server cannot be reached (%1)").arg(error)};
        }
        Warn(command, QStringLiteral("the journal server %1 cannot be reached (%2): this is the "
                                     "journal of this bench alone, %3")
                          .arg(url, error, path));
        return FileStore(path);
    }
    // The deadline is on the steady clock, so a change of the system's time can't stretch or cut
    // the two seconds.
    if (const QString error = journal::SendPending(server->Connection(), path, url, nullptr,
                                                   std::chrono::steady_clock::now() + kSendFirst);
        !error.isEmpty()) {
        // Counted after the attempt, so lines that did get across aren't included. %4 stays open
        // and is filled below to suit the error or the warning.
        const QString left = QStringLiteral(
                                 "the journal server %1 did not take this bench's "
                                 "lines (%2): %3 of them are not %4")
                                 .arg(url, error)
                                 .arg(journal::PendingCount(path, url));
        if (whenDown == ServerDown::Refuse) {
            return {nullptr, url, left.arg(QStringLiteral("on it"))};
        }
        Warn(command, left.arg(QStringLiteral("among these")));
        // Connects anew after the failed send, before the store is used for queries. If this fails
        // there is no store even with ReadTheFile: the bench's file isn't a fallback at this
        // point.
        if (const QString again = server->Connect(); !again.isEmpty()) {
            return {nullptr, url, again};
        }
    }
    return {std::move(server), url, {}};
}
#endif

}  // namespace

QString RefusedServer(const QString& location) {
    if (!journal::IsServerLocation(location)) {
        return {};
    }
#if DE4_JOURNAL_SERVER
    return journal::pg::RefusedUrl(location);
#else
    return QStringLiteral("this build of de4tool reads no journal server");
#endif
}

QString ReadLocation(const QString& command) {
    const QString location = journal::JournalLocation();
    const QString refused = RefusedServer(location);
    if (refused.isEmpty()) {
        return location;
    }
    Warn(command, QStringLiteral("%1; this is the journal of this bench alone, %2")
                      .arg(refused, journal::JournalPath()));
    return journal::JournalPath();
}

// Doesn't ask RefusedServer itself, so the location should have passed through ReadLocation: a
// build without a server would take a URL for a file's path.
OpenedStore OpenStore(const QString& command, const QString& location, ServerDown whenDown) {
#if DE4_JOURNAL_SERVER
    if (journal::IsServerLocation(location)) {
        return ServerStore(command, location, whenDown);
    }
#else
    (void)command;  // a build without a server reads the file alone
    (void)whenDown;
#endif
    return FileStore(location);
}

}  // namespace de4::tool
