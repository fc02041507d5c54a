// de4tool journal: the record of every programming, read-out and verify, as a table.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <map>
#include <set>

#include "commands/RecordDiff.h"
#include "journal/Journal.h"
#include "platform/Arguments.h"
#include "platform/System.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"

namespace de4::tool {
namespace {

// The most line numbers named in the note of unreadable lines; the rest are counted.
constexpr std::size_t kNamedLines = 10;

// The station a line is about: its label, else the adapter's serial number, else the
// device.
QString StationKey(const journal::Entry& e) {
    if (!e.label.isEmpty()) {
        return QStringLiteral("label:") + e.label;
    }
    if (!e.context.serial.isEmpty()) {
        return QStringLiteral("serial:") + e.context.serial;
    }
    return QStringLiteral("device:") + e.context.device;
}

// A line with what its station is known to have held before it, when the journal knows.
struct Row {
    const journal::Entry* entry;
    std::optional<TParamImage> previous;
    bool firstOfStation = true;  // no earlier line of the station at all
};

// What a line shows the station to hold afterwards: the image of a programming that
// reached "Програмування завершено", of a read-out or verify that came back whole. A
// failed line shows nothing of it: its image never reached the station, or came back
// with wrong checksums.
std::optional<TParamImage> KnownHeld(const journal::Entry& e) {
    return e.Succeeded() ? e.image : std::nullopt;
}

std::vector<Row> WithPrevious(const std::vector<journal::Entry>& entries) {
    std::map<QString, TParamImage> held;
    std::set<QString> seen;
    std::vector<Row> rows;
    for (const journal::Entry& e : entries) {
        const QString key = StationKey(e);
        Row row{&e, std::nullopt, !seen.contains(key)};
        if (const auto it = held.find(key); it != held.end()) {
            row.previous = it->second;
        }
        if (const std::optional<TParamImage> image = KnownHeld(e)) {
            held[key] = *image;
        }
        seen.insert(key);
        rows.push_back(row);
    }
    return rows;
}

// Whether the row has a "changes" column: it succeeded, and the journal knows what the
// station held before.
bool HasChanges(const Row& row) {
    return KnownHeld(*row.entry) && row.previous;
}

RecordComparison Changes(const Row& row) {
    return CompareRecords({*row.previous, std::nullopt}, {*row.entry->image, std::nullopt});
}

QString ChangesText(const Row& row) {
    if (!KnownHeld(*row.entry)) {
        return {};
    }
    if (!row.previous) {
        return row.firstOfStation ? QStringLiteral("first line of this station")
                                  : QStringLiteral("nothing known of it before");
    }
    const RecordComparison diff = Changes(row);
    if (diff.Identical()) {
        return QStringLiteral("no change");
    }
    QStringList parts;
    for (const FieldChange& c : diff.fields) {
        if (c.field->place == FieldPlace::Setting && c.field->row == kRowPassword) {
            parts << QStringLiteral("password changed");
        } else {
            parts << QStringLiteral("%1 %2→%3")
                         .arg(Utf8Text(c.field->key), Utf8Text(c.before), Utf8Text(c.after));
        }
    }
    for (const ByteChange& c : diff.bytes) {
        parts << QStringLiteral("%1 %2→%3")
                     .arg(Utf8Text(c.field->name))
                     .arg(c.before, 2, 16, QChar('0'))
                     .arg(c.after, 2, 16, QChar('0'));
    }
    return parts.join(QStringLiteral(", "));
}

QString OutcomeText(const journal::Entry& e) {
    if (!e.Succeeded()) {
        return journal::OutcomeText(e.outcome);
    }
    if (e.matches && !*e.matches) {
        return QStringLiteral("differs: ") + e.differs.join(QStringLiteral(", "));
    }
    return e.matches ? QStringLiteral("ok, matches") : QStringLiteral("ok");
}

// A text of the journal's as one cell of the table. A control character, which an edit by
// hand or an older program can have put in a line and which would start a row of its own
// or send the terminal a command, shows as its picture (␊ for a line feed, ␛ for escape),
// or as U+FFFD.
QString CellText(const QString& text) {
    QString cell;
    cell.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20) {
            cell += QChar(static_cast<char16_t>(0x2400 + u));
        } else if (u == 0x7F) {
            cell += QChar(0x2421);
        } else if ((u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029) {
            cell += QChar(QChar::ReplacementCharacter);
        } else {
            cell += c;
        }
    }
    return cell;
}

// The image as shown: with its password bytes (and the checksum over them) masked unless
// the password is to be shown, since the hexadecimal and even a hash beside the rest of
// the sheet give it away.
TParamImage ShownImage(const TParamImage& image, bool showPassword) {
    return showPassword ? image : WithPasswordMasked(image);
}

QJsonObject RowJson(const Row& row, bool showPassword) {
    QJsonObject o = journal::EntryToJson(*row.entry);
    if (row.entry->image) {
        const TParamImage shown = ShownImage(*row.entry->image, showPassword);
        o.insert(QStringLiteral("image"), journal::ImageHex(shown));
        o.insert(QStringLiteral("sha256"), journal::ImageSha256(shown));
    }
    if (HasChanges(row)) {
        QJsonArray changes;
        for (const FieldChange& c : Changes(row).fields) {
            changes.append(
                QJsonObject{{QStringLiteral("key"), Utf8Text(c.field->key)},
                            {QStringLiteral("before"), FieldJson(*c.field, c.before, showPassword)},
                            {QStringLiteral("after"), FieldJson(*c.field, c.after, showPassword)}});
        }
        o.insert(QStringLiteral("changes"), changes);
    }
    return o;
}

// A date (that day's midnight, local time) or a time in ISO 8601.
std::optional<QDateTime> ParseSince(const QString& text) {
    if (text.contains('T')) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date.startOfDay()) : std::nullopt;
}

