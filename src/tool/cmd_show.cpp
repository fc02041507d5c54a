// de4tool show: the parameter sheet that loading a .dat file shows, and on request the
// file's 31 bytes field by field.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QString>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/RecordCheck.h"
#include "files/ParamFile.h"
#include "image/Codec.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "sheet/SheetFields.h"
#include "text/Hex.h"
#include "text/TextRules.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/RecordFindings.h"
#include "tool/TextTable.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// Turns a loaded parameter record into readable text or JSON. RunShow parses the options and loads
// the record through LoadCheckedRecord, then takes one of two paths. With --json, ShowJson builds
// one object from the record. Otherwise the record fills a ParamSheet, PrintSheet prints it as
// tables, and --bytes adds the table of PrintBytes, which follows kImageLayout and asks Meaning to
// word each byte. A record that loads but has faults is still shown, with the faults told beside
// it.
void PrintSheet(QTextStream& out, const ParamSheet& sheet) {
    // The band comes from the sheet and not from the record, so the caller must have called
    // SetBand before printing. It decides the notes about hidden parts and the closing line.
    const bool hf = sheet.ChosenBand() == Band::HF;
    const QString hidden = Words::tr("(сховано в розкладці %1)").arg(Utf8Text(kBandHf));

    out << Utf8Text(kSettingsGroup) << '\n';
    TextTable settings(QStringLiteral("  "));
    // Row 0 of the grid holds the column headings, which is why it goes in first and the values
    // start at row 1.
    settings.Add(
        {Utf8Text(sheet.StringGrid2.Cells(0, 0)), Utf8Text(sheet.StringGrid2.Cells(1, 0))});
    for (int row = 1; row <= 9; ++row) {
        QStringList line = {Utf8Text(sheet.StringGrid2.Cells(0, row)),
                            Utf8Text(sheet.StringGrid2.Cells(1, row))};
        // With HF the channel count is still printed, and a third cell says that the layout hides
        // it. The other rows have two cells, so the table gets rows of unequal length.
        if (hf && row == kRowChannelCount) {
            line.push_back(hidden);
        }
        settings.Add(std::move(line));
    }
    settings.Print(out);

    out << '\n';
    // The channel table below is printed for both bands. For HF this line warns that the grid is
    // hidden in that layout, so the reader does not take it for part of the visible sheet.
    if (hf) {
        out << Utf8Text(kHfFrequencies) << '\n' << Words::tr("Сітка каналів ") << hidden << ":\n";
    }
    TextTable channels(QStringLiteral("  "));
    channels.Add({Utf8Text(sheet.StringGrid1.Cells(0, 0)), Utf8Text(sheet.StringGrid1.Cells(1, 0)),
                  Utf8Text(sheet.StringGrid1.Cells(2, 0))});
    // The unit is appended here to the two frequency columns only. The heading row was added
    // separately above, so it gets none.
    for (int row = 1; row <= kChannelCount; ++row) {
        channels.Add({Utf8Text(sheet.StringGrid1.Cells(0, row)),
                      Utf8Text(sheet.StringGrid1.Cells(1, row)) + QStringLiteral(" кГц"),
                      Utf8Text(sheet.StringGrid1.Cells(2, row)) + QStringLiteral(" кГц")});
    }
    channels.Print(out);

    // Check boxes are numbered from 1: boxes 1 to 4 are the transmit tones and 5 to 8 the receive
    // tones. The same number indexes kToneCaptions and kToneLabels, so those arrays must keep this
    // numbering.
    for (const int first : {1, 5}) {
        out << '\n' << Utf8Text(first == 1 ? kTxToneGroup : kRxToneGroup) << '\n';
        TextTable tones(QStringLiteral("  "));
        for (int box = first; box < first + 4; ++box) {
            tones.Add({sheet.Checked(box) ? QStringLiteral("[x]") : QStringLiteral("[ ]"),
                       Utf8Text(kToneCaptions[box]), Utf8Text(kToneLabels[box])});
        }
        tones.Print(out);
    }

    out << '\n' << "Радіостанція: " << Utf8Text(hf ? kBandHf : kBandVhf) << '\n';
}

QString Hex(std::uint8_t byte) {
    return QString::fromStdString(HexByte(byte));
}

