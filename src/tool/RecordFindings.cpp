/*
 * Puts the faults found in a parameter file into words, and loads a file for commands that use its
 * sheet. Each fault has a fixed kind for scripts and a text with the actual values.
 * RecordFaultsText joins the texts for people, RecordFaultsJson pairs them with the kinds, and
 * LoadSheetFile uses the joined text to refuse a file or to warn about it.
 */
#include "tool/RecordFindings.h"

#include <QJsonObject>
#include <QStringList>

#include "image/ParamImage.h"
#include "platform/Arguments.h"
#include "text/Hex.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

QString Hex(std::uint8_t byte) {
    return QString::fromStdString(HexByte(byte));
}

// `held` is the checksum stored in the image and `sum` the one computed from it, so the reader
// sees both sides of the mismatch.
QString ChecksumText(const char* field, const char* block, std::uint8_t held, std::uint8_t sum,
                     Wording wording) {
    return Worded(QT_TRANSLATE_NOOP("Words", "%1 дорівнює %2, а сума блока %3 — %4"), wording)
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
    // Reached only by a value outside the enumeration, since each named fault returns above.
    return {};
}

QString RecordFaultText(RecordFault fault, const TParamFileRecord& record, Wording wording) {
    // Taken once for the two checksum cases, which read the stored byte and recompute the sum from
    // the same image.
    const TParamImage image = record.Image();
    switch (fault) {
        case RecordFault::LongerThanRecord:
            return Worded(QT_TRANSLATE_NOOP("Words", "він довший за %1 байт"), wording)
                .arg(kRecordSize);
        case RecordFault::UnknownBand:
            return Worded(QT_TRANSLATE_NOOP("Words",
                                            "його байт діапазону %1, ні %2 (УКХ), ні %3 (КХ)"),
                          wording)
                .arg(Hex(record.BandByte()), Hex(kBandByteVHF), Hex(kBandByteHF));
        case RecordFault::WrongChecksumA:
            return ChecksumText("ChecksumA", "A", image[kOffsetChecksumA], ComputeChecksumA(image),
                                wording);
        case RecordFault::WrongChecksumB:
            return ChecksumText("ChecksumB", "B", image[kOffsetChecksumB], ComputeChecksumB(image),
                                wording);
    }
    return {};
}

QString RecordFaultsText(const LoadedRecord& loaded) {
    QStringList faults;
    for (const RecordFault fault : loaded.faults) {
        faults << RecordFaultText(fault, loaded.record, Wording::Spoken);
    }
    return Words::tr("не такий файл параметрів, який зберігає de4prog: ") +
           faults.join(QStringLiteral("; "));
}

QJsonArray RecordFaultsJson(const LoadedRecord& loaded) {
    QJsonArray faults;
    for (const RecordFault fault : loaded.faults) {
        // The message keeps the source wording, so the JSON reads the same whatever language the
        // program speaks.
        faults.append(QJsonObject{
            {QStringLiteral("kind"), RecordFaultKind(fault)},
            {QStringLiteral("message"), RecordFaultText(fault, loaded.record, Wording::Source)}});
    }
    return faults;
}

std::optional<int> LoadSheetFile(const QString& command, FileAccess& files, const QString& file,
                                 bool force, TParamFileRecord& out) {
    // Loaded into a local first: `out` is assigned only once the record is accepted, so a refusal
    // leaves the caller's record as it was.
    LoadedRecord loaded;
    const FileResult read = LoadCheckedRecord(files, NativeName(file), loaded);
    if (!read.Succeeded()) {
        PrintFileFailure(command, file, read.Message());
        return kExitFailure;
    }
    // An unsound record is reported either way. Without `force` the text ends with a hint at
    // --force and the load fails; with it the text says the file was taken, and control falls
    // through to the assignment.
    if (!loaded.Sound()) {
        const std::string faults = RecordFaultsText(loaded).toStdString();
        if (!force) {
            PrintFileFailure(command, file, faults,
                             Words::tr("; --force бере його все одно.\n").toStdString());
            return kExitFailure;
        }
        PrintFileFailure(command, file, faults,
                         Words::tr("; --force: узято все одно.\n").toStdString());
    }
    out = loaded.record;
    return std::nullopt;
}

}  // namespace de4::tool
