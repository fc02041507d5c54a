// de4tool diff: two records compared field by field, each a .dat file or a station's
// memory, in the sheet's own titles and units.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <string>

#include "commands/LinkMessages.h"
#include "commands/RecordCheck.h"
#include "commands/RecordDiff.h"
#include "commands/StationJobs.h"
#include "files/ParamFile.h"
#include "journal/LinkOutcome.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "text/Hex.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/RecordFindings.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

// Exit statuses of diff.
enum DiffStatus : int {
    kDiffIdentical = 0,
    kDiffDiffer = 1,
    kDiffUsage = 2,
    kDiffUnreadable = 3,
};

const QString kStationPrefix = QStringLiteral("station:");

struct Operand {
    QString text;  // as given
    ComparedRecord record;
    QString failure;  // the failure's kind, when it could not be read
    QString message;
    std::optional<LoadedRecord> file;  // a file's record, with what is wrong with it
};

bool IsStation(const QString& text) {
    return text.startsWith(kStationPrefix);
}

// Reads the station's memory (ReadStation, commands/StationJobs.h); its messages go to
// standard error so that standard output holds only the comparison. The read-out is
// journalled like any other, and the port is named in its messages as it was given.
bool ReadStationOperand(const QString& device, Operand& operand) {
    CliLink cli(NativeName(device), false, stderr);
    ToolJournal journal(device);
    const ReadOutcome read = ReadStation(cli.link(), journal.Observer());
    cli.host().ClearStatus();
    if (read.Succeeded()) {
        operand.record = {*read.received, std::nullopt};
    } else {
        operand.failure = journal::OutcomeText(journal::OutcomeOf(read.result));
        operand.message = Utf8Text(FailureMessage(read.result));
    }
    return read.Succeeded();
}

bool ReadOperand(Operand& operand) {
    if (IsStation(operand.text)) {
        return ReadStationOperand(operand.text.mid(kStationPrefix.size()), operand);
    }
    const auto files = MakeSystemFileAccess();
    LoadedRecord loaded;
    const FileResult result = LoadCheckedRecord(*files, NativeName(operand.text), loaded);
    if (!result.Succeeded()) {
        operand.failure = FileFailureKind(result.failure);
        operand.message = Utf8Text(result.Message());
        return false;
    }
    operand.record = {loaded.record.Image(), loaded.record.BandByte()};
    operand.file = loaded;
    return true;
}

// A byte of the table, "**" where it would give the password away.
QString ShownHex(const TParamImage& image, std::size_t offset, bool showPassword) {
    const std::optional<std::uint8_t> byte = ShownByte(image, offset, showPassword);
    return byte ? QString::fromStdString(HexByte(*byte)) : QStringLiteral("**");
}

void PrintText(const Operand& a, const Operand& b, const RecordComparison& diff,
               bool showPassword) {
    // The names as they were given, also those that are no valid UTF-8.
    const std::string names = "A: " + NativeName(a.text) + "\nB: " + NativeName(b.text) + "\n";
    std::fwrite(names.data(), 1, names.size(), stdout);
    QTextStream out(stdout);
    if (diff.Identical()) {
        out << "Identical.\n";
        return;
    }
    TextTable table(QStringLiteral("  "));
    table.Add({QStringLiteral("field"), QStringLiteral("A"), QStringLiteral("B")});
    for (const FieldChange& c : diff.fields) {
        table.Add({Utf8Text(SheetFieldTitle(*c.field)),
                   Utf8Text(ShownValue(*c.field, c.before, showPassword)),
                   Utf8Text(ShownValue(*c.field, c.after, showPassword))});
    }
    for (const ByteChange& c : diff.bytes) {
        table.Add({QStringLiteral("%1 (byte %2)").arg(Utf8Text(c.field->name)).arg(c.field->offset),
                   ShownHex(a.record.image, c.field->offset, showPassword),
                   ShownHex(b.record.image, c.field->offset, showPassword)});
    }
    table.Print(out);
    const std::size_t n = diff.fields.size() + diff.bytes.size();
    out << n << (n == 1 ? " field differs.\n" : " fields differ.\n");
}

QJsonObject SideJson(const Operand& operand, bool showPassword) {
    QJsonObject side{{QStringLiteral("source"), operand.text},
                     {QStringLiteral("sheet"), SheetJson(operand.record, showPassword)}};
    if (operand.file) {
        side.insert(QStringLiteral("record_faults"), RecordFaultsJson(*operand.file));
    }
    return side;
}

