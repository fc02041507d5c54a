// The chain of the journal: every line a bench appends names the journal line before it
// by that line's SHA-256 (Entry::prev), so that a line removed, put in or changed later
// shows at the line after it. Lines that are no journal lines (cut short by a full disk)
// are no links of the chain; lines written before lines were chained begin it unlinked.
// The same check runs over the file and over each bench's lines on a journal server.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "journal/Journal.h"

namespace de4::journal {

// Where the chain breaks: at a line whose link does not hold.
struct ChainBreak {
    enum class Kind : std::uint8_t {
        WrongLink,      // it names another line than the one before it
        LinkToNothing,  // it names a line before it, and there is none
        NoLink,         // it names none, though the lines before it are chained
    };
    Kind kind = Kind::WrongLink;
    qint64 place = 0;   // the line's number in the file (its place among the bench's lines)
    qint64 before = 0;  // the journal line before it; 0 when there is none
    QString id;         // the line's id
};

// "WrongLink": "wrong-link", ...
QString ChainBreakKind(ChainBreak::Kind kind);

// What a break means, of lines named by `name` ("line 7", "the 7th line of bench x").
QString ChainBreakText(const ChainBreak& broken, const std::function<QString(qint64)>& name);

// Checks the lines of one bench, taken in their order.
class ChainCheck {
  public:
    // A journal line at `place` with its bytes; false once the chain is broken.
    bool Take(qint64 place, const QByteArray& bytes, const Entry& entry);
    const std::optional<ChainBreak>& Broken() const { return broken_; }
    qint64 Lines() const { return lines_; }

  private:
    std::optional<ChainBreak> broken_;
    QString lastSha256_;  // of the last journal line taken
    qint64 lastPlace_ = 0;
    bool chained_ = false;  // a line named the one before it
    qint64 lines_ = 0;
};

struct FileChain {
    QString error;  // the journal could not be read
    qint64 lines = 0;
    std::optional<ChainBreak> broken;  // the first break
};

// The chain of the journal file.
FileChain CheckFileChain(const QString& path);

}  // namespace de4::journal
