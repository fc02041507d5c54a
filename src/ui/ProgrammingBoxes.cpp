/*
 * Builds the Ukrainian texts for the boxes around programming a station. Each function fills a
 * fixed sentence with a path, an error or a list of differences and returns it as a string;
 * showing the box and acting on the answer are left to the caller. DifferencesText adds one line
 * per changed field, then one per changed byte.
 */
#include "ui/ProgrammingBoxes.h"

#include <QDir>

#include "commands/LinkMessages.h"
#include "platform/Arguments.h"
#include "sheet/SheetFields.h"
#include "text/Hex.h"

namespace de4 {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// A byte as the box shows it: the password's bytes and checksum A, which would give the
// password away, as "**".
QString ShownByte(const ImageField& field, std::uint8_t byte) {
    // The password's bytes are recognised by their encoding, checksum A by its offset, so a field
    // added with the PasswordPair encoding is hidden without a change here.
    const bool hidden =
        field.encoding == Encoding::PasswordPair || field.offset == kOffsetChecksumA;
    return hidden ? QStringLiteral("**") : Text(HexByte(byte));
}

}  // namespace

QString BadChecksumsQuestion(const std::string& backupPath) {
    return QStringLiteral(
               "Контрольна сума РПЗУ станції невірна: так відповідає станція, в яку ще не "
               "записували. Прочитане збережено в %1.\n\nЗапрограмувати станцію?")
        .arg(QDir::toNativeSeparators(NameText(backupPath)));
}

QString BackupFailedText(const std::string& error) {
    return QStringLiteral(
               "Не вдалося зберегти те, що було в станції: %1. Станцію не "
               "запрограмовано.")
        .arg(Text(error));
}

QString VerifyFailedText(const LinkResult& failure) {
    return QStringLiteral(
               "Образ передано в станцію, але прочитати її для перевірки не "
               "вдалося: %1")
        .arg(Text(FailureMessage(failure)));
}

QString DifferencesText(const RecordComparison& differences) {
    QString text = QStringLiteral("Станція зберігає не те, що в неї записано:\n");
    for (const FieldChange& change : differences.fields) {
        const SheetField& field = *change.field;
        // simplified() folds a title's blanks and line breaks into single spaces. The three-string
        // arg() substitutes in one pass, so a percent sign and digit inside a value are not taken
        // for a marker.
        text += QStringLiteral("\n%1: записано %2, прочитано %3")
                    .arg(Text(SheetFieldTitle(field)).simplified(),
                         Text(ShownValue(field, change.before, false)),
                         Text(ShownValue(field, change.after, false)));
    }
    for (const ByteChange& change : differences.bytes) {
        const ImageField& field = *change.field;
        // The offset goes in first and takes %1; the three strings then fill %2 to %4 together.
        text += QStringLiteral("\nбайт %1 (%2): записано %3, прочитано %4")
                    .arg(field.offset)
                    .arg(Text(std::string(field.name)), ShownByte(field, change.before),
                         ShownByte(field, change.after));
    }
    return text;
}

}  // namespace de4
