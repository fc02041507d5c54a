#include "journal/JournalIndex.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace de4::journal {
namespace {

constexpr char kMagic[8] = {'D', 'E', '4', 'J', 'I', 'D', 'X', '\0'};
constexpr std::uint32_t kIndexVersion = 1;

// The index's first bytes. The index is a cache of this machine's, kept in its own byte
// order and layout; one of another layout is made again.
struct Header {
    char magic[8] = {};
    std::uint32_t version = 0;
    std::uint32_t recordSize = 0;
    sys::FileStamp stamp;       // the journal's, when the index last saw it
    std::int64_t newlines = 0;  // in the journal's bytes up to stamp.size
    std::int64_t records = 0;
};

bool ReadHeader(QFile& file, Header& header) {
    return file.read(reinterpret_cast<char*>(&header), sizeof header) == sizeof header &&
           std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 &&
           header.version == kIndexVersion && header.recordSize == sizeof(IndexRecord) &&
           header.records >= 0 &&
           file.size() >= static_cast<qint64>(sizeof header) +
                              header.records * static_cast<qint64>(sizeof(IndexRecord));
}

Header NewHeader(const sys::FileStamp& stamp, std::int64_t newlines, std::int64_t records) {
    Header header;
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kIndexVersion;
    header.recordSize = sizeof(IndexRecord);
    header.stamp = stamp;
    header.newlines = newlines;
    header.records = records;
    return header;
}

bool WriteBytes(QFile& file, const void* data, std::size_t size) {
    return file.write(static_cast<const char*>(data), static_cast<qint64>(size)) ==
           static_cast<qint64>(size);
}

std::filesystem::path FsPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Writes the records of every line of the journal as it is at `stamp` into `out`, after
// room for the header; the header last. False when the journal changed meanwhile or a
// write failed.
bool WriteIndex(QFile& out, const QString& journalPath, const sys::FileStamp& stamp) {
    Header header;
    if (!WriteBytes(out, &header, sizeof header)) {
        return false;
    }
    QByteArray batch;
    bool written = true;
    std::int64_t records = 0;
    LinePlace end;
    const int error = ForEachLine(
        journalPath, {},
        [&](const FileLine& line) {
            if (line.offset >= stamp.size) {
                return false;
            }
            const IndexRecord record = RecordOf(line);
            batch.append(reinterpret_cast<const char*>(&record), sizeof record);
            ++records;
            if (batch.size() >= qsizetype{64} * 1024) {
                written = written && out.write(batch) == batch.size();
                batch.clear();
            }
            return written;
        },
        &end);
    written = written && out.write(batch) == batch.size();
    if (error != 0 || !written || sys::StampOf(journalPath) != stamp) {
        return false;
    }
    header = NewHeader(stamp, end.number - 1, records);
    return out.seek(0) && WriteBytes(out, &header, sizeof header) && out.flush();
}

}  // namespace

QString IndexPath(const QString& journalPath) {
    return journalPath + QStringLiteral(".index");
}

std::uint64_t TextHash(const QString& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text.toUtf8()) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

IndexRecord RecordOf(const FileLine& line) {
    IndexRecord record;
    record.offset = static_cast<std::uint64_t>(line.offset);
    record.length = static_cast<std::uint32_t>(std::min<qint64>(line.length, UINT32_MAX));
    record.number = line.number;
    if (!line.entry) {
        return record;
    }
    const Entry& e = *line.entry;
    record.flags = kJournalLine | (KnownHeld(e) ? kKnownHeld : 0);
    record.time = e.time.toMSecsSinceEpoch();
    record.station = TextHash(StationKey(e));
    record.label = TextHash(e.label);
    record.device = TextHash(e.context.device);
    record.serial = TextHash(e.context.serial);
    record.user = TextHash(e.context.user);
    record.host = TextHash(e.context.host);
    return record;
}

bool RecordFits(const IndexRecord& record, const FileLine& line) {
    const IndexRecord fresh = RecordOf(line);
    return std::memcmp(&fresh, &record, sizeof record) == 0;
}

void IndexAppended(const QString& journalPath, const AppendedLine& appended) {
    QFile file(IndexPath(journalPath));
    Header header;
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !ReadHeader(file, header) ||
        header.stamp != appended.before) {
        return;  // stale or missing: the next query makes it again
    }
    FileLine line;
    line.number = header.newlines + 1 + (appended.prefixed ? 1 : 0);
    line.offset = appended.offset;
    line.length = appended.bytes.size();
    line.bytes = appended.bytes;
    line.entry = ParseLine(appended.bytes, appended.offset == 0);
    const IndexRecord record = RecordOf(line);
    const qint64 at =
        static_cast<qint64>(sizeof header) + header.records * static_cast<qint64>(sizeof record);
    if (!file.seek(at) || !WriteBytes(file, &record, sizeof record)) {
        return;
    }
    header = NewHeader(appended.after, line.number, header.records + 1);
    if (file.seek(0)) {
        WriteBytes(file, &header, sizeof header);
    }
}

bool IndexReader::Rebuild(const QString& journalPath, const sys::FileStamp& stamp) {
    const QString index = IndexPath(journalPath);
    const QString temporary =
        QStringLiteral("%1.new-%2-%3")
            .arg(index)
            .arg(QCoreApplication::applicationPid())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool written = WriteIndex(out, journalPath, stamp);
    out.close();
    std::error_code error;
    if (written) {
        std::filesystem::rename(FsPath(temporary), FsPath(index), error);
    }
    if (!written || error) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

bool IndexReader::Open(const QString& journalPath, const sys::FileStamp& stamp) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        file_.setFileName(IndexPath(journalPath));
        Header header;
        if (file_.open(QIODevice::ReadOnly) && ReadHeader(file_, header) && header.stamp == stamp) {
            left_ = header.records;
            return true;
        }
        file_.close();
        if (attempt == 0 && !Rebuild(journalPath, stamp)) {
            return false;
        }
    }
    return false;
}

bool IndexReader::Next(IndexRecord& record) {
    if (at_ >= buffer_.size()) {
        if (left_ == 0) {
            return false;
        }
        const std::int64_t records = std::min<std::int64_t>(left_, 1024);
        buffer_ = file_.read(records * static_cast<qint64>(sizeof record));
        at_ = 0;
        if (buffer_.size() != records * static_cast<qint64>(sizeof record)) {
            broken_ = true;
            left_ = 0;
            return false;
        }
        left_ -= records;
    }
    std::memcpy(&record, buffer_.constData() + at_, sizeof record);
    at_ += static_cast<qsizetype>(sizeof record);
    return true;
}

}  // namespace de4::journal
