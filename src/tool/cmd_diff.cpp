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
#include "csv/RecordFile.h"
#include "files/ParamFile.h"
#include "journal/LinkOutcome.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/RecordFindings.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// Exit statuses of diff.
enum DiffStatus : int {
    // 0 and 1 both stand for a finished comparison; 3 is returned as soon as one operand cannot be
    // read, before anything is compared.
    kDiffIdentical = 0,
    kDiffDiffer = 1,
    kDiffUsage = 2,
    kDiffUnreadable = 3,
};

// The match is case-sensitive and only at the start of the argument: "station:com1" means the port
// com1, and a file of that very name has to be given with a folder, as "./station:com1".
const QString kStationPrefix = QStringLiteral("station:");

// RunDiff fills in only the text; ReadOperand then sets either the record or the failure and its
// message. The file member stays empty for a station, and that is how the printing code tells
// which side can have record faults. RunDiff initialises the struct by position, so the order of
// the members matters.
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
    // The status is cleared before the outcome is looked at, so this happens after a failed
    // read-out as well as after a good one.
    cli.host().ClearStatus();
    if (read.Succeeded()) {
        // What was received is dereferenced only on this branch, after success is known. A station
        // gives the image alone, so the second member stays empty; the help text accordingly
        // promises the range only when both operands are files.
        operand.record = {*read.received, std::nullopt};
    } else {
        operand.failure = journal::OutcomeText(journal::OutcomeOf(read.result));
        operand.message = Utf8Text(FailureMessage(read.result));
    }
    return read.Succeeded();
}

// Returns false with failure and message set when there is no record to compare. A record that
// loads but has faults still counts as read: its faults stay in operand.file, and RunDiff decides
// how to tell them.
bool ReadOperand(Operand& operand) {
    if (IsStation(operand.text)) {
        // Dropping the prefix turns "station:com1" into "com1". RunDiff has refused the bare
        // prefix before this, so the device name is not empty here.
        return ReadStationOperand(operand.text.mid(kStationPrefix.size()), operand);
    }
    // As the window's "ЧИТАННЯ" and its comparison read a file: a .csv sheet table by its
    // first row, any other as a .dat record.
    const auto files = MakeSystemFileAccess();
    const csv::RecordFromFile loaded = csv::LoadRecordFile(*files, NativeName(operand.text));
    if (!loaded.Succeeded()) {
        // Two stages can fail. If the file itself was read, the fault lies in its contents and the
        // kind is "bad-table"; otherwise the kind is that of the file failure.
        operand.failure = loaded.file.Succeeded() ? QStringLiteral("bad-table")
                                                  : FileFailureKind(loaded.file.failure);
        operand.message = Utf8Text(loaded.Message());
        return false;
    }
    operand.record = ComparedOfFile(loaded.loaded.record);
    // The whole load result is kept beside the compared record, because the record alone does not
    // say what was wrong with the file.
    operand.file = loaded.loaded;
    return true;
}

// A byte of the table, "**" where it would give the password away.
QString ShownHex(const TParamImage& image, std::size_t offset, bool showPassword) {
    return QString::fromStdString(ShownByteText(image, offset, showPassword));
}

void PrintText(const Operand& a, const Operand& b, const RecordComparison& diff,
               bool showPassword) {
    // The names as they were given, also those that are no valid UTF-8.
    const std::string names = "A: " + NativeName(a.text) + "\nB: " + NativeName(b.text) + "\n";
    // The bytes go straight to stdout before the text stream exists. QTextStream holds text in its
    // own buffer, so a direct write made after it had been used could come out ahead of its text.
    std::fwrite(names.data(), 1, names.size(), stdout);
    QTextStream out(stdout);
    if (diff.Identical()) {
        out << Words::tr("Однакові.\n");
        return;
    }
    TextTable table(QStringLiteral("  "));
    table.Add({Words::tr("поле"), QStringLiteral("A"), QStringLiteral("B")});
    // In a FieldChange, before belongs to A and after to B, which is the order of the column
    // headings.
    for (const FieldChange& c : diff.fields) {
        table.Add({Utf8Text(SheetFieldTitle(*c.field)),
                   Utf8Text(ShownValue(*c.field, c.before, showPassword)),
                   Utf8Text(ShownValue(*c.field, c.after, showPassword))});
    }
    // These bytes have no value on the sheet, so both cells are looked up in the two images at the
    // same offset, under the field's name in the image.
    for (const ByteChange& c : diff.bytes) {
        table.Add({Words::tr("%1 (байт %2)").arg(Utf8Text(c.field->name)).arg(c.field->offset),
                   ShownHex(a.record.image, c.field->offset, showPassword),
                   ShownHex(b.record.image, c.field->offset, showPassword)});
    }
    table.Print(out);
    // A differing byte counts like a differing field: two fields and one byte give 3. The case of
    // exactly 1 has a sentence of its own because the wording changes with the number.
    const std::size_t n = diff.fields.size() + diff.bytes.size();
    out << (n == 1 ? Words::tr("1 поле різниться.\n")
                   : Words::tr("Полів, що різняться: %1.\n").arg(n));
}

QJsonObject SideJson(const Operand& operand, bool showPassword) {
    QJsonObject side{{QStringLiteral("source"), operand.text},
                     {QStringLiteral("sheet"), SheetJson(operand.record, showPassword)}};
    // The key is left out for a station, so a reader of the JSON must not expect it on both sides.
    if (operand.file) {
        side.insert(QStringLiteral("record_faults"), RecordFaultsJson(*operand.file));
    }
    return side;
}

