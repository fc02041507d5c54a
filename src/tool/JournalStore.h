// The journal a de4tool command reads: the file DE4_JOURNAL names (or the default one), or
// the depot's journal server its postgresql:// URL names, sent this bench's lines first.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "journal/JournalQuery.h"

namespace de4::tool {

// Why the journal server `location` names cannot be read (a URL with a password, which is
// never repeated; a build without a server's support); "" for a file, or a server that can.
QString RefusedServer(const QString& location);

// DE4_JOURNAL, unless it names a server that cannot be read: that is said on standard
// error, and this bench's file is read instead.
QString ReadLocation(const QString& command);

// What a server that cannot be read costs a command.
enum class ServerDown : std::uint8_t {
    ReadTheFile,  // a warning, and this bench's own file is read (journal, card)
    Refuse,       // the command stops: an answer of one bench's lines would mislead it
                  // (restore, which would program what another bench replaced)
};

struct OpenedStore {
    std::unique_ptr<journal::Store> store;  // nothing when the journal cannot be read
    QString name;                           // the file's path or the server's URL
    QString error;                          // why it cannot, without the command's name
};

// The store of the journal at `location` (ReadLocation), ready for a query. A server is
// first sent what this bench has not sent yet, for two seconds at most; what is left over,
// and a server that cannot be reached, are said on standard error - or, with
// ServerDown::Refuse, are the error and no store.
OpenedStore OpenStore(const QString& command, const QString& location, ServerDown whenDown);

}  // namespace de4::tool
