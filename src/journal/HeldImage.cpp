#include "journal/HeldImage.h"

#include <QFile>

namespace de4::journal {
namespace {

// Looks at the backup `line` names: whether it is there and holds `image`, and then its
// band byte.
HeldImage::Backup LookAtBackup(const Entry& line, const TParamImage& image, std::uint8_t& band) {
    if (line.backup.isEmpty()) {
        return HeldImage::Backup::None;
    }
    QFile file(line.backup);
    if (!file.open(QIODevice::ReadOnly)) {
        return HeldImage::Backup::Missing;
    }
    const QByteArray bytes = file.read(static_cast<qint64>(kRecordSize) + 1);
    const bool same = bytes.size() == static_cast<qsizetype>(kRecordSize) &&
                      std::equal(image.bytes.begin(), image.bytes.end(),
                                 reinterpret_cast<const std::uint8_t*>(bytes.constData()));
    if (!same) {
        return HeldImage::Backup::Differs;
    }
    band = static_cast<std::uint8_t>(bytes.back());
    return HeldImage::Backup::Same;
}

void LookAtBackup(HeldImage& held) {
    held.backupBand = 0;
    held.backup = LookAtBackup(held.line, held.image, held.backupBand);
}

}  // namespace

LineRecord RecordOfLine(const Entry& line, std::uint8_t bandByte) {
    LineRecord result;
    if (!line.image) {
        return result;
    }
    if (!ImageIntact(line)) {
        result.end = LineRecord::End::NotIntact;
        return result;
    }
    result.end = LineRecord::End::Ready;
    result.record.SetImage(*line.image);
    LookAtBackup(line, *line.image, bandByte);
    result.record.SetBandByte(bandByte);
    return result;
}

HeldAt ImageHeldAt(Store& store, const QString& label, const std::optional<QDateTime>& at) {
    Filter filter;
    filter.label = label;
    filter.until = at;
    HeldAt result;
    bool anyLine = false;
    const QueryResult read = store.Query(filter, [&](const Row& row) {
        anyLine = true;
        if (const std::optional<TParamImage> image = KnownHeld(row.entry)) {
            result.held = HeldImage{*image, row.entry, HeldImage::Backup::None};
        }
    });
    if (!read.error.isEmpty()) {
        return {std::nullopt, read.error};
    }
    if (!result.held) {
        const QString when = at ? TimeText(*at) : QStringLiteral("now");
        result.error =
            anyLine ? QStringLiteral(
                          "no line of %1 up to %2 shows what its station "
                          "held: every one failed")
                          .arg(label, when)
                    : QStringLiteral("the journal has no line of %1 up to %2").arg(label, when);
        return result;
    }
    LookAtBackup(*result.held);
    return result;
}

}  // namespace de4::journal
