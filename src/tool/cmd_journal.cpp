// de4tool journal: the record of every programming, read-out and verify, as a table.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QTextStream>
#include <map>

#include "journal/Journal.h"
#include "journal/RecordDiff.h"
#include "link/SerialCommPort.h"
#include "tool/CliLink.h"
#include "tool/Command.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"

namespace de4::tool {
namespace {

// The station a line is about: its label, else the adapter's serial number, else the
// device.
QString StationKey(const journal::Entry& e) {
    // The prefix is part of the key: a label "A1" and a serial number "A1" become "label:A1" and
    // "serial:A1", so they stay two stations.
    if (!e.label.isEmpty()) {
        return QStringLiteral("label:") + e.label;
    }
    if (!e.context.serial.isEmpty()) {
        return QStringLiteral("serial:") + e.context.serial;
    }
    return QStringLiteral("device:") + e.context.device;
}

// A line with what its station held or was given before it, when the journal knows.
struct Row {
    // Not owned: it points into the vector given to WithPrevious, which must outlive the row and
    // must not be resized meanwhile.
    const journal::Entry* entry;
    // Empty until an earlier line of the same station carried an image. It is a copy, so later
    // lines of the station do not alter it.
    std::optional<TParamImage> previous;
};

// Walks the entries in the order given and remembers the latest image of each station. If a
// station's lines carry image A, no image, then image B, the second and third both get A as their
// previous image.
std::vector<Row> WithPrevious(const std::vector<journal::Entry>& entries) {
    std::map<QString, TParamImage> last;
    std::vector<Row> rows;
    for (const journal::Entry& e : entries) {
        const QString key = StationKey(e);
        Row row{&e, std::nullopt};
        // The lookup must come before the store below; the other way round, a line with an image
        // would be compared with itself and show no change.
        if (const auto it = last.find(key); it != last.end()) {
            row.previous = it->second;
        }
        // A line without an image leaves the remembered one in place, so a gap does not break the
        // comparison.
        if (e.image) {
            last[key] = *e.image;
        }
        rows.push_back(row);
    }
    return rows;
}

// Both optionals are dereferenced unchecked, so a caller must first make sure that the entry has
// an image and that a previous one exists, as ChangesText and RowJson do.
RecordComparison Changes(const Row& row) {
    return CompareRecords({*row.previous, std::nullopt}, {*row.entry->image, std::nullopt});
}

// The cases run from least to most known: no image gives an empty cell, no previous image gives a
// fixed phrase, and only then are the two images compared.
QString ChangesText(const Row& row) {
    if (!row.entry->image) {
        return {};
    }
    if (!row.previous) {
        return QStringLiteral("first line of this station");
    }
    const RecordComparison diff = Changes(row);
    if (diff.Identical()) {
        return QStringLiteral("no change");
    }
    QStringList parts;
    for (const FieldChange& c : diff.fields) {
        // The password row is reported without its old and new values, which would otherwise be
        // printed in the table like those of other fields.
        if (c.field->place == FieldPlace::Setting && c.field->row == kRowPassword) {
            parts << QStringLiteral("password changed");
        } else {
            parts << QStringLiteral("%1 %2→%3").arg(Q(c.field->key), Q(c.before), Q(c.after));
        }
    }
    // Byte differences come after the fields, as two hex digits padded with zero: a change from 10
    // to 255 reads "0a→ff".
    for (const ByteChange& c : diff.bytes) {
        parts << QStringLiteral("%1 %2→%3")
                     .arg(Q(c.field->name))
                     .arg(c.before, 2, 16, QChar('0'))
                     .arg(c.after, 2, 16, QChar('0'));
    }
    return parts.join(QStringLiteral(", "));
}

// A failed exchange shows its own outcome text, whatever matches holds. For a successful one,
// matches has three states: false lists what differs, true adds "matches", and unset, with no
// comparison result to show, leaves a plain "ok".
QString OutcomeText(const journal::Entry& e) {
    if (!e.Succeeded()) {
        return e.outcome;
    }
    if (e.matches && !*e.matches) {
        return QStringLiteral("differs: ") + e.differs.join(QStringLiteral(", "));
    }
    return e.matches ? QStringLiteral("ok, matches") : QStringLiteral("ok");
}

QJsonObject RowJson(const Row& row) {
    QJsonObject o = journal::EntryToJson(*row.entry);
    // The "changes" key is left out when there is nothing to compare with, so a reader can tell
    // that from an empty array, which means that the comparison found no changed field.
    if (row.entry->image && row.previous) {
        QJsonArray changes;
        for (const FieldChange& c : Changes(row).fields) {
            changes.append(
                QJsonObject{{QStringLiteral("key"), Q(c.field->key)},
                            {QStringLiteral("before"), FieldJson(*c.field, c.before, false)},
                            {QStringLiteral("after"), FieldJson(*c.field, c.after, false)}});
        }
        o.insert(QStringLiteral("changes"), changes);
    }
    return o;
}

// A date (that day's midnight, local time) or a time in ISO 8601.
std::optional<QDateTime> ParseSince(const QString& text) {
    // The "T" between date and time in ISO 8601 decides which form is parsed:
    // "2024-05-01T08:30:00" goes here, "2024-05-01" goes below. Text that fits neither gives an
    // empty result, which the caller reports as a usage error.
    if (text.contains('T')) {
        const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
    }
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional<QDateTime>(date.startOfDay()) : std::nullopt;
}

int RunJournal(const QStringList& args) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Prints the journal of every programming, read-out and verify that de4prog and\n"
        "de4tool ran: the time, who ran it, the station's label, the exchange, its outcome,\n"
        "the short hash of the image sent or received, the file it came from or went to (for\n"
        "the read before programming, the backup that keeps what the station held), and what\n"
        "changed since the station's previous line (a station is known by its label, else\n"
        "by its adapter's serial number, else by its device). The journal is\n"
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
    const QCommandLineOption jsonOption(
        QStringLiteral("json"), QStringLiteral("Print one JSON object with every line instead."));
    parser.addOptions({helpOption, sinceOption, labelOption, deviceOption, jsonOption});