// What the command line asked for.
struct JournalRequest {
    std::optional<QDateTime> since;
    QString label;
    QString device;      // as given
    QString deviceName;  // the device it names
    bool json = false;
    bool showPassword = false;
};

// Parses the command line; a status to exit with when there is nothing to run.
std::optional<int> ParseJournal(const QStringList& args, JournalRequest& request) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the journal of every programming, read-out and verify that de4prog and\n"
        "de4tool ran: the time, who ran it, the station's label, the exchange, its outcome,\n"
        "the short hash of the image sent or received, the file it came from or went to (for\n"
        "the read before programming, the backup that keeps what the station held), and what\n"
        "changed since what the station was last known to hold (a station is known by its\n"
        "label, else by its adapter's serial number, else by its device). The images and\n"
        "their hashes are those with the password masked, unless --show-password. Lines that\n"
        "cannot be read are named by number. The journal is\n"
        "~/.local/share/de4prog/journal.jsonl, or the file DE4_JOURNAL names; the backups are\n"
        "in the folder backups beside it.");
    const QCommandLineOption helpOption = HelpOption();
    const QCommandLineOption sinceOption(
        QStringLiteral("since"),
        QStringLiteral("Only lines from this day (YYYY-MM-DD) or time (ISO 8601) on."),
        QStringLiteral("DATE"));
    const QCommandLineOption labelOption(
        QStringLiteral("label"), QStringLiteral("Only lines of the station with this label."),
        QStringLiteral("LABEL"));
    const QCommandLineOption deviceOption(
        QStringLiteral("device"),
        QStringLiteral("Only lines of this device (or adapter serial number)."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption showPasswordOption(
        QStringLiteral("show-password"),
        QStringLiteral("Show the images and their hashes with the password in them."));
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("Print one JSON object with every line instead."));
    parser.addOptions(
        {helpOption, sinceOption, labelOption, deviceOption, showPasswordOption, jsonOption});

    const QString usage = QStringLiteral(
                              "Usage: %1 [--since DATE] [--label LABEL] [--device DEVICE] "
                              "[--show-password] [--json]\n")
                              .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 0)) {
        return status;
    }
    if (parser.isSet(sinceOption)) {
        request.since = ParseSince(parser.value(sinceOption));
        if (!request.since) {
            return UsageError(command,
                              QStringLiteral("--since takes a date (YYYY-MM-DD) or an ISO 8601 "
                                             "time, not '%1'")
                                  .arg(parser.value(sinceOption)),
                              usage);
        }
    }
    request.json = parser.isSet(jsonOption);
    request.showPassword = parser.isSet(showPasswordOption);
    request.label = parser.value(labelOption);
    request.device = parser.value(deviceOption);
    if (!request.device.isEmpty()) {
        request.deviceName = NameText(DeviceForArgument(NativeName(request.device)));
    }
    return std::nullopt;
}

bool Wanted(const journal::Entry& e, const JournalRequest& request) {
    return (!request.since || e.time >= *request.since) &&
           (request.label.isEmpty() || e.label == request.label) &&
           (request.device.isEmpty() || e.context.device == request.deviceName ||
            e.context.device == request.device || e.context.serial == request.device);
}

