// de4tool diff: two records compared field by field, each a .dat file or a station's
// memory, in the sheet's own titles and units.
#include <unistd.h>

#include <QCommandLineParser>
#include <QJsonArray>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <string>

#include "files/ParamFile.h"
#include "journal/RecordDiff.h"
#include "journal/RecordedExchanges.h"
#include "link/Link.h"
#include "link/SerialCommPort.h"
#include "platform/System.h"
#include "text/Hex.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"
#include "tool/ToolJournal.h"

namespace de4::tool {
namespace {

// Exit statuses of diff.
enum DiffStatus : int {
    // Differing records have a status of their own, apart from wrong usage and a record that could
    // not be read, so a script can tell the three cases from one another.
    kDiffIdentical = 0,
    kDiffDiffer = 1,
    kDiffUsage = 2,
    kDiffUnreadable = 3,
};

// An operand that begins so names a device, and anything else is a file path. A file whose own
// name begins with it can still be given with a folder in front, as in ./station:x.dat.
const QString kStationPrefix = QStringLiteral("station:");

// One side of the comparison. Reading fills either the record or the pair of failure and message;
// the reader's return value says which of them to use.
struct Operand {
    QString text;  // as given
    ComparedRecord record;
    QString failure;  // the failure's kind, when it could not be read
    QString message;
};

// Reads the station's memory; its messages go to standard error so that standard output
// holds only the comparison. The read-out is journalled like any other.
bool ReadStation(const QString& device, Operand& operand) {
    auto serial = MakeSystemCommPort();
    // "com1" is only the name under which the link asks for the port; the device behind it is the
    // one given here. The link's PortName below has to be the same word.
    serial->SetDevice("com1", SerialCommPort::DeviceForArgument(NativeName(device)));
    // Both streams are standard error, so it is descriptor 2 that is asked whether it is a
    // terminal.
    ConsoleLinkHost console(stderr, stderr, ::isatty(2) == 1);
    // The link reports to the recording host, which stands in front of the console. The recorder
    // below is given this same host and link, so what it journals is what this link did.
    journal::RecordingHost host(console);
    RadioLink link(*serial, host);
    link.PortName = "com1";

    ToolJournal journal(device);
    journal::Recorder recorder{link, host, journal.Journal(), journal.Context()};
    journal::ReadOutcome read = journal::ReadRecorded(recorder, journal::Exchange::Read, {}, {});
    // The port is closed before the result is looked at, so a failed read gives it up as well.
    // Operand B may name the same device and then opens it anew.
    link.ClosePortOnExit();
    console.ClearStatus();
    // Stands before the branch because a read that failed is journalled too.
    journal.Append(read.entry);
    if (read.ok) {
        // A station's memory brings no band byte, so that part stays empty; only a .dat file
        // supplies one, which is why the band is compared only between two files.
        operand.record = {*read.received, std::nullopt};
    } else {
        operand.failure = read.entry.outcome;
        operand.message = read.entry.message;
    }
    return read.ok;
}

// Reads one operand from wherever it points. Both ways leave the operand in the same form, so the
// comparison and the output need not know where a record came from.
bool ReadOperand(Operand& operand) {
    if (operand.text.startsWith(kStationPrefix)) {
        return ReadStation(operand.text.mid(kStationPrefix.size()), operand);
    }
    const auto files = MakeSystemFileAccess();
    TParamFileRecord record;
    const FileResult result = ReadParamFile(*files, NativeName(operand.text), record);
    if (!result.Succeeded()) {
        // The kind is a word for the JSON output, the message is for people; both are kept because
        // the output form is chosen by the caller.
        operand.failure = FileFailureKind(result.failure);
        operand.message = Q(result.Message());
        return false;
    }
    operand.record = {record.Image(), record.BandByte()};
    return true;
}

QString Hex(std::uint8_t byte) {
    return QString::fromStdString(HexByte(byte));
}

// Prints the names, then a table with the sheet's fields first and the bytes that no field shows
// after them. Field values pass through ShownValue with the password flag, so a password that
// differs still gets its row without its digits unless they were asked for.
void PrintText(const Operand& a, const Operand& b, const RecordComparison& diff,
               bool showPassword) {
    // The names as they were given, also those that are no valid UTF-8.
    const std::string names = "A: " + NativeName(a.text) + "\nB: " + NativeName(b.text) + "\n";
    // Goes out through stdio before the text stream on the same stdout is made. The stream has a
    // buffer of its own, so names written after it had started could end up in the wrong place.
    std::fwrite(names.data(), 1, names.size(), stdout);
    QTextStream out(stdout);
    if (diff.Identical()) {
        out << "Identical.\n";
        return;
    }
    TextTable table(QStringLiteral("  "));
    table.Add({QStringLiteral("field"), QStringLiteral("A"), QStringLiteral("B")});
    for (const FieldChange& c : diff.fields) {
        table.Add({Q(SheetFieldTitle(*c.field)), Q(ShownValue(*c.field, c.before, showPassword)),
                   Q(ShownValue(*c.field, c.after, showPassword))});
    }
    for (const ByteChange& c : diff.bytes) {
        table.Add({QStringLiteral("%1 (byte %2)").arg(Q(c.field->name)).arg(c.field->offset),
                   Hex(c.before), Hex(c.after)});
    }
    table.Print(out);
    // Hidden bytes count as fields here: two differing fields and one byte give "3 fields differ."
    const std::size_t n = diff.fields.size() + diff.bytes.size();
    out << n << (n == 1 ? " field differs.\n" : " fields differ.\n");
}

// Holds the operand's whole sheet and not only what differs, so a reader of the JSON needs no
// second command to see the rest.
QJsonObject SideJson(const Operand& operand, bool showPassword) {
    return {{QStringLiteral("source"), operand.text},
            {QStringLiteral("sheet"), SheetJson(operand.record, showPassword)}};
}

// Writes the same comparison as the text form, but keyed for programs. The two difference lists
// are present even when the records are identical, and are then empty.
void PrintJsonResult(const QString& command, const Operand& a, const Operand& b,
                     const RecordComparison& diff, bool showPassword) {
    QJsonObject o = SuccessJson(command);
    o.insert(QStringLiteral("identical"), diff.Identical());
    o.insert(QStringLiteral("a"), SideJson(a, showPassword));
    o.insert(QStringLiteral("b"), SideJson(b, showPassword));
    QJsonArray fields;
    for (const FieldChange& c : diff.fields) {
        fields.append(
            QJsonObject{{QStringLiteral("key"), Q(c.field->key)},
                        {QStringLiteral("title"), Q(SheetFieldTitle(*c.field))},
                        {QStringLiteral("a"), FieldJson(*c.field, c.before, showPassword)},
                        {QStringLiteral("b"), FieldJson(*c.field, c.after, showPassword)}});
    }
    o.insert(QStringLiteral("differences"), fields);
    QJsonArray bytes;
    for (const ByteChange& c : diff.bytes) {
        // The byte values are JSON numbers, where the text form prints hexadecimal: a byte 0x2A
        // appears here as 42.
        bytes.append(QJsonObject{{QStringLiteral("field"), Q(c.field->name)},
                                 {QStringLiteral("offset"), c.field->offset},
                                 {QStringLiteral("a"), c.before},
                                 {QStringLiteral("b"), c.after}});
    }
    o.insert(QStringLiteral("bytes"), bytes);
    PrintJson(o);
}

// Checks the whole command line before anything is read, reads A and then B, compares them and
// prints one of the two forms. The exit status comes from the comparison alone, so it is the same
// with and without --json.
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
        "byte) are listed by their name in the image. The password is shown as ******.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption showPasswordOption(QStringLiteral("show-password"),
                                                QStringLiteral("Show the password's digits."));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object instead: both sheets by field key, and the "
                       "differences."));
    parser.addOptions({helpOption, showPasswordOption, jsonOption});
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("FILE.dat or station:DEVICE"));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("FILE.dat or station:DEVICE"));

    const QString usage = QStringLiteral("Usage: %1 A B [--show-password] [--json]\n").arg(command);
    // One wording serves both mistakes: too many operands are refused by the parser's rules, too
    // few by the count below.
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
    // Both operands are looked at before either is read. Otherwise a missing device in B would
    // come to light only after A had been read, perhaps over the line from a station.
    for (const QString& operand : operands) {
        if (operand == kStationPrefix) {
            return UsageError(command, QStringLiteral("station: needs a device"), usage);
        }
    }
    const bool json = parser.isSet(jsonOption);
    const bool showPassword = parser.isSet(showPasswordOption);

    Operand a{operands[0], {}, {}, {}};
    Operand b{operands[1], {}, {}, {}};
    // The first failure ends the run, so when A cannot be read B is not touched and one failure is
    // reported, not two.
    for (Operand* operand : {&a, &b}) {
        if (!ReadOperand(*operand)) {
            if (json) {
                QJsonObject o = FailureJson(command, operand->failure, operand->message);
                // The failure object is made from the command, kind and message; this adds which
                // of the two operands it was.
                o.insert(QStringLiteral("source"), operand->text);
                PrintJson(o);
            } else {
                // Some messages end in an exclamation mark already, and a full stop after it would
                // look wrong.
                PrintFileFailure(command, operand->text, operand->message.toStdString(),
                                 operand->message.endsWith('!') ? "\n" : ".\n");
            }
            return kDiffUnreadable;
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

DE4_COMMAND(diff, "diff", "compare two records field by field (.dat files or station:DEVICE)",
            RunDiff);

}  // namespace de4::tool
