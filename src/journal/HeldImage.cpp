#include "journal/HeldImage.h"

#include <QFile>

namespace de4::journal {
namespace {

// Looks at the backup the held line names.
void LookAtBackup(HeldImage& held) {
    if (held.line.backup.isEmpty()) {
        held.backup = HeldImage::Backup::None;
        return;
    }
    QFile file(held.line.backup);
    if (!file.open(QIODevice::ReadOnly)) {
        held.backup = HeldImage::Backup::Missing;
        return;
    }
    const QByteArray bytes = file.read(static_cast<qint64>(kRecordSize) + 1);
    const bool same = bytes.size() == static_cast<qsizetype>(kRecordSize) &&
                      std::equal(held.image.bytes.begin(), held.image.bytes.end(),
                                 reinterpret_cast<const std::uint8_t*>(bytes.constData()));
    held.backup = same ? HeldImage::Backup::Same : HeldImage::Backup::Differs;
    held.backupBand = same ? static_cast<std::uint8_t>(bytes.back()) : 0;
}

}  // namespace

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
