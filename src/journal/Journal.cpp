#include "journal/Journal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUuid>
#include <cerrno>
#include <string_view>

#include "ProgramVersion.h"
#include "journal/SystemFiles.h"
#include "platform/SerialPortList.h"

namespace de4::journal {
namespace {

QByteArray RawBytes(const TParamImage& image) {
    return QByteArray(reinterpret_cast<const char*>(image.bytes.data()),
                      static_cast<qsizetype>(image.bytes.size()));
}

// A label as a part of a file name: letters, digits, "-", "_" and "." stay (the time
// comes first, so no name is hidden or leads out of the folder).
QString FileNamePart(const QString& label) {
    QString part;
    for (const QChar c : label) {
        // Letters of every script stay, not just Latin ones; "A/B 3" becomes "A_B_3".
        part += c.isLetterOrNumber() || c == '-' || c == '_' || c == '.' ? c : QChar('_');
    }
    return part.isEmpty() ? QStringLiteral("station") : part.left(64);
}

// Leaves an empty value out of the object altogether; EntryFromJson reads the absent key back as
// an empty string.
void Put(QJsonObject& object, const char* key, const QString& value) {
    if (!value.isEmpty()) {
        object.insert(QLatin1String(key), value);
    }
}

// What is said of the journal and of the backups folder when others may use them.
struct PrivacyWords {
    const char* what;      // "the journal %1"
    const char* holds;     // what in it holds the passwords
    const char* narrowTo;  // the mode it is narrowed to
};
constexpr PrivacyWords kJournalWords{"the journal %1", "its lines", "0600"};
constexpr PrivacyWords kBackupsWords{"the backups folder %1", "its files", "0700"};

// The warning for a file or folder that others may use; "" when it is private.
QString OpenToOthers(const PrivacyWords& words, const QString& path, const sys::Privacy& privacy) {
    if (privacy.wideMode == 0) {
        return {};
    }
    const QString what = QString::fromLatin1(words.what).arg(QDir::toNativeSeparators(path));
    const QString mode = QString::number(privacy.wideMode, 8).rightJustified(4, QChar('0'));
    const QString holds = QString::fromLatin1(words.holds);
    if (privacy.narrowed) {
        return QStringLiteral(
                   "%1 was open to other users (mode %2), though %3 hold the stations' "
                   "passwords; it is now %4")
            .arg(what, mode, holds, QString::fromLatin1(words.narrowTo));
    }
    return QStringLiteral(
               "%1 is open to other users (mode %2) and is not yours to change, "
               "though %3 hold the stations' passwords")
        .arg(what, mode, holds);
}

QString CannotBeWritten(const QString& path, const QString& why) {
    return QStringLiteral(
               "the journal %1 cannot be written (%2); the exchange goes on without a "
               "record")
        .arg(QDir::toNativeSeparators(path), why);
}

// The line's id when it has none of its own: named after its bytes.
QString DerivedId(const QByteArray& line) {
    return QLatin1Char('L') +
           QString::fromLatin1(
               QCryptographicHash::hash(line, QCryptographicHash::Sha256).toHex().left(16));
}

// Cuts the journal's bytes, in whatever pieces they come, into lines numbered from 1, and
// takes each into the result: its entry, or its number among the unreadable ones.
class LineReader {
  public:
    explicit LineReader(ReadResult& result) : result_(result) {}

    void Take(std::string_view piece) {
        while (!piece.empty()) {
            const std::size_t end = piece.find('\n');
            const std::string_view part = piece.substr(0, end);
            if (line_.size() + static_cast<qsizetype>(part.size()) > kMaxLineBytes) {
                tooLong_ = true;
                line_.clear();
            } else if (!tooLong_) {
                line_.append(part.data(), static_cast<qsizetype>(part.size()));
            }
            if (end == std::string_view::npos) {
                return;
            }
            EndLine();
            piece.remove_prefix(end + 1);
        }
    }

    // The last line, when the journal does not end in a newline.
    void Finish() {
        if (!line_.isEmpty() || tooLong_) {
            EndLine();
        }
    }

  private:
    void EndLine() {
        ++number_;
        if (number_ == 1 && line_.startsWith("\xEF\xBB\xBF")) {
            line_.remove(0, 3);  // the byte-order mark an editor put before the first line
        }
        const QByteArray line = line_.trimmed();
        if (tooLong_) {
            result_.unreadableLines.push_back(number_);
        } else if (!line.isEmpty()) {
            Add(line);
        }
        line_.clear();
        tooLong_ = false;
    }