    const QString usage =
        QStringLiteral("Usage: %1 [--since DATE] [--label LABEL] [--device DEVICE] [--json]\n")
            .arg(command);
    if (const auto status =
            ParseCommandLine(parser, args, helpOption, usage, StatusHelp::Plain, 0)) {
        return *status;
    }
    std::optional<QDateTime> since;
    if (parser.isSet(sinceOption)) {
        since = ParseSince(parser.value(sinceOption));
        if (!since) {
            return UsageError(command,
                              QStringLiteral("--since takes a date (YYYY-MM-DD) or an ISO 8601 "
                                             "time, not '%1'")
                                  .arg(parser.value(sinceOption)),
                              usage);
        }
    }
    const bool json = parser.isSet(jsonOption);
    const QString label = parser.value(labelOption);
    const QString device = parser.value(deviceOption);
    // The argument is also turned into a device name, so the filter can match a line by the
    // resolved name, by the text as typed or by the serial number.
    const QString deviceName =
        device.isEmpty() ? QString() : Q(SerialCommPort::DeviceForArgument(device.toStdString()));

    const QString path = journal::JournalPath();
    const journal::ReadResult read = journal::ReadJournal(path);
    // An unreadable journal ends the command here, with the error in the form the user asked for:
    // a JSON object or a line on stderr.
    if (!read.error.isEmpty()) {
        if (json) {
            PrintJson(FailureJson(command, QStringLiteral("journal-unreadable"), read.error));
        } else {
            QTextStream(stderr) << command << ": " << path << ": " << read.error << ".\n";
        }
        return kExitFailure;
    }

    std::vector<Row> rows;
    // Previous images are worked out over the whole journal before filtering. Filtering first
    // would make the first line after --since look like the first of its station. The temporary
    // vector ends with the loop, but the copied rows point into read.entries and stay valid.
    for (const Row& row : WithPrevious(read.entries)) {
        const journal::Entry& e = *row.entry;
        // A filter that was not given lets the line pass, and the given ones must all agree. A
        // line exactly at the --since time is kept.
        if ((since && e.time < *since) || (!label.isEmpty() && e.label != label) ||
            (!device.isEmpty() && e.context.device != deviceName && e.context.device != device &&
             e.context.serial != device)) {
            continue;
        }
        rows.push_back(row);
    }

    if (json) {
        QJsonObject o = SuccessJson(command);
        o.insert(QStringLiteral("journal"), path);
        QJsonArray entries;
        for (const Row& row : rows) {
            entries.append(RowJson(row));
        }
        o.insert(QStringLiteral("entries"), entries);
        // The count of unreadable lines travels inside the object, because this branch returns
        // before the note on stderr at the end.
        o.insert(QStringLiteral("unreadable"), read.unreadable);
        PrintJson(o);
        return kExitOk;
    }

    QTextStream out(stdout);
    if (rows.empty()) {
        // Tells an empty journal apart from filters that left nothing over.
        out << (read.entries.empty() ? "The journal " + path + " holds no line yet.\n"
                                     : QStringLiteral("No line matches.\n"));
    } else {
        TextTable table;
        table.Add({QStringLiteral("time"), QStringLiteral("user"), QStringLiteral("label"),
                   QStringLiteral("exchange"), QStringLiteral("outcome"), QStringLiteral("image"),
                   QStringLiteral("file"), QStringLiteral("changes")});
        for (const Row& row : rows) {
            const journal::Entry& e = *row.entry;
            table.Add({e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       e.context.user, e.label.isEmpty() ? QStringLiteral("-") : e.label,
                       journal::ExchangeName(e.exchange) +
                           (e.backup.isEmpty() ? QString() : QStringLiteral(" (backup)")),
                       OutcomeText(e),
                       e.image ? journal::ImageSha256(*e.image).left(12) : QStringLiteral("-"),
                       !e.backup.isEmpty() ? e.backup
                       : !e.file.isEmpty() ? e.file
                                           : QStringLiteral("-"),
                       ChangesText(row)});
        }
        table.Print(out);
    }
    // Unreadable lines are reported but do not fail the command, since the readable ones have
    // already been shown.
    if (read.unreadable > 0) {
        QTextStream(stderr) << command << ": " << read.unreadable
                            << (read.unreadable == 1 ? " line" : " lines") << " of " << path
                            << " could not be read.\n";
    }
    return kExitOk;
}

}  // namespace

DE4_COMMAND(journal, "journal",
            "the journal of every exchange (--since, --label, --device, --json)", RunJournal);

}  // namespace de4::tool
