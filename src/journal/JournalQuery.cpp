#include "journal/JournalQuery.h"

#include <QFile>
#include <cerrno>
#include <map>
#include <unordered_map>

#include "journal/JournalIndex.h"
#include "journal/JournalLines.h"
#include "journal/SystemFiles.h"

namespace de4::journal {
namespace {

// Reads every line, keeping what each station was last known to hold. Rows of lines that
// begin before `skipBefore` are not handed on (an indexed query handed them already).
QueryResult ScanQuery(const QString& path, const Filter& filter, const RowSink& take, qint64 bound,
                      qint64 skipBefore = 0) {
    QueryResult result;
    std::map<QString, std::optional<TParamImage>> held;  // by station, once seen
    const std::optional<sys::FileStamp> stamp = sys::StampOf(path);
    result.bound = bound >= 0 ? bound : stamp ? stamp->size : 0;
    const int error = ForEachLine(path, {}, [&](const FileLine& line) {
        if (line.offset >= result.bound) {
            return false;
        }
        if (!line.entry) {
            result.unreadableLines.push_back(line.number);
            return true;
        }
        result.anyLine = true;
        const Entry& e = *line.entry;
        const QString key = StationKey(e);
        const auto it = held.find(key);
        if (filter.Wants(e) && line.offset >= skipBefore) {
            Row row{e, std::nullopt, it == held.end()};
            if (it != held.end()) {
                row.previous = it->second;
            }
            take(row);
        }
        if (const std::optional<TParamImage> image = KnownHeld(e)) {
            held[key] = image;
        } else if (it == held.end()) {
            held.emplace(key, std::nullopt);
        }
        return true;
    });
    if (error == ENOENT) {
        return {{}, {}, false, 0};
    }
    if (error != 0) {
        return {sys::ErrorText(error), {}, false, -1};
    }
    return result;
}

// Whether a record may be of a line the filter wants: what its hashes and time tell.
bool MayWant(const Filter& filter, const IndexRecord& r) {
    const auto is = [](const QString& text, std::uint64_t hash) {
        return text.isEmpty() || TextHash(text) == hash;
    };
    const bool device = filter.device.isEmpty() || TextHash(filter.device) == r.device ||
                        TextHash(filter.deviceName) == r.device ||
                        TextHash(filter.device) == r.serial;
    return (!filter.since || r.time >= filter.since->toMSecsSinceEpoch()) &&
           (!filter.until || r.time <= filter.until->toMSecsSinceEpoch()) &&
           is(filter.label, r.label) && is(filter.user, r.user) && is(filter.bench, r.host) &&
           device;
}

// A query through the index: only the lines it may want are read, with the line before
// each that tells what its station held. A line that does not hold what its record says
// (which a journal unchanged since the index saw it never has) ends the indexed reading:
// the index is removed, and the rest of the query reads every line.
class IndexedQuery {
  public:
    IndexedQuery(const QString& path, const Filter& filter, const RowSink& take, qint64 from)
        : filter_(filter), take_(take), journal_(path), from_(from) {}

    // False when a record did not fit its line; rows before it were handed on.
    bool Run(IndexReader& index, qint64 bound, QueryResult& result) {
        if (!journal_.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            return false;
        }
        IndexRecord record;
        while (index.Next(record)) {
            if (static_cast<qint64>(record.offset) >= bound) {
                break;
            }
            if ((record.flags & kJournalLine) == 0) {
                result.unreadableLines.push_back(record.number);
                continue;
            }
            result.anyLine = true;
            if (!Take(record)) {
                return false;
            }
        }
        return !index.Broken();
    }

    qint64 HandedUpTo() const { return handedUpTo_; }

  private:
    struct Station {
        IndexRecord first;
        std::optional<IndexRecord> held;
        std::optional<TParamImage> heldImage;  // the image of `held`, once read
        QString key;                           // StationKey, once a line of it was read
    };

