#include "tool/JsonOutput.h"

#include <QJsonDocument>
#include <cstdio>

#include "journal/Journal.h"
#include "text/TextRules.h"
#include "tool/CliLink.h"

namespace de4::tool {
namespace {

// "de4tool show" -> "show"
QString CommandName(const QString& command) {
    return command.section(QLatin1Char(' '), -1);
}

}  // namespace

QJsonValue FieldJson(const SheetField& field, const std::string& value, bool showPassword) {
    switch (field.place) {
        case FieldPlace::Band:
            return Q(value);
        case FieldPlace::Setting:
            if (field.row == kRowPassword) {
                return showPassword ? Q(value) : Q(kMaskedPassword);
            }
            if (field.row == kRowTxCall) {
                return TextToReal(value);
            }
            return TextToInt(value);
        case FieldPlace::Channel:
        case FieldPlace::ToneBox:
            return TextToInt(value);
    }
    return {};
}

QJsonObject SheetJson(const ComparedRecord& record, bool showPassword) {
    QJsonObject sheet;
    for (const auto& [field, value] : RecordValues(record)) {
        sheet.insert(Q(field->key), FieldJson(*field, value, showPassword));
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
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    std::fflush(stdout);
}

}  // namespace de4::tool

namespace de4::tool {

void InsertImage(QJsonObject& object, const TParamImage& image) {
    object.insert(QStringLiteral("image"), journal::ImageHex(image));
    object.insert(QStringLiteral("sha256"), journal::ImageSha256(image));
    object.insert(QStringLiteral("masked_sha256"), journal::MaskedImageSha256(image));
    object.insert(QStringLiteral("checksums_ok"), ChecksumsMatch(image));
}

}  // namespace de4::tool
