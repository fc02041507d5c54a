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
#include <algorithm>
#include <cerrno>

#include "ProgramVersion.h"
#include "journal/JournalIndex.h"
#include "journal/JournalLines.h"
#include "journal/SystemFiles.h"
#if DE4_JOURNAL_SERVER
#include "journal/PgConnection.h"
#include "journal/ServerJournal.h"
#include "journal/ServerLink.h"
#endif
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
        part += c.isLetterOrNumber() || c == '-' || c == '_' || c == '.' ? c : QChar('_');
    }
    return part.isEmpty() ? QStringLiteral("station") : part.left(64);
}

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

// The end of the journal as an appender finds it: whether its last byte ends a line, and
// the bytes of the last journal line, which the new line's `prev` names. Lines that are no
// journal lines (blank, cut short by a full disk) are passed over, as --verify passes them
// over; the look goes back a little over the longest line at most.
struct JournalEnd {
    bool endsALine = true;
    QByteArray lastLine;  // empty when there is none
};

JournalEnd LookAtEnd(const sys::AppendFile& file, std::int64_t size) {
    JournalEnd end;
    const QByteArray last = size > 0 ? file.ReadAt(size - 1, 1) : QByteArray();
    if (last.isEmpty()) {
        return end;  // empty, or one this user may only append to
    }
    end.endsALine = last == "\n";
    for (const std::int64_t window : {std::int64_t{4} << 10, std::int64_t{64} << 10,
                                      std::int64_t{kMaxLineBytes} + (64 << 10)}) {
        const std::int64_t start = std::max<std::int64_t>(0, size - window);
        const QByteArray tail = file.ReadAt(start, size - start);
        qsizetype lineEnd = end.endsALine ? tail.size() - 1 : tail.size();
        for (;;) {
            qsizetype newline = lineEnd - 1;
            while (newline >= 0 && tail[newline] != '\n') {
                --newline;
            }
            if (newline < 0 && start > 0) {
                break;  // the line began before the window
            }
            const QByteArray bytes = tail.mid(newline + 1, lineEnd - newline - 1);
            if (ParseLine(bytes, start + newline + 1 == 0)) {
                end.lastLine = bytes;
                return end;
            }
            if (newline < 0) {
                return end;  // the file's first line: no journal line before
            }
            lineEnd = newline;
        }
        if (start == 0) {
            break;
        }
    }
    return end;
}

}  // namespace

QString JournalLocation() {
    const QString location = qEnvironmentVariable("DE4_JOURNAL");
    return location.isEmpty() ? LocalJournalPath({}) : location;
}

QString JournalPath() {
    return LocalJournalPath(JournalLocation());
}

QString LocalJournalPath(const QString& location) {
    if (!location.isEmpty() && !IsServerLocation(location)) {
        return location;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/de4prog/journal.jsonl");
}

bool IsServerLocation(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://")) ||
           location.startsWith(QLatin1String("postgres://"));
}

QString BackupsFolder(const QString& journalPath) {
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
    for (const Exchange e : {Exchange::Program, Exchange::Read, Exchange::Verify}) {
        if (ExchangeName(e) == name) {
            return e;
        }
    }
    return std::nullopt;
}

Context CurrentContext() {
    Context context;
    context.program = QCoreApplication::applicationName();
    context.version = QString::fromLatin1(kProgramVersion);  // the build that wrote the line
    context.user = sys::UserName();
    context.host = QSysInfo::machineHostName();
    return context;
}

QString AdapterSerial(const QString& device) {
    const std::optional<SerialPortEntry> port = SerialPortFor(device);
    return port ? port->serialNumber : QString();
}

QString StationKey(const Entry& e) {
    if (!e.label.isEmpty()) {
        return QStringLiteral("label:") + e.label;
    }
    if (!e.context.serial.isEmpty()) {
        return QStringLiteral("serial:") + e.context.serial;
    }
    return QStringLiteral("device:") + e.context.device;
}

std::optional<TParamImage> KnownHeld(const Entry& e) {
    return e.Succeeded() ? e.image : std::nullopt;
}

QString ImageHex(const TParamImage& image) {
    return QString::fromLatin1(RawBytes(image).toHex().toUpper());
}

std::optional<TParamImage> ImageFromHex(const QString& hex) {
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (hex.size() != 2 * static_cast<qsizetype>(kImageSize) ||
        bytes.size() != static_cast<qsizetype>(kImageSize)) {
        return std::nullopt;
    }
    TParamImage image;
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return image;
}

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
    Put(o, "prev", entry.prev);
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
    e.prev = text("prev");
    return e;
}