    bool Take(const IndexRecord& record) {
        auto it = stations_.find(record.station);
        const bool first = it == stations_.end();
        if (first) {
            it = stations_.emplace(record.station, Station{record, {}, {}, {}}).first;
        }
        Station& station = it->second;
        std::optional<Entry> entry;
        if (static_cast<qint64>(record.offset) >= from_ && MayWant(filter_, record)) {
            entry = Read(record);
            if (!entry) {
                return false;
            }
            Row row{*entry, std::nullopt, first};
            if (!Known(station, StationKey(*entry), first ? nullptr : &row)) {
                return false;
            }
            if (filter_.Wants(*entry)) {
                take_(row);
            }
            handedUpTo_ = static_cast<qint64>(record.offset) + 1;
        }
        if ((record.flags & kKnownHeld) != 0) {
            station.held = record;
            station.heldImage = entry ? KnownHeld(*entry) : std::nullopt;
        }
        return true;
    }

    // Makes sure the station of the hash is the one of `key` (two stations may share a
    // hash, which the index cannot tell apart), and puts what it last held into `row`:
    // read from its lines when not known yet.
    bool Known(Station& station, const QString& key, Row* row) {
        if (station.key.isEmpty()) {
            const std::optional<Entry> first = row == nullptr ? std::nullopt : Read(station.first);
            if (row != nullptr && !first) {
                return false;
            }
            station.key = first ? StationKey(*first) : key;
        }
        if (station.key != key) {
            return false;
        }
        if (row == nullptr || !station.held) {
            return true;
        }
        if (!station.heldImage) {
            const std::optional<Entry> held = Read(*station.held);
            if (!held || StationKey(*held) != key) {
                return false;
            }
            station.heldImage = KnownHeld(*held);
        }
        row->previous = station.heldImage;
        return true;
    }

    // The entry of the line a record names, when the line holds what the record says.
    std::optional<Entry> Read(const IndexRecord& record) {
        FileLine line;
        line.number = record.number;
        line.offset = static_cast<qint64>(record.offset);
        if (!journal_.seek(line.offset)) {
            return std::nullopt;
        }
        line.bytes = journal_.read(record.length);
        line.length = line.bytes.size();
        line.entry = ParseLine(line.bytes, line.offset == 0);
        if (!RecordFits(record, line)) {
            return std::nullopt;
        }
        return line.entry;
    }

    const Filter& filter_;
    const RowSink& take_;
    QFile journal_;
    qint64 from_;
    std::unordered_map<std::uint64_t, Station> stations_;
    qint64 handedUpTo_ = 0;
};

}  // namespace

bool Filter::Wants(const Entry& e) const {
    return (!since || e.time >= *since) && (!until || e.time <= *until) &&
           (label.isEmpty() || e.label == label) && (user.isEmpty() || e.context.user == user) &&
           (bench.isEmpty() || e.context.host == bench) &&
           (device.isEmpty() || e.context.device == deviceName || e.context.device == device ||
            e.context.serial == device) &&
           (idPrefix.isEmpty() || e.id.startsWith(idPrefix, Qt::CaseInsensitive));
}

QueryResult FileStore::Query(const Filter& asked, const RowSink& take, qint64 bound) {
    // Times in UTC compare without a look at the local zone's rules at every line.
    Filter filter = asked;
    for (std::optional<QDateTime>* time : {&filter.since, &filter.until}) {
        if (*time) {
            **time = (*time)->toUTC();
        }
    }
    const std::optional<sys::FileStamp> stamp = sys::StampOf(path_);
    // A query the index cannot narrow (one that wants every line, or lines by their id
    // alone, of which the index keeps no hash) reads them all in their order.
    const bool everyLine = from_ == 0 && !filter.since && !filter.until && filter.label.isEmpty() &&
                           filter.device.isEmpty() && filter.user.isEmpty() &&
                           filter.bench.isEmpty();
    IndexReader index;
    if (!useIndex_ || everyLine || !stamp || !index.Open(path_, *stamp)) {
        return ScanQuery(path_, filter, take, bound, from_);
    }
    QueryResult result;
    result.bound = bound >= 0 ? std::min<qint64>(bound, stamp->size) : stamp->size;
    IndexedQuery query(path_, filter, take, from_);
    if (query.Run(index, result.bound, result)) {
        return result;
    }
    QFile::remove(IndexPath(path_));
    return ScanQuery(path_, filter, take, result.bound, std::max(from_, query.HandedUpTo()));
}

}  // namespace de4::journal