// "line 5 of PATH could not be read", or "lines 2, 4 and 9 of ...", with at most
// kNamedLines numbers and the count of the rest.
QString UnreadableNote(const std::vector<qint64>& lines, const QString& path) {
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < kNamedLines; ++i) {
        numbers << QString::number(lines[i]);
    }
    QString named = numbers.join(QStringLiteral(", "));
    if (lines.size() > kNamedLines) {
        named += QStringLiteral(" and %1 more").arg(lines.size() - kNamedLines);
    } else if (numbers.size() > 1) {
        named = QStringList(numbers.mid(0, numbers.size() - 1)).join(QStringLiteral(", ")) +
                QStringLiteral(" and ") + numbers.last();
    }
    return QStringLiteral("%1 %2 of %3 could not be read")
        .arg(lines.size() == 1 ? QStringLiteral("line") : QStringLiteral("lines"), named, path);
}

void ReportJson(const QString& command, const QString& path, const journal::ReadResult& read,
                const std::vector<Row>& rows, const JournalRequest& request) {
    QJsonObject o = SuccessJson(command);
    o.insert(QStringLiteral("journal"), path);
    QJsonArray entries;
    for (const Row& row : rows) {
        entries.append(RowJson(row, request.showPassword));
    }
    o.insert(QStringLiteral("entries"), entries);
    o.insert(QStringLiteral("unreadable"), static_cast<qint64>(read.unreadableLines.size()));
    QJsonArray unreadable;
    for (const qint64 number : read.unreadableLines) {
        unreadable.append(number);
    }
    o.insert(QStringLiteral("unreadable_lines"), unreadable);
    PrintJson(o);
}

void ReportTable(const QString& path, const journal::ReadResult& read, const std::vector<Row>& rows,
                 const JournalRequest& request) {
    QTextStream out(stdout);
    if (rows.empty()) {
        out << (read.entries.empty() ? "The journal " + path + " holds no line yet.\n"
                                     : QStringLiteral("No line matches.\n"));
        return;
    }
    TextTable table;
    table.Add({QStringLiteral("time"), QStringLiteral("user"), QStringLiteral("label"),
               QStringLiteral("exchange"), QStringLiteral("outcome"), QStringLiteral("image"),
               QStringLiteral("file"), QStringLiteral("changes")});
    for (const Row& row : rows) {
        const journal::Entry& e = *row.entry;
        QStringList cells = {
            e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
            e.context.user,
            e.label.isEmpty() ? QStringLiteral("-") : e.label,
            journal::ExchangeName(e.exchange) +
                (e.backup.isEmpty() ? QString() : QStringLiteral(" (backup)")),
            OutcomeText(e),
            e.image ? journal::ImageSha256(ShownImage(*e.image, request.showPassword)).left(12)
                    : QStringLiteral("-"),
            !e.backup.isEmpty() ? e.backup
            : !e.file.isEmpty() ? e.file
                                : QStringLiteral("-"),
            ChangesText(row)};
        for (QString& cell : cells) {
            cell = CellText(cell);
        }
        table.Add(std::move(cells));
    }
    table.Print(out);
}

int RunJournal(const QStringList& args) {
    const QString command = args.value(0);
    JournalRequest request;
    if (const auto status = ParseJournal(args, request)) {
        return *status;
    }
    const QString path = journal::JournalPath();
    const journal::ReadResult read = journal::ReadJournal(path);
    if (!read.error.isEmpty()) {
        if (request.json) {
            QJsonObject o = FailureJson(command, QStringLiteral("journal-unreadable"), read.error);
            o.insert(QStringLiteral("journal"), path);
            PrintJson(o);
        } else {
            QTextStream(stderr) << command << ": " << path << ": " << read.error << ".\n";
        }
        return kExitFailure;
    }
    std::vector<Row> rows;
    for (const Row& row : WithPrevious(read.entries)) {
        if (Wanted(*row.entry, request)) {
            rows.push_back(row);
        }
    }
    if (request.json) {
        ReportJson(command, path, read, rows, request);
        return kExitOk;
    }
    ReportTable(path, read, rows, request);
    if (!read.unreadableLines.empty()) {
        QTextStream(stderr) << command << ": " << UnreadableNote(read.unreadableLines, path)
                            << ".\n";
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(journal, "journal",
            "the journal of every exchange (--since, --label, --device, --json)", RunJournal);

}  // namespace de4::tool
