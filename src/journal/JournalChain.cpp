#include "journal/JournalChain.h"

#include <cerrno>

#include "journal/JournalLines.h"
#include "journal/SystemFiles.h"

namespace de4::journal {

QString ChainBreakKind(ChainBreak::Kind kind) {
    switch (kind) {
        case ChainBreak::Kind::WrongLink:
            return QStringLiteral("wrong-link");
        case ChainBreak::Kind::LinkToNothing:
            return QStringLiteral("link-to-nothing");
        case ChainBreak::Kind::NoLink:
            return QStringLiteral("no-link");
    }
    return {};
}

QString ChainBreakText(const ChainBreak& broken, const std::function<QString(qint64)>& name) {
    const QString line = name(broken.place);
    switch (broken.kind) {
        case ChainBreak::Kind::WrongLink:
            return QStringLiteral(
                       "%1 does not name %2 before it: %2 was changed, or lines between them "
                       "were removed")
                .arg(line, name(broken.before));
        case ChainBreak::Kind::LinkToNothing:
            return QStringLiteral(
                       "%1 names a line before it that is not there: lines before "
                       "it were removed")
                .arg(line);
        case ChainBreak::Kind::NoLink:
            return QStringLiteral(
                       "%1 names no line before it, though the lines before it are chained: it "
                       "was put in later, or written by a program that does not chain its lines")
                .arg(line);
    }
    return {};
}

bool ChainCheck::Take(qint64 place, const QByteArray& bytes, const Entry& entry) {
    if (broken_) {
        return false;
    }
    ++lines_;
    std::optional<ChainBreak::Kind> kind;
    if (!entry.prev.isEmpty()) {
        if (lastPlace_ == 0) {
            kind = ChainBreak::Kind::LinkToNothing;
        } else if (entry.prev.compare(lastSha256_, Qt::CaseInsensitive) != 0) {
            kind = ChainBreak::Kind::WrongLink;
        }
        chained_ = true;
    } else if (chained_) {
        kind = ChainBreak::Kind::NoLink;
    }
    if (kind) {
        broken_ = ChainBreak{*kind, place, lastPlace_, entry.id};
        return false;
    }
    lastSha256_ = LineSha256(bytes);
    lastPlace_ = place;
    return true;
}

FileChain CheckFileChain(const QString& path) {
    FileChain result;
    ChainCheck check;
    const int error = ForEachLine(path, {}, [&](const FileLine& line) {
        return !line.entry || check.Take(line.number, line.bytes, *line.entry);
    });
    if (error != 0 && error != ENOENT) {
        result.error = sys::ErrorText(error);
    }
    result.lines = check.Lines();
    result.broken = check.Broken();
    return result;
}

}  // namespace de4::journal
