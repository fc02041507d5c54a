#include "tool/RecordFindings.h"

#include <QJsonObject>
#include <QStringList>

#include "image/ParamImage.h"
#include "platform/Arguments.h"
#include "text/Hex.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"

namespace de4::tool {
namespace {

QString Hex(std::uint8_t byte) {
    return QString::fromStdString(HexByte(byte));
}

QString ChecksumText(const char* field, const char* block, std::uint8_t held, std::uint8_t sum) {
    return QStringLiteral("%1 is %2 where %3 sums to %4")
        .arg(QLatin1String(field), Hex(held), QLatin1String(block), Hex(sum));
}

}  // namespace

QString RecordFaultKind(RecordFault fault) {
    switch (fault) {
        case RecordFault::LongerThanRecord:
            return QStringLiteral("longer-than-record");
        case RecordFault::UnknownBand:
            return QStringLiteral("unknown-band");
        case RecordFault::WrongChecksumA:
            return QStringLiteral("wrong-checksum-a");
        case RecordFault::WrongChecksumB:
            return QStringLiteral("wrong-checksum-b");
    }
    return {};
}

QString RecordFaultText(RecordFault fault, const TParamFileRecord& record) {
    const TParamImage image = record.Image();
    switch (fault) {
        case RecordFault::LongerThanRecord:
            return QStringLiteral("it is longer than %1 bytes").arg(kRecordSize);
        case RecordFault::UnknownBand:
            return QStringLiteral("its band byte is %1, neither %2 (VHF) nor %3 (HF)")
                .arg(Hex(record.BandByte()), Hex(kBandByteVHF), Hex(kBandByteHF));
        case RecordFault::WrongChecksumA:
            return ChecksumText("ChecksumA", "block A", image[kOffsetChecksumA],
                                ComputeChecksumA(image));
        case RecordFault::WrongChecksumB:
            return ChecksumText("ChecksumB", "block B", image[kOffsetChecksumB],
                                ComputeChecksumB(image));
    }
    return {};
}

QString RecordFaultsText(const LoadedRecord& loaded) {
    QStringList faults;
    for (const RecordFault fault : loaded.faults) {
        faults << RecordFaultText(fault, loaded.record);
    }
    return QStringLiteral("not a parameter file as de4prog saves one: ") +
           faults.join(QStringLiteral("; "));
}

QJsonArray RecordFaultsJson(const LoadedRecord& loaded) {
    QJsonArray faults;
    for (const RecordFault fault : loaded.faults) {
        faults.append(
            QJsonObject{{QStringLiteral("kind"), RecordFaultKind(fault)},
                        {QStringLiteral("message"), RecordFaultText(fault, loaded.record)}});
    }
    return faults;
}

std::optional<int> LoadSheetFile(const QString& command, FileAccess& files, const QString& file,
                                 bool force, TParamFileRecord& out) {
    LoadedRecord loaded;
    const FileResult read = LoadCheckedRecord(files, NativeName(file), loaded);
    if (!read.Succeeded()) {
        PrintFileFailure(command, file, read.Message());
        return kExitFailure;
    }
    if (!loaded.Sound()) {
        const std::string faults = RecordFaultsText(loaded).toStdString();
        if (!force) {
            PrintFileFailure(command, file, faults, "; --force takes it all the same.\n");
            return kExitFailure;
        }
        PrintFileFailure(command, file, faults, "; --force: taken all the same.\n");
    }
    out = loaded.record;
    return std::nullopt;
}

}  // namespace de4::tool