Journal::Journal(QString location, Warn warn)
    : location_(std::move(location)), path_(LocalJournalPath(location_)), warn_(std::move(warn)) {
    if (!IsServerLocation(location_)) {
        return;
    }
#if DE4_JOURNAL_SERVER
    if (const QString refused = pg::RefusedUrl(location_); !refused.isEmpty()) {
        WarnOnce(Notice::ServerProblem, QStringLiteral("%1; the lines stay in %2")
                                            .arg(refused, QDir::toNativeSeparators(path_)));
        return;
    }
    server_.reset(new ServerLink(location_, path_));
#else
    WarnOnce(Notice::ServerProblem,
             QStringLiteral("this build of de4prog sends no lines to a journal server; they "
                            "stay in %1")
                 .arg(QDir::toNativeSeparators(path_)));
#endif
}

Journal::~Journal() = default;

void Journal::EndServerLink::operator()(ServerLink* link) const {
#if DE4_JOURNAL_SERVER
    delete link;
#else
    (void)link;  // never made
#endif
}

void Journal::SayServerProblem(const QString& problem) {
#if DE4_JOURNAL_SERVER
    const qint64 pending = PendingCount(path_, location_);
    WarnOnce(Notice::ServerProblem,
             QStringLiteral("the journal server %1 %2; %3 %4 to be sent (de4tool journal "
                            "--pending)")
                 .arg(location_, problem)
                 .arg(pending)
                 .arg(pending == 1 ? QStringLiteral("line waits") : QStringLiteral("lines wait")));
#else
    (void)problem;
#endif
}

void Journal::SendPending() {
#if DE4_JOURNAL_SERVER
    if (server_) {
        server_->Wake();
        if (const QString problem = server_->TakeProblem(); !problem.isEmpty()) {
            SayServerProblem(problem);
        }
    }
#endif
}

void Journal::Settle(std::chrono::milliseconds patience) {
#if DE4_JOURNAL_SERVER
    if (server_) {
        if (const QString problem = server_->Settle(patience); !problem.isEmpty()) {
            SayServerProblem(problem);
        }
    }
#else
    (void)patience;
#endif
}

void Journal::WarnOnce(Notice kind, const QString& text) {
    const auto bit = static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind));
    if ((said_ & bit) == 0 && warn_) {
        said_ |= bit;
        warn_(text);
    }
}

bool Journal::Append(const Entry& entry) {
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder)) {
        WarnOnce(Notice::Unwritable, CannotBeWritten(path_, QStringLiteral("its folder cannot "
                                                                           "be created")));
        return false;
    }
    sys::AppendFile file(path_);
    if (const QString open = OpenToOthers(kJournalWords, path_, file.FoundPrivacy());
        !open.isEmpty()) {
        WarnOnce(Notice::JournalOpen, open);
    }
    int error = file.OpenError();
    if (error == 0) {
        error = AppendChained(file, entry);
    }
    const int closed = file.Close();
    if (error == 0) {
        error = closed;
    }
    if (error != 0) {
        WarnOnce(Notice::Unwritable, CannotBeWritten(path_, sys::ErrorText(error)));
        return false;
    }
#if DE4_JOURNAL_SERVER
    if (server_) {
        server_->Wake();
    }
#endif
    return true;
}

int Journal::AppendChained(sys::AppendFile& file, const Entry& entry) {
    const bool locked = file.Lock();
    const std::int64_t size = file.Size();
    const std::optional<sys::FileStamp> before = file.Stamp();
    const JournalEnd end = LookAtEnd(file, size);
    Entry chained = entry;
    chained.prev = end.lastLine.isEmpty() ? QString() : LineSha256(end.lastLine);
    const QByteArray line = QJsonDocument(EntryToJson(chained)).toJson(QJsonDocument::Compact);
    const QByteArray prefix = end.endsALine ? QByteArray() : QByteArray("\n");
    int error = file.Write(prefix + line + '\n');
    if (error == 0) {
        error = file.Sync();
    }
    if (error == 0 && locked && before) {
        if (const std::optional<sys::FileStamp> after = file.Stamp()) {
            IndexAppended(path_, {*before, *after, size + prefix.size(), line, !prefix.isEmpty()});
        }
    }
    return error;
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
    const int error = ForEachLine(path, {}, [&](const FileLine& line) {
        if (line.entry) {
            result.entries.push_back(*line.entry);
        } else {
            result.unreadableLines.push_back(line.number);
        }
        return true;
    });
    if (error == ENOENT) {
        return {};
    }
    if (error != 0) {
        return {{}, {}, sys::ErrorText(error)};
    }
    return result;
}

}  // namespace de4::journal