// The tones a tone-call mask turns on, in the order of their check boxes.
QString ToneList(std::uint8_t mask, int firstBox) {
    QStringList tones;
    // The caller passes 1 for transmit or 5 for receive. kToneBitOfBox maps each box to its bit,
    // so the list follows the order of the boxes even where the order of the bits differs.
    for (int box = firstBox; box < firstBox + 4; ++box) {
        if (mask & kToneBitOfBox[box]) {
            tones << Utf8Text(kToneCaptions[box]) + ' ' + Utf8Text(kToneLabels[box]);
        }
    }
    QString text = tones.isEmpty() ? QStringLiteral("none") : tones.join(", ");
    // The high nibble is reported instead of being dropped silently. For a mask of 0x35 the note
    // names 0x30, and a mask with only high bits set gives "none" followed by the note.
    if (mask & 0xF0) {
        text += QStringLiteral("; bits %1 ignored").arg(Hex(mask & 0xF0));
    }
    return text;
}

// A settings value with the word for what it is, and a note when it exceeds what the
// range checks let through.
QString NumberMeaning(int row, std::uint8_t value) {
    // Indexed by the row of the settings grid, one entry for each row from 0 to 9. The lookup
    // below is unchecked, so a Number field in kImageLayout must have a row in that range, and a
    // new row needs its entry at the same position.
    static const std::array<const char*, 10> kFormats = {"%1",
                                                         "squelch %1",
                                                         "power %1",
                                                         "volume %1",
                                                         "ОК number %1",
                                                         "receive time %1 s",
                                                         "transmit limit %1 s",
                                                         "%1",
                                                         "%1 channels",
                                                         "%1"};
    QString text = QString::fromUtf8(kFormats[static_cast<std::size_t>(row)]).arg(value);
    // Zero replaces the whole text instead of adding to it, because it means that no number is
    // set.
    if (row == kRowOkNumber && value == 0) {
        text = QStringLiteral("no ОК");
    }
    // Row 7 holds half-seconds, whose limit is checked in seconds on the sheet.
    if (row >= 1 && row <= kRowChannelCount && row != kRowTxCall &&
        value > kSettingsUpperLimit[static_cast<std::size_t>(row)]) {
        // A value equal to the limit gets no note. Were the limit of the volume row 9, a byte of
        // 12 would read "volume 12 (above 9)"; the value itself is shown unchanged.
        text +=
            QStringLiteral(" (above %1)").arg(kSettingsUpperLimit[static_cast<std::size_t>(row)]);
    }
    return text;
}

// Takes the whole image and not just the field's byte, because the two checksum cases have to
// recompute their value from it. Each case returns, so the empty string at the end is reached only
// by an encoding that has no case here.
QString Meaning(const ImageField& field, const TParamImage& image) {
    const std::uint8_t byte = image[field.offset];
    switch (field.encoding) {
        case Encoding::FrequencyCode: {
            QString text = Utf8Text(FrequencyText(byte)) + QStringLiteral(" kHz");
            // The comparison is made on the raw code, while the note names the highest frequency,
            // so that it can be read against the kHz value before it.
            if (byte > kHighestFrequencyCode) {
                text += QStringLiteral(" (above %1)").arg(kHighestFrequency);
            }
            return text;
        }
        case Encoding::PasswordPair: {
            // The number loses a leading zero, so it is padded back to two digits: the byte 0x07
            // becomes 7 and is shown as "07".
            QString digits = QString::number(BcdToNumber(byte)).rightJustified(2, '0');
            QString text = QStringLiteral("digits \"%1\"").arg(digits);
            // Each nibble must be a decimal digit. In 0x3C the high nibble is 3 but the low one is
            // 12, so the byte gets the note.
            if ((byte >> 4) > 9 || (byte & 0x0F) > 9) {
                text += QStringLiteral(" (not BCD: a nibble above 9 reads as 1)");
            }
            return text;
        }
        case Encoding::Number:
            return NumberMeaning(field.row, byte);
        case Encoding::HalfSeconds:
            return QStringLiteral("call %1 s").arg(Utf8Text(HalfSecondText(byte)));
        case Encoding::TxToneMask:
            return QStringLiteral("send ") + ToneList(byte, 1);
        case Encoding::RxToneMask:
            return QStringLiteral("receive ") + ToneList(byte, 5);
        case Encoding::ChecksumA:
        case Encoding::ChecksumB: {
            // The stored byte is compared with a checksum computed afresh from the same image, so
            // a wrong one can be shown with the value that would match.
            const std::uint8_t expected = field.encoding == Encoding::ChecksumA
                                              ? ComputeChecksumA(image)
                                              : ComputeChecksumB(image);
            return byte == expected
                       ? QStringLiteral("checksum ok")
                       : QStringLiteral("checksum wrong, expected %1").arg(Hex(expected));
        }
        case Encoding::Fixed: {
            // For a Fixed field the first element of cut is the value the byte must have. A
            // mismatch shows that value in decimal and in hex, since the Hex column holds the byte
            // actually found.
            const std::uint8_t expected = field.cut[0];
            return byte == expected
                       ? QStringLiteral("fixed %1").arg(expected)
                       : QStringLiteral("fixed, expected %1 (%2)").arg(expected).arg(Hex(expected));
        }
    }
    return {};
}