// Both sheets are printed in full even when the records are identical, and "differences" and
// "bytes" are then empty arrays, not absent keys.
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
    parser.setApplicationDescription(Words::tr(
        "Порівнює два записи параметрів поле за полем і друкує кожне поле, що різниться, під\n"
        "заголовком самого аркуша, з одиницею: рядки налаштувань, частоти прийому й передачі\n"
        "кожного каналу в кГц, тональні виклики, а діапазон — коли обидва є файлами. A і B —\n"
        "кожен файл .dat, таблиця аркуша .csv (її перший рядок, як його завантажує de4prog)\n"
        "або station:ПРИСТРІЙ, пам'ять радіостанції на тому порту (зчитана так, як її зчитує\n"
        "\"ЗЧИТУВАННЯ РПЗУ\"; її повідомлення йдуть на стандартний вивід помилок).\n"
        "Байти, що різняться там, де аркуш їх не показує (контрольна сума, що не збігається,\n"
        "сталий байт), перелічено за їхніми назвами в образі. Пароль показано як ******, а\n"
        "байти, що його містять або підсумовують, — як **. Файл, якого de4prog так би не\n"
        "зберіг (не 31 байт завдовжки, байт діапазону ні 1, ні 0, контрольна сума не збігається),\n"
        "порівнюється все одно, а що з ним не так, сказано на стандартному виводі помилок\n"
        "(--json: \"record_faults\" його боку)."));
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption showPasswordOption =
        ShowPasswordOption(Words::tr("Показати цифри пароля."));
    const QCommandLineOption jsonOption = JsonOption(Words::tr(
        "Натомість надрукувати один об'єкт JSON: обидва аркуші за ключами полів і відмінності."));
    parser.addOptions({helpOption, showPasswordOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("A"),
                                 Words::tr("ФАЙЛ.dat, ФАЙЛ.csv або station:ПРИСТРІЙ"));
    parser.addPositionalArgument(QStringLiteral("B"),
                                 Words::tr("ФАЙЛ.dat, ФАЙЛ.csv або station:ПРИСТРІЙ"));

    const QString usage = Words::tr(
                              "Використання: %1 A B [--show-password] [--json]\n"
                              "")
                              .arg(command);
    const QString twoRecords = Words::tr("потрібні два записи, A і B");
    CommandLineRules rules{usage, StatusHelp::Comparison, 2};
    rules.tooMany = twoRecords;
    // A status here means the command ends now, as after printing help; no value means the
    // arguments were accepted and the work goes on.
    if (const auto status = ParseCommandLine(parser, args, helpOption, rules)) {
        return *status;
    }
    const QStringList operands = parser.positionalArguments();
    if (operands.size() != 2) {
        return UsageError(command, twoRecords, usage);
    }
    for (const QString& operand : operands) {
        // A bare "station:" would otherwise pass as a station operand and reach the link with an
        // empty port name.
        if (operand == kStationPrefix) {
            return UsageError(command, Words::tr("station: потребує пристрою"), usage);
        }
    }
    if (IsStation(operands[0]) || IsStation(operands[1])) {
        // A station's read-out is journalled: the journal is written while A and B are read.
        std::vector<NamedFile> files;
        for (const QString& operand : operands) {
            if (!IsStation(operand)) {
                // Comparing by text is enough to find the letter: this block runs only if one
                // operand is a station, so at most one is a file and the two texts differ.
                files.push_back(
                    {operand == operands[0] ? QStringLiteral("A") : QStringLiteral("B"), operand});
            }
        }
        // Refuses the command when the journal is itself the file to be compared, since reading
        // the station would write to it. Two files need no such check, as only a station's
        // read-out opens the journal here.
        if (const auto refused = RefuseOutputOverInput(command, usage, {JournalFile()}, files)) {
            return *refused;
        }
    }
    const bool json = parser.isSet(jsonOption);
    const bool showPassword = parser.isSet(showPasswordOption);

    Operand a{operands[0], {}, {}, {}, {}};
    Operand b{operands[1], {}, {}, {}, {}};
    // A is read completely before B, and a failure ends the command at once, so B is not touched
    // when A cannot be read. The loop goes over pointers so that the results land in a and b
    // themselves.
    for (Operand* operand : {&a, &b}) {
        if (!ReadOperand(*operand)) {
            if (json) {
                QJsonObject o = FailureJson(command, operand->failure, operand->message);
                // The source tells the reader which of the two operands failed.
                o.insert(QStringLiteral("source"), operand->text);
                PrintJson(o);
            } else {
                // A message that already ends in "!" gets only a line break; any other gets a full
                // stop first.
                PrintFileFailure(command, operand->text, operand->message.toStdString(),
                                 operand->message.endsWith('!') ? "\n" : ".\n");
            }
            return kDiffUnreadable;
        }
        // Faults do not stop the comparison. With --json they are not printed here, because
        // SideJson puts them into "record_faults" of that side.
        if (!json && operand->file && !operand->file->Sound()) {
            PrintFileFailure(
                command, operand->text, RecordFaultsText(*operand->file).toStdString(),
                Words::tr("; порівняно так, як його завантажує de4prog.\n").toStdString());
        }
    }

    const RecordComparison diff = CompareRecords(a.record, b.record);
    if (json) {
        PrintJsonResult(command, a, b, diff, showPassword);
    } else {
        PrintText(a, b, diff, showPassword);
    }
    // The status comes from the same comparison that was printed, so 1 reports a difference, not
    // an error.
    return diff.Identical() ? kDiffIdentical : kDiffDiffer;
}

}  // namespace

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it untranslated at
// this point; its context has to stay "Words" for a later lookup there to find it.
DE4_COMMAND(diff, "diff",
            QT_TRANSLATE_NOOP("Words",
                              "порівняти два записи поле за полем (файли .dat чи .csv або "
                              "station:ПРИСТРІЙ)"),
            RunDiff);

}  // namespace de4::tool