    void Add(const QByteArray& line) {
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        std::optional<Entry> entry;
        if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
            entry = EntryFromJson(doc.object());
        }
        if (!entry) {
            result_.unreadableLines.push_back(number_);
            return;
        }
        if (entry->id.isEmpty()) {
            entry->id = DerivedId(line);
        }
        result_.entries.push_back(std::move(*entry));
    }

    ReadResult& result_;
    QByteArray line_;
    bool tooLong_ = false;
    qint64 number_ = 0;
};

}  // namespace

QString JournalPath() {
    // A non-empty DE4_JOURNAL wins over the standard data folder.
    const QString path = qEnvironmentVariable("DE4_JOURNAL");
    if (!path.isEmpty()) {
        return path;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/de4prog/journal.jsonl");
}

QString BackupsFolder(const QString& journalPath) {
    // The folder sits beside the journal: /data/j.jsonl gives /data/backups. A relative journal
    // path is resolved against the current folder at the time of the call.
    return QFileInfo(journalPath).absoluteDir().filePath(QStringLiteral("backups"));
}

QString ExchangeName(Exchange exchange) {
    switch (exchange) {
        case Exchange::Program:
            return QStringLiteral("program");
        case Exchange::Read:
            return QStringLiteral("read");
        case Exchange::Verify:
            return QStringLiteral("verify");
    }
    return {};
}

std::optional<Exchange> ExchangeFromName(const QString& name) {
    // Searching through ExchangeName keeps the spellings in one place. A new kind of exchange must
    // be added both to that switch and to this list, or its journal lines will count as
    // unreadable.
    for (const Exchange e : {Exchange::Program, Exchange::Read, Exchange::Verify}) {
        if (ExchangeName(e) == name) {
            return e;
        }
    }
    return std::nullopt;
}

Context CurrentContext() {
    // Port, device and serial are not filled in here, as they depend on the connection.
    Context context;
    context.program = QCoreApplication::applicationName();
    context.version = QString::fromLatin1(kProgramVersion);  // the build that wrote the line
    context.user = sys::UserName();
    context.host = QSysInfo::machineHostName();
    return context;
}

QString AdapterSerial(const QString& device) {
    const std::optional<SerialPortEntry> port = SerialPortFor(device);
    // An unknown port and a port without a serial number both give an empty string, which Put then
    // leaves out.
    return port ? port->serialNumber : QString();
}

QString ImageHex(const TParamImage& image) {
    return QString::fromLatin1(RawBytes(image).toHex().toUpper());
}

std::optional<TParamImage> ImageFromHex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // fromHex skips characters that are not hex digits, so the text's own length is checked too:
    // 60 digits with spaces between them would still decode to 30 bytes.
    if (hex.size() != 2 * static_cast<qsizetype>(kImageSize) ||
        bytes.size() != static_cast<qsizetype>(kImageSize)) {
        return std::nullopt;
    }
    TParamImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return image;
}

// The digest covers the 30 raw bytes, not their hex text, and is written in lower case, unlike
// ImageHex.
QString ImageSha256(const TParamImage& image) {
    return QString::fromLatin1(
        QCryptographicHash::hash(RawBytes(image), QCryptographicHash::Sha256).toHex());
}

QString MaskedImageSha256(const TParamImage& image) {
    return ImageSha256(WithPasswordMasked(image));
}

bool ImageIntact(const Entry& entry) {
    return entry.image && !entry.recordedSha256.isEmpty() &&
           entry.recordedSha256.compare(ImageSha256(*entry.image), Qt::CaseInsensitive) == 0;
}

QString NewLineId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString TimeText(const QDateTime& time) {
    QDateTime t = time;
    // Qt writes a local time without an offset, which would leave the moment open to the reader's
    // time zone. Fixing the offset keeps the clock reading and adds the zone, as in
    // 14:05:00.250+02:00.
    t.setOffsetFromUtc(time.offsetFromUtc());  // always written with its offset
    return t.toString(Qt::ISODateWithMs);
}

QJsonObject EntryToJson(const Entry& entry) {
    QJsonObject o;
    Put(o, "id", entry.id);
    o.insert(QLatin1String("time"), TimeText(entry.time));
    Put(o, "program", entry.context.program);
    Put(o, "version", entry.context.version);
    Put(o, "user", entry.context.user);
    Put(o, "host", entry.context.host);
    Put(o, "port", entry.context.port);
    Put(o, "device", entry.context.device);
    Put(o, "serial", entry.context.serial);
    o.insert(QLatin1String("exchange"), ExchangeName(entry.exchange));
    Put(o, "label", entry.label);
    Put(o, "file", entry.file);
    Put(o, "backup", entry.backup);
    if (entry.image) {
        o.insert(QLatin1String("image"), ImageHex(*entry.image));
        o.insert(QLatin1String("sha256"), ImageSha256(*entry.image));
    }
    o.insert(QLatin1String("outcome"), OutcomeText(entry.outcome));
    Put(o, "message", entry.message);
    if (entry.matches) {
        o.insert(QLatin1String("matches"), *entry.matches);
        o.insert(QLatin1String("differs"), QJsonArray::fromStringList(entry.differs));
    }
    return o;
}