void PrintBytes(QTextStream& out, const TParamFileRecord& record) {
    const TParamImage image = record.Image();
    TextTable table;
    table.AlignRight(0);
    table.Add({QStringLiteral("Offset"), QStringLiteral("Field"), QStringLiteral("Hex"),
               QStringLiteral("Meaning")});
    for (const ImageField& field : kImageLayout) {
        table.Add({QString::number(field.offset), Utf8Text(field.name), Hex(image[field.offset]),
                   Meaning(field, image)});
    }
    // The band byte belongs to the record and not to the image, so the loop over kImageLayout does
    // not reach it and it gets its own last row.
    const std::uint8_t band = record.BandByte();
    QString bandMeaning = BandOfRecord(record) == Band::VHF
                              ? QStringLiteral("VHF (%1)").arg(Utf8Text(kBandVhf))
                              : QStringLiteral("HF (%1)").arg(Utf8Text(kBandHf));
    // Explains why a byte that is neither of the two usual values still has a band: a byte of 5,
    // for example, is listed as HF with this note.
    if (band != kBandByteVHF && band != kBandByteHF) {
        bandMeaning += QStringLiteral(": any value but 1");
    }
    table.Add({QString::number(kOffsetBand), QStringLiteral("Band"), Hex(band), bandMeaning});
    table.Print(out);
}

QJsonObject ShowJson(const QString& command, const QString& name, const LoadedRecord& loaded,
                     bool withBytes) {
    const TParamFileRecord& record = loaded.record;
    QJsonObject o = SuccessJson(command);
    o.insert(QStringLiteral("file"), name);
    o.insert(QStringLiteral("sheet"), SheetJson({record.Image(), record.BandByte()}, true));
    InsertImage(o, record.Image(), true);  // the sheet shows the password too
    o.insert(QStringLiteral("band_byte"), record.BandByte());
    // Inserted for sound records too, so a script can look for the key without first testing
    // whether it exists.
    o.insert(QStringLiteral("record_faults"), RecordFaultsJson(loaded));
    if (withBytes) {
        QJsonArray bytes;
        // Image offsets are used directly on the record's bytes, which works because the image
        // lies at the start of the record. The band byte is not in this list; it is already in the
        // object as band_byte.
        for (const ImageField& field : kImageLayout) {
            bytes.append(QJsonObject{{QStringLiteral("offset"), field.offset},
                                     {QStringLiteral("field"), Utf8Text(field.name)},
                                     {QStringLiteral("value"), record.bytes[field.offset]}});
        }
        o.insert(QStringLiteral("bytes"), bytes);
    }
    return o;
}

