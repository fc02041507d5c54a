/*
 * Builds and prints the JSON a command answers with. SuccessJson or FailureJson gives the object
 * with its common keys, the sheet, image and byte functions supply values for it, and PrintJson
 * writes it out. Whether the password appears is decided by the showPassword argument passed to
 * each function, so a caller must pass the same value to all of them. The only shared state is the
 * flag for --json, which has to be set before it is read.
 */
#include "tool/JsonOutput.h"

#include <QJsonDocument>
#include <cstdio>

#include "journal/Journal.h"
#include "text/TextRules.h"
#include "tool/CommandLine.h"

namespace de4::tool {
namespace {

// "de4tool show" -> "show"
QString CommandName(const QString& command) {
    // Takes the text after the last space; a name without a space comes back whole.
    return command.section(QLatin1Char(' '), -1);
}

}  // namespace

QJsonValue FieldJson(const SheetField& field, const std::string& value, bool showPassword) {
    switch (field.place) {
        case FieldPlace::Band:
            return Utf8Text(value);
        case FieldPlace::Setting:
            // Tested before the general rule for settings, which would turn the password into a
            // number. The mask is the same text whatever the password is, even an empty one.
            if (field.row == kRowPassword) {
                return showPassword ? Utf8Text(value) : Utf8Text(kMaskedPassword);
            }
            // The one setting that is given as a real number; the others are integers.
            if (field.row == kRowTxCall) {
                return TextToReal(value);
            }
            return TextToInt(value);
        case FieldPlace::Channel:
        case FieldPlace::ToneBox:
            return TextToInt(value);
    }
    // Reached only by a place outside the enumeration, and gives JSON null.
    return {};
}

QJsonObject SheetJson(const ComparedRecord& record, bool showPassword) {
    QJsonObject sheet;
    for (const auto& [field, value] : RecordValues(record)) {
        // QJsonObject keeps its keys sorted, so the order of the fields in the record isn't the
        // order printed.
        sheet.insert(Utf8Text(field->key), FieldJson(*field, value, showPassword));
    }
    return sheet;
}

QString FileFailureKind(FileFailure failure) {
    switch (failure) {
        case FileFailure::None:
            return QStringLiteral("ok");
        case FileFailure::FileNotFound:
            return QStringLiteral("file-not-found");
        case FileFailure::InvalidFilename:
            return QStringLiteral("invalid-filename");
        case FileFailure::TooManyOpenFiles:
            return QStringLiteral("too-many-open-files");
        case FileFailure::AccessDenied:
            return QStringLiteral("access-denied");
        case FileFailure::InvalidDrive:
            return QStringLiteral("invalid-drive");
        case FileFailure::ReadBeyondEnd:
            return QStringLiteral("read-beyond-end");
        case FileFailure::DiskFull:
            return QStringLiteral("disk-full");
        case FileFailure::IoError:
            return QStringLiteral("io-error");
    }
    // A value outside the enumeration is reported as a general input/output error, so the kind is
    // never empty.
    return QStringLiteral("io-error");
}

QJsonObject SuccessJson(const QString& command) {
    return {{QStringLiteral("command"), CommandName(command)}, {QStringLiteral("ok"), true}};
}

QJsonObject FailureJson(const QString& command, const QString& kind, const QString& message) {
    return {{QStringLiteral("command"), CommandName(command)},
            {QStringLiteral("ok"), false},
            {QStringLiteral("failure"), kind},
            {QStringLiteral("message"), message}};
}

void PrintJson(const QJsonObject& object) {
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Written by its length as UTF-8 bytes. The indented form already ends in a newline, so none
    // is added.
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

}  // namespace de4::tool

namespace de4::tool {
namespace {

// A plain flag without a lock: set it before other threads read it.
bool jsonAsked = false;

}  // namespace

bool AsksForJson(const QStringList& args) {
    // Skips the program's name. "de4tool show --json" gives true, "de4tool show -- --json" gives
    // false because what follows "--" is no option. "--json=x" counts too, so a wrongly written
    // option is still answered in JSON.
    for (const QString& arg : args.mid(1)) {
        if (arg == QLatin1String("--")) {
            return false;
        }
        if (arg == QLatin1String("--json") || arg.startsWith(QLatin1String("--json="))) {
            return true;
        }
    }
    return false;
}

void SetJsonAsked(bool asked) {
    jsonAsked = asked;
}

bool JsonAsked() {
    return jsonAsked;
}

void InsertImage(QJsonObject& object, const TParamImage& image, bool showPassword) {
    const TParamImage shown = showPassword ? image : WithPasswordMasked(image);
    object.insert(QStringLiteral("image"), journal::ImageHex(shown));
    // With the password hidden, "sha256" and "masked_sha256" are the same hash; they can differ
    // only when it is shown.
    object.insert(QStringLiteral("sha256"),
                  showPassword ? journal::ImageSha256(image) : journal::MaskedImageSha256(image));
    object.insert(QStringLiteral("masked_sha256"), journal::MaskedImageSha256(image));
    // Checked on the image as it was given, not on the masked copy, so the answer is about the
    // real bytes.
    object.insert(QStringLiteral("checksums_ok"), ChecksumsMatch(image));
}

QJsonValue ShownByteJson(const TParamImage& image, std::size_t offset, bool showPassword) {
    const std::optional<std::uint8_t> byte = ShownByte(image, offset, showPassword);
    // Tests whether there is a byte, not its value: a byte of 0 is printed as 0, and null means
    // none is shown.
    return byte ? QJsonValue(*byte) : QJsonValue(QJsonValue::Null);
}

}  // namespace de4::tool