std::optional<Entry> EntryFromJson(const QJsonObject& o) {
    Entry e;
    e.time = QDateTime::fromString(o.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
    const auto exchange = ExchangeFromName(o.value(QLatin1String("exchange")).toString());
    const auto outcome = OutcomeFromText(o.value(QLatin1String("outcome")).toString());
    if (!e.time.isValid() || !exchange || !outcome) {
        return std::nullopt;
    }
    e.exchange = *exchange;
    e.outcome = *outcome;
    const auto text = [&](const char* key) { return o.value(QLatin1String(key)).toString(); };
    e.id = text("id");
    e.context = {text("program"), text("version"), text("user"),  text("host"),
                 text("port"),    text("device"),  text("serial")};
    e.label = text("label");
    e.file = text("file");
    e.backup = text("backup");
    if (o.contains(QLatin1String("image"))) {
        e.image = ImageFromHex(text("image"));
    }
    e.recordedSha256 = text("sha256");
    e.message = text("message");
    if (o.contains(QLatin1String("matches"))) {
        e.matches = o.value(QLatin1String("matches")).toBool();
        for (const QJsonValue& key : o.value(QLatin1String("differs")).toArray()) {
            e.differs << key.toString();
        }
    }
    return e;
}

Journal::Journal(QString path, Warn warn) : path_(std::move(path)), warn_(std::move(warn)) {}

void Journal::WarnOnce(Notice kind, const QString& text) {
    const auto bit = static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
    if ((said_ & bit) == 0 && warn_) {
        said_ |= bit;
        warn_(text);
    }
}

bool Journal::Append(const Entry& entry) {
    QByteArray line = QJsonDocument(EntryToJson(entry)).toJson(QJsonDocument::Compact);
    line += '\n';
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        WarnOnce(Notice::Unwritable, CannotBeWritten(path_, QStringLiteral("its folder cannot "
                                                                           "be created")));
        return false;
    }
    const sys::AppendResult appended = sys::AppendLine(path_, line);
    if (const QString open = OpenToOthers(kJournalWords, path_, appended.privacy);
        !open.isEmpty()) {
        WarnOnce(Notice::JournalOpen, open);
    }
    if (appended.error != 0) {
        WarnOnce(Notice::Unwritable, CannotBeWritten(path_, sys::ErrorText(appended.error)));
        return false;
    }
    return true;
}

BackupResult SaveBackup(const QString& folder, const TParamFileRecord& record,
                        const QDateTime& time, const QString& label) {
    const QString cannot = QStringLiteral("the backups folder %1 cannot be created")
                               .arg(QDir::toNativeSeparators(folder));
    if (!QDir().mkpath(QFileInfo(folder).absolutePath())) {
        return {{}, cannot, {}};
    }
    const sys::FolderResult made = sys::PrivateFolder(folder);
    if (made.error != 0) {
        return {{}, QStringLiteral("%1 (%2)").arg(cannot, sys::ErrorText(made.error)), {}};
    }
    BackupResult result;
    result.warning = OpenToOthers(kBackupsWords, folder, made.privacy);
    const QByteArray bytes(reinterpret_cast<const char*>(record.bytes.data()),
                           static_cast<qsizetype>(record.bytes.size()));
    const QString stem =
        time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + '-' + FileNamePart(label);
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".dat");
        const QString path = QDir(folder).filePath(name);
        const int error = sys::CreateExclusive(path, bytes);
        if (error == 0) {
            result.path = path;
            return result;
        }
        if (error != EEXIST) {
            result.error =
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), sys::ErrorText(error));
            return result;
        }
    }
    result.error = QStringLiteral("%1: every name for this second is taken")
                       .arg(QDir::toNativeSeparators(folder));
    return result;
}

ReadResult ReadJournal(const QString& path) {
    ReadResult result;
    LineReader reader(result);
    const int error = sys::ReadPieces(path, [&](std::string_view piece) { reader.Take(piece); });
    if (error == ENOENT) {
        return {};
    }
    if (error != 0) {
        return {{}, {}, sys::ErrorText(error)};
    }
    reader.Finish();
    return result;
}

}  // namespace de4::journal