// Returns the exit status. Faults in a record that could be loaded do not change it: only a failed
// load gives kExitFailure, and a wrong command line ends earlier with its own status.
int RunShow(const QStringList& args) {
    QTextStream out(stdout);

    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(
        "Друкує аркуш параметрів, який показує de4prog, коли завантажує ФАЙЛ.dat: кожне\n"
        "налаштування з його значенням, частоти прийому й передачі кожного каналу, вісім\n"
        "тональних викликів і діапазон. Невдале завантаження повідомляється на стандартний вивід\n"
        "помилок так, як це робить de4prog (код завершення 1); хибний командний рядок дає код 2.\n"
        "Файл, якого de4prog так би не зберіг (не 31 байт завдовжки, байт діапазону ні 1, ні 0,\n"
        "контрольна сума не збігається зі своїм блоком), показується все одно, а що з ним не так,\n"
        "сказано на стандартному виводі помилок (--json: \"record_faults\")."));
    const QCommandLineOption helpOption = HelpOption();
    parser.addOption(helpOption);
    const QCommandLineOption bytesOption(
        QStringLiteral("bytes"),
        Words::tr("Перелічити також 31 байт файлу: зсув, поле, значення й зміст."));
    parser.addOption(bytesOption);
    const QCommandLineOption jsonOption = JsonOption(
        Words::tr("Натомість надрукувати один об'єкт JSON: аркуш за ключами полів, образ у "
                  "шістнадцятковому вигляді та його SHA-256 (--bytes: кожен байт із його полем)."));
    parser.addOption(jsonOption);
    parser.addPositionalArgument(Words::tr("ФАЙЛ.dat"),
                                 Words::tr("Файл параметрів, який показати."));

    const QString usage = Words::tr(
                              "Використання: %1 [--bytes] [--json] ФАЙЛ.dat\n"
                              "")
                              .arg(args.value(0));
    // A status here means the command is already finished, so it is passed on as it is. Without
    // one, the options can be read.
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 1)) {
        return *status;
    }
    const QStringList files = parser.positionalArguments();
    // The call to front() below needs at least one argument, so an empty list has to be refused
    // first.
    if (files.isEmpty()) {
        return UsageError(args.value(0), Words::tr("файл не задано"), usage);
    }

    // The name as typed is kept for messages and JSON, while the native form is used only to open
    // the file.
    const QString name = files.front();
    const std::string path = NativeName(name);
    const auto access = MakeSystemFileAccess();
    LoadedRecord loaded;
    const FileResult result = LoadCheckedRecord(*access, path, loaded);
    const bool json = parser.isSet(jsonOption);
    // With --json a failed load still yields one JSON object, so the reader of the output never
    // has to parse plain text. Both forms end with the same status.
    if (!result.Succeeded()) {
        if (json) {
            QJsonObject failure = FailureJson(args.value(0), FileFailureKind(result.failure),
                                              Utf8Text(result.Message()));
            failure.insert(QStringLiteral("file"), name);
            PrintJson(failure);
        } else {
            PrintFileFailure(args.value(0), name, result.Message());
        }
        return kExitFailure;
    }
    // Returns before the check for faults below, so in JSON mode they appear only under
    // record_faults and not as a separate message.
    if (json) {
        PrintJson(ShowJson(args.value(0), name, loaded, parser.isSet(bytesOption)));
        return kExitOk;
    }
    // A warning and not an exit: the sheet is printed after it and the command still succeeds.
    if (!loaded.Sound()) {
        PrintFileFailure(args.value(0), name, RecordFaultsText(loaded).toStdString(),
                         Words::tr("; показано так, як його завантажує de4prog.\n").toStdString());
    }
    const TParamFileRecord& record = loaded.record;

    // The sheet as the window has it after this load: created, the image shown, the
    // record's band chosen.
    ParamSheet sheet;
    sheet.FormCreate();
    // LoadRecordIntoSheet fills the grids and check boxes and returns the band to select. SetBand
    // must follow before PrintSheet, which reads the chosen band.
    sheet.SetBand(LoadRecordIntoSheet(sheet, record));
    PrintSheet(out, sheet);
    if (parser.isSet(bytesOption)) {
        out << '\n';
        PrintBytes(out, record);
    }
    return kExitOk;
}

}  // namespace

// QT_TRANSLATE_NOOP only marks the summary for the translation tools; the text stored here is the
// untranslated source.
DE4_COMMAND(show, "show",
            QT_TRANSLATE_NOOP("Words",
                              "надрукувати аркуш параметрів із файлу .dat (--bytes: його 31 байт)"),
            RunShow);

}  // namespace de4::tool