void PrintJsonResult(const QString& command, const Operand& a, const Operand& b,
                     const RecordComparison& diff, bool showPassword) {
    QJsonObject o = SuccessJson(command);
    o.insert(QStringLiteral("identical"), diff.Identical());
    o.insert(QStringLiteral("a"), SideJson(a, showPassword));
    o.insert(QStringLiteral("b"), SideJson(b, showPassword));
    QJsonArray fields;
    for (const FieldChange& c : diff.fields) {
        fields.append(
            QJsonObject{{QStringLiteral("key"), Utf8Text(c.field->key)},
                        {QStringLiteral("title"), Utf8Text(SheetFieldTitle(*c.field))},
                        {QStringLiteral("a"), FieldJson(*c.field, c.before, showPassword)},
                        {QStringLiteral("b"), FieldJson(*c.field, c.after, showPassword)}});
    }
    o.insert(QStringLiteral("differences"), fields);
    QJsonArray bytes;
    for (const ByteChange& c : diff.bytes) {
        const std::size_t at = c.field->offset;
        bytes.append(
            QJsonObject{{QStringLiteral("field"), Utf8Text(c.field->name)},
                        {QStringLiteral("offset"), c.field->offset},
                        {QStringLiteral("a"), ShownByteJson(a.record.image, at, showPassword)},
                        {QStringLiteral("b"), ShownByteJson(b.record.image, at, showPassword)}});
    }
    o.insert(QStringLiteral("bytes"), bytes);
    PrintJson(o);
}

int RunDiff(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Compares two parameter records field by field and prints each field that differs by\n"
        "the sheet's own title, with its unit: the settings rows, each channel's receive and\n"
        "transmit frequency in kHz, the tone calls, and the band when both are files. A and\n"
        "B are each a .dat file or station:DEVICE, the memory of the station on that port\n"
        "(read as \"ЗЧИТУВАННЯ РПЗУ\" reads it; its messages go to standard error). Bytes\n"
        "that differ where the sheet shows none (a checksum that does not match, a fixed\n"
        "byte) are listed by their name in the image. The password is shown as ******, and\n"
        "the bytes that hold or sum it as **. A file that de4prog would not have saved so\n"
        "(not 31 bytes long, a band byte neither 1 nor 0, a checksum that does not match)\n"
        "is compared all the same, and what is wrong with it is said on standard error\n"
        "(--json: \"record_faults\" of its side).");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption showPasswordOption =
        ShowPasswordOption(QStringLiteral("Show the password's digits."));
    const QCommandLineOption jsonOption = JsonOption(
        QStringLiteral("Print one JSON object instead: both sheets by field key, and the "
                       "differences."));
    parser.addOptions({helpOption, showPasswordOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("FILE.dat or station:DEVICE"));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("FILE.dat or station:DEVICE"));

    const QString usage = QStringLiteral("Usage: %1 A B [--show-password] [--json]\n").arg(command);
    const QString twoRecords = QStringLiteral("two records are needed, A and B");
    CommandLineRules rules{usage, StatusHelp::Comparison, 2};
    rules.tooMany = twoRecords;
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        return *status;
    }
    const QStringList operands = parser.positionalArguments();
    if (operands.size() != 2) {
        return UsageError(command, twoRecords, usage);
    }
    for (const QString& operand : operands) {
        if (operand == kStationPrefix) {
            return UsageError(command, QStringLiteral("station: needs a device"), usage);
        }
    }
    if (IsStation(operands[0]) || IsStation(operands[1])) {
        // A station's read-out is journalled: the journal is written while A and B are read.
        std::vector<NamedFile> files;
        for (const QString& operand : operands) {
            if (!IsStation(operand)) {
                files.push_back(
                    {operand == operands[0] ? QStringLiteral("A") : QStringLiteral("B"), operand});
            }
        }
        if (const auto refused = RefuseOutputOverInput(command, usage, {JournalFile()}, files)) {
            return *refused;
        }
    }
    const bool json = parser.isSet(jsonOption);
    const bool showPassword = parser.isSet(showPasswordOption);

    Operand a{operands[0], {}, {}, {}, {}};
    Operand b{operands[1], {}, {}, {}, {}};
    for (Operand* operand : {&a, &b}) {
        if (!ReadOperand(*operand)) {
            if (json) {
                QJsonObject o = FailureJson(command, operand->failure, operand->message);
                o.insert(QStringLiteral("source"), operand->text);
                PrintJson(o);
            } else {
                PrintFileFailure(command, operand->text, operand->message.toStdString(),
                                 operand->message.endsWith('!') ? "\n" : ".\n");
            }
            return kDiffUnreadable;
        }
        if (!json && operand->file && !operand->file->Sound()) {
            PrintFileFailure(command, operand->text, RecordFaultsText(*operand->file).toStdString(),
                             "; compared as de4prog loads it.\n");
        }
    }

    const RecordComparison diff = CompareRecords(a.record, b.record);
    if (json) {
        PrintJsonResult(command, a, b, diff, showPassword);
    } else {
        PrintText(a, b, diff, showPassword);
    }
    return diff.Identical() ? kDiffIdentical : kDiffDiffer;
}

}  // namespace

DE4_COMMAND(diff, "diff",
            QT_TRANSLATE_NOOP(
                "de4tool", "порівняти два записи поле за полем (файли .dat або station:ПРИСТРІЙ)"),
            RunDiff);

}  // namespace de4::tool
