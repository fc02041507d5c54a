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
        part += c.isLetterOrNumber() || c == '-' || c == '_' || c == '.' ? c : QChar('_');
    }
    return part.isEmpty() ? QStringLiteral("station") : part.left(64);
}

void Put(QJsonObject& object, const char* key, const QString& value) {
    if (!value.isEmpty()) {
        object.insert(QLatin1String(key), value);
    }
}

}  // namespace

QString JournalPath() {
    const QString path = qEnvironmentVariable("DE4_JOURNAL");
    if (!path.isEmpty()) {
        return path;
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/de4prog/journal.jsonl");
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
    o.insert(QLatin1String("outcome"), entry.outcome);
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
    if (!e.time.isValid() || !exchange) {
        return std::nullopt;
    }
    e.exchange = *exchange;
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
    e.outcome = text("outcome");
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

bool Journal::Append(const Entry& entry) {
    QByteArray line = QJsonDocument(EntryToJson(entry)).toJson(QJsonDocument::Compact);
    line += '\n';
    const QFileInfo info(path_);
    int error = 0;
    if (!QDir().mkpath(info.absolutePath())) {
        error = QFileInfo(info.absolutePath()).exists() ? ENOTDIR : EACCES;
    } else {
        error = sys::AppendOnce(QFile::encodeName(path_), line);
    }
    if (error == 0) {
        return true;
    }
    if (!warned_ && warn_) {
        warned_ = true;
        warn_(QStringLiteral("the journal %1 cannot be written (%2); the exchange goes on "
                             "without a record")
                  .arg(path_, sys::ErrorText(error)));
    }
    return false;
}

BackupResult SaveBackup(const QString& folder, const TParamFileRecord& record,
                        const QDateTime& time, const QString& label) {
    if (!QDir().mkpath(folder)) {
        return {{}, QStringLiteral("the backups folder %1 cannot be created").arg(folder)};
    }
    const QByteArray bytes(reinterpret_cast<const char*>(record.bytes.data()),
                           static_cast<qsizetype>(record.bytes.size()));
    const QString stem =
        time.toString(QStringLiteral("yyyyMMdd-HHmmss")) + '-' + FileNamePart(label);
    for (int n = 1; n < 10000; ++n) {
        const QString name =
            stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".dat");
        const QString path = QDir(folder).filePath(name);
        const int error = sys::CreateExclusive(QFile::encodeName(path), bytes);
        if (error == 0) {
            return {path, {}};
        }
        if (error != EEXIST) {
            return {{}, QStringLiteral("%1: %2").arg(path, sys::ErrorText(error))};
        }
    }
    return {{}, QStringLiteral("%1: every name for this second is taken").arg(folder)};
}

ReadResult ReadJournal(const QString& path) {
    ReadResult result;
    QFile file(path);
    if (!file.exists()) {
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray all = file.readAll();
    for (const QByteArray& line : all.split('\n')) {
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
        std::optional<Entry> entry;
        if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
            entry = EntryFromJson(doc.object());
        }
        if (entry) {
            if (entry->id.isEmpty()) {
                entry->id = QLatin1Char('L') +
                            QString::fromLatin1(
                                QCryptographicHash::hash(line.trimmed(), QCryptographicHash::Sha256)
                                    .toHex()
                                    .left(16));
            }
            result.entries.push_back(std::move(*entry));
        } else {
            ++result.unreadable;
        }
    }
    return result;
}

}  // namespace de4::journal
