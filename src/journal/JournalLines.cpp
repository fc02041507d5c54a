#include "journal/JournalLines.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <string_view>

#include "journal/SystemFiles.h"

namespace de4::journal {
namespace {

// The line's id when it has none of its own: named after its bytes.
QString DerivedId(const QByteArray& line) {
    return QLatin1Char('L') +
           QString::fromLatin1(
               QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(16));
}

// Cuts the journal's bytes, in whatever pieces they come, into numbered lines and hands
// each on.
class LineCutter {
  public:
    LineCutter(LinePlace from, const std::function<bool(const FileLine&)>& take)
        : take_(take), offset_(from.offset), number_(from.number) {}

    // False once `take` wants no more.
    bool Take(std::string_view piece) {
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            const std::string_view part = piece.substr(0, end);
            length_ += static_cast<qint64>(part.size());
            if (length_ > kMaxLineBytes) {
                tooLong_ = true;
                line_.clear();
            } else {
                line_.append(part.data(), static_cast<qsizetype>(part.size()));
            }
            if (end == std::string_view::npos) {
                return true;
            }
            if (!EndLine()) {
                return false;
            }
            piece.remove_prefix(end + 1);
        }
        return true;
    }

    // Where the line after the last newline begins.
    LinePlace Next() const { return {offset_, number_}; }

    // The last line, when the journal does not end in a newline.
    void Finish() {
        if (length_ > 0) {
            EndLine();
        }
    }

  private:
    bool EndLine() {
        FileLine line;
        line.number = number_;
        line.offset = offset_;
        line.length = length_;
        bool go = true;
        if (tooLong_ || !line_.trimmed().isEmpty()) {
            line.bytes = std::move(line_);
            if (!tooLong_) {
                line.entry = ParseLine(line.bytes, offset_ == 0);
            }
            go = take_(line);
        }
        offset_ += length_ + 1;
        ++number_;
        line_.clear();
        length_ = 0;
        tooLong_ = false;
        return go;
    }

    const std::function<bool(const FileLine&)>& take_;
    QByteArray line_;
    qint64 length_ = 0;
    bool tooLong_ = false;
    qint64 offset_;
    qint64 number_;
};

}  // namespace

std::optional<Entry> ParseLine(const QByteArray& bytes, bool first) {
    QByteArray line = bytes;
    if (first && line.startsWith("\xEF\xBB\xBF")) {
        line.remove(0, 3);  // the byte-order mark an editor put before the first line
    }
    line = line.trimmed();
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        return std::nullopt;
    }
    std::optional<Entry> entry = EntryFromJson(doc.object());
    if (entry && entry->id.isEmpty()) {
        entry->id = DerivedId(line);
    }
    return entry;
}

QString LineSha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

int ForEachLine(const QString& path, LinePlace from,
                const std::function<bool(const FileLine&)>& take, LinePlace* end) {
    LineCutter cutter(from, take);
    bool more = true;
    const int error = sys::ReadPieces(path, from.offset, [&](std::string_view piece) {
        more = cutter.Take(piece);
        return more;
    });
    if (end != nullptr) {
        *end = cutter.Next();
    }
    if (error == 0 && more) {
        cutter.Finish();
    }
    return error;
}

}  // namespace de4::journal
