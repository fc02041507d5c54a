// de4tool journal: the record of every programming, read-out and verify, as a table.
#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>
#include <QTextStream>
#include <cstdio>
#include <vector>

#include "commands/RecordDiff.h"
#include "journal/Journal.h"
#include "journal/JournalChain.h"
#include "journal/JournalQuery.h"
#if DE4_JOURNAL_SERVER
#include "journal/ServerJournal.h"
#endif
#include "platform/Arguments.h"
#include "platform/System.h"
#include "tool/Command.h"
#include "tool/CommandLine.h"
#include "tool/JournalStore.h"
#include "tool/JsonOutput.h"
#include "tool/TextTable.h"
#include "tool/Words.h"

namespace de4::tool {
namespace {

// The most line numbers named in the note of unreadable lines; the rest are counted.
constexpr std::size_t kNamedLines = 10;

using journal::KnownHeld;
using journal::Row;

// Whether the row has a "changes" column: it succeeded, and the journal knows what the
// station held before.
bool HasChanges(const Row& row) {
    // This is the guard for Changes, which dereferences both images. It relies on KnownHeld being
    // true only for an entry that has an image.
    return KnownHeld(row.entry) && row.previous;
}

// Call it only when row.previous and row.entry.image are both set, as HasChanges or the same two
// tests in ChangesText ensure. The earlier image goes first, so in each difference "before" is the
// previous content and "after" is this row's.
RecordComparison Changes(const Row& row) {
    return CompareRecords({*row.previous, std::nullopt}, {*row.entry.image, std::nullopt});
}

// The two conditions of HasChanges are tested one by one here because each has its own text: an
// empty cell when KnownHeld is false, a reason when there is nothing earlier to compare with. Only
// then may Changes be called.
QString ChangesText(const Row& row) {
    if (!KnownHeld(row.entry)) {
        return {};
    }
    if (!row.previous) {
        return row.firstOfStation ? Words::tr("перший рядок цієї радіостанції")
                                  : Words::tr("раніше про неї нічого не відомо");
    }
    const RecordComparison diff = Changes(row);
    if (diff.Identical()) {
        return Words::tr("без змін");
    }
    return Utf8Text(ChangeList(diff));
}

// `matches` has three states: unset gives a plain "ok", true adds that the images agree, and false
// lists the names in `differs`, so that "a" and "b" end the cell as "a, b". A failed exchange is
// worded by the journal itself, whatever `matches` says.
QString OutcomeText(const journal::Entry& e) {
    if (!e.Succeeded()) {
        return journal::OutcomeText(e.outcome);
    }
    if (e.matches && !*e.matches) {
        return Words::tr("різниться: ") + e.differs.join(QStringLiteral(", "));
    }
    return e.matches ? Words::tr("ok, збігається") : QStringLiteral("ok");
}

// A text of the journal's as one cell of the table. A control character, which an edit by
// hand or an older program can have put in a line and which would start a row of its own
// or send the terminal a command, shows as its picture (␊ for a line feed, ␛ for escape),
// or as U+FFFD.
QString CellText(const QString& text) {
    QString cell;
    // Each character is replaced by exactly one other, so the result has the length of the input.
    cell.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20) {
            // The pictures stand in the order of the codes they show: a line feed, 0x0A, becomes
            // U+240A and escape, 0x1B, becomes U+241B. The separator kCellEnd, 0x1F, becomes
            // U+241F, which is why it can part cells in the temporary file.
            cell += QChar(static_cast<char16_t>(0x2400 + u));
        } else if (u == 0x7F) {
            // Delete lies outside the run above and has its picture at U+2421, so adding 0x2400
            // would give a wrong character.
            cell += QChar(0x2421);
        } else if ((u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029) {
            // The C1 controls and the Unicode line and paragraph separators have no such pictures
            // to map to.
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

// Starts from the journal's own JSON of the entry and puts its own values over it. "changes" is
// left out when there is nothing to compare with, while an empty array means that the two images
// were compared and agree.
QJsonObject RowJson(const Row& row, bool showPassword) {
    QJsonObject o = journal::EntryToJson(row.entry);
    if (row.entry.image) {
        const TParamImage shown = ShownImage(*row.entry.image, showPassword);
        // insert replaces a value already under the key, so whatever EntryToJson put under "image"
        // and "sha256" gives way to the shown image. Without showPassword the hash is that of the
        // masked image.
        o.insert(QStringLiteral("image"), journal::ImageHex(shown));
        o.insert(QStringLiteral("sha256"), journal::ImageSha256(shown));
    }
    if (HasChanges(row)) {
        QJsonArray changes;
        // The temporary that Changes returns lives through the loop because `fields` is a data
        // member of it. If `fields` became a function returning a reference, the result would need
        // a variable of its own.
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

// What the command line asked for.
struct JournalRequest {
    // ParseJournal fills it; RunJson and RunTable hand it to the store's Query.
    journal::Filter filter;
    bool json = false;
    bool showPassword = false;
    bool pending = false;
    // Looked at before `pending` in RunJournal; ParseJournal lets nothing but `json` stand beside
    // it.
    bool verify = false;
};

// The options sit in one object so that ParseJournal registers them with the parser and later asks
// about them through the same definitions.
struct JournalOptions {
    QCommandLineOption help = HelpOption();
    QCommandLineOption since{
        QStringLiteral("since"),
        Words::tr("Лише рядки від цього дня (РРРР-ММ-ДД) або часу (ISO 8601)."), Words::tr("ДАТА")};
    QCommandLineOption label{QStringLiteral("label"),
                             Words::tr("Лише рядки радіостанції з цією міткою."),
                             Words::tr("МІТКА")};
    QCommandLineOption device{
        QStringLiteral("device"),
        Words::tr("Лише рядки цього пристрою (або серійного номера адаптера)."),
        Words::tr("ПРИСТРІЙ")};
    QCommandLineOption user{QStringLiteral("user"),
                            Words::tr("Лише рядки обмінів, які запускав цей користувач."),
                            Words::tr("КОРИСТУВАЧ")};
    QCommandLineOption bench{
        QStringLiteral("bench"),
        Words::tr("Лише рядки, записані на цьому робочому місці (назва машини)."),
        Words::tr("НАЗВА")};
    QCommandLineOption showPassword{QStringLiteral("show-password"),
                                    Words::tr("Показати образи та їхні хеші з паролем.")};
    QCommandLineOption json{QStringLiteral("json"),
                            Words::tr("Натомість надрукувати один об'єкт JSON з усіма рядками.")};
    QCommandLineOption pending{
        QStringLiteral("pending"),
        Words::tr("Лише рядки цього робочого місця, яких сервер журналу ще не підтвердив.")};
    QCommandLineOption verify{QStringLiteral("verify"),
                              Words::tr("Перевірити, що кожен рядок називає попередній, у файлі й "
                                        "на сервері, і назвати перший, що не називає.")};
};

// Only marked for translation here, since a constant is set up before any translation can be
// chosen; ParseJournal passes it through Words::tr.
const char* const kJournalDescription = QT_TRANSLATE_NOOP(
    "Words",
    "Друкує журнал кожного програмування, зчитування й перевірки, які виконали de4prog і\n"
    "de4tool: час, хто виконав, мітку радіостанції, обмін, його наслідок, короткий хеш\n"
    "надісланого або отриманого образу, файл, з якого він узявся чи в який пішов (для\n"
    "читання перед програмуванням — резервну копію того, що містила радіостанція), і що\n"
    "змінилося відтоді, як востаннє було відомо її вміст (радіостанцію впізнають за міткою,\n"
    "інакше за серійним номером адаптера, інакше за пристроєм). Образи та їхні хеші —\n"
    "з прихованим паролем, якщо немає --show-password. Рядки, які не вдалося прочитати,\n"
    "названо за номерами. Журнал — це ~/.local/share/de4prog/journal.jsonl або файл, який\n"
    "називає DE4_JOURNAL; резервні копії лежать у теці backups поруч. Коли DE4_JOURNAL —\n"
    "адреса postgresql://, рядки — це рядки всіх робочих місць на тому сервері (лише файл\n"
    "цього місця, з попередженням, коли сервер недосяжний), а --pending перелічує рядки\n"
    "цього місця, яких сервер ще не підтвердив. --verify перевіряє, що кожен рядок називає\n"
    "попередній (SHA-256 того рядка), у файлі й на сервері, і завершується з кодом 3 на\n"
    "першому, що не називає.");

// Parses the command line; a status to exit with when there is nothing to run.
std::optional<int> ParseJournal(const QStringList& args, JournalRequest& request) {
    const QString command = args.value(0);
    QCommandLineParser parser;
    parser.setApplicationDescription(Words::tr(kJournalDescription));
    const JournalOptions o;
    // A new member of JournalOptions must be added to this list too, or the parser treats it as an
    // unknown option.
    parser.addOptions({o.help, o.since, o.label, o.device, o.user, o.bench, o.showPassword, o.json,
                       o.pending, o.verify});
    const QString usage =
        Words::tr(
            "Використання: %1 [--since ДАТА] [--label МІТКА] [--device ПРИСТРІЙ] [--user "
            "КОРИСТУВАЧ] [--bench НАЗВА] [--pending] [--show-password] [--json]\n"
            "              %1 --verify [--json]\n"
            "")
            .arg(command);
    if (const auto status = ParseCommandLine(parser, args, o.help, usage, StatusHelp::Journal, 0)) {
        return status;
    }
    journal::Filter& filter = request.filter;
    // Without --since the filter's time stays unset. A value that ParseDayOrTime cannot read ends
    // the run, so that a mistyped date does not quietly list the whole journal.
    if (parser.isSet(o.since)) {
        filter.since = ParseDayOrTime(parser.value(o.since));
        if (!filter.since) {
            return UsageError(
                command,
                Words::tr("--since бере дату (РРРР-ММ-ДД) або час ISO 8601, а не «%1»")
                    .arg(parser.value(o.since)),
                usage);
        }
    }
    request.json = parser.isSet(o.json);
    request.showPassword = parser.isSet(o.showPassword);
    request.pending = parser.isSet(o.pending);
    request.verify = parser.isSet(o.verify);
    // optionNames lists the options found on the command line. "--verify --json" has two and
    // passes; "--verify --label X" also has two, but without --json the limit is 1, so it is
    // refused.
    if (request.verify && parser.optionNames().size() > (request.json ? 2 : 1)) {
        return UsageError(command, Words::tr("--verify не бере інших параметрів, крім --json"),
                          usage);
    }
    // value() gives an empty string for an option that was not given, so these filters are either
    // the text as typed or empty.
    filter.label = parser.value(o.label);
    filter.user = parser.value(o.user);
    filter.bench = parser.value(o.bench);
    filter.device = parser.value(o.device);
    // The argument is kept as typed and also as the name DeviceForArgument finds for it. The typed
    // text has to stay because the option takes an adapter's serial number as well.
    if (!filter.device.isEmpty()) {
        filter.deviceName = NameText(DeviceForArgument(NativeName(filter.device)));
    }
    return std::nullopt;
}

// "line 5 of PATH could not be read", or "lines 2, 4 and 9 of ...", with at most
// kNamedLines numbers and the count of the rest.
QString UnreadableNote(const std::vector<qint64>& lines, const QString& path) {
    // Numbers are taken in the order of `lines`, up to the limit. The list must not be empty, or
    // the note would name no line at all; RunTable checks that before it calls.
    QStringList numbers;
    for (std::size_t i = 0; i < lines.size() && i < kNamedLines; ++i) {
        numbers << QString::number(lines[i]);
    }
    QString named = numbers.join(QStringLiteral(", "));
    // With 12 lines the first ten are joined by commas and followed by a count of 2. With 2, 4 and
    // 9 the last comma gives way to the word for "and". A single number needs neither.
    if (lines.size() > kNamedLines) {
        named += Words::tr(" і ще %1").arg(lines.size() - kNamedLines);
    } else if (numbers.size() > 1) {
        named = QStringList(numbers.mid(0, numbers.size() - 1)).join(QStringLiteral(", ")) +
                Words::tr(" і ") + numbers.last();
    }
    // The singular goes by the full count, not by how many are named. Both arguments are put in
    // with one call, so a "%1" in the path is not taken for a place to fill.
    return (lines.size() == 1 ? Words::tr("рядок %1 файлу %2 не вдалося прочитати")
                              : Words::tr("рядки %1 файлу %2 не вдалося прочитати"))
        .arg(named, path);
}

// Goes by the length of the array and into the C library's buffer for stdout, which the callers
// flush once their output is complete.
void Write(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

// The output is UTF-8 whatever the locale says.
void Write(const QString& text) {
    Write(text.toUtf8());
}

// The object's JSON, indented as a value `depth` levels deep, without a newline after it.
QByteArray IndentedJson(const QJsonObject& object, int depth) {
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    text.chop(1);  // its closing newline
    // At depth 2 each newline is followed by eight spaces. Line feeds inside strings are escaped
    // in JSON, so only the layout is touched. The first line gets no indent; the caller writes
    // that before it.
    return text.replace('\n', "\n" + QByteArray(qsizetype{4} * depth, ' '));
}

// --json: one object, its entries written as the query hands them on, so that a journal
// of any size is never held whole. It reads as PrintJson's objects do, keys in order.
class JsonEntries {
  public:
    // Writes the head of the object at once, so it may be made only when there is no longer a need
    // to print a different object instead. A JSON document holds an array or an object, not a bare
    // string; the name is therefore wrapped in an array, and cutting the two brackets off ["x"]
    // leaves "x", quoted and escaped.
    explicit JsonEntries(const QString& command) {
        const QJsonValue name = SuccessJson(command).value(QStringLiteral("command"));
        Write(QByteArray("{\n    \"command\": ") +
              QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact).mid(1).chopped(1) +
              ",\n    \"entries\": [");
    }

    // The comma goes before an entry and not after it, because nobody knows yet whether another
    // will follow.
    void Add(const QJsonObject& entry) {
        Write(QByteArray(first_ ? "\n        " : ",\n        ") + IndentedJson(entry, 2));
        first_ = false;
    }

    // The keys after "entries".
    void Finish(const QJsonObject& rest) {
        // The text of `rest` starts with a brace and a newline; mid(2) drops both, so its keys
        // continue the object begun in the constructor and its closing brace ends it. To be called
        // once, after the last Add. `rest` must not hold "command" or "entries", which are already
        // written.
        Write(QByteArray("\n    ],\n") +
              QJsonDocument(rest).toJson(QJsonDocument::Indented).mid(2));
        std::fflush(stdout);
    }

  private:
    // True until the first Add, which needs no comma.
    bool first_ = true;
};

// The cells must stand in the order of TableHeading, eight in both. A row with a backup names that
// file rather than the entry's own.
QStringList RowCells(const Row& row, bool showPassword) {
    const journal::Entry& e = row.entry;
    // Empty texts show as "-" so that the column does not look broken. The hash is cut to its
    // first 12 digits, and is that of the masked image unless the password is shown.
    QStringList cells = {e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         e.context.user,
                         e.label.isEmpty() ? QStringLiteral("-") : e.label,
                         journal::ExchangeName(e.exchange) +
                             (e.backup.isEmpty() ? QString() : QStringLiteral(" (backup)")),
                         OutcomeText(e),
                         e.image ? journal::ImageSha256(ShownImage(*e.image, showPassword)).left(12)
                                 : QStringLiteral("-"),
                         !e.backup.isEmpty() ? e.backup
                         : !e.file.isEmpty() ? e.file
                                             : QStringLiteral("-"),
                         ChangesText(row)};
    // Done last and for all the cells, the file names and the list of changes included, since
    // Spill counts on finding no separator or newline in them.
    for (QString& cell : cells) {
        cell = CellText(cell);
    }
    return cells;
}

// The most rows a table keeps in memory while it measures its columns; the rows of a
// longer one go to a temporary file of the user's alone, and are printed from there once
// every row is measured.
constexpr std::size_t kKeptRows = 2000;

// Cells in the temporary file: CellText leaves no control character in them.
constexpr char kCellEnd = '\x1F';

// Used twice by TableRows, for measuring and for printing, so both see the same titles.
QStringList TableHeading() {
    return {Words::tr("час"),      Words::tr("користувач"), Words::tr("мітка"), Words::tr("обмін"),
            Words::tr("наслідок"), Words::tr("образ"),      Words::tr("файл"),  Words::tr("зміни")};
}

// The rows of the table as the query hands them on.
class TableRows {
  public:
    // The titles are measured like a row, so that they count towards the widths as well.
    TableRows() { table_.Measure(TableHeading()); }

    // False when the temporary file cannot be written.
    bool Add(QStringList cells) {
        // Measured whether the row is kept or spilled: Print lays out its first line with the
        // widths of all the rows, so it must not be called before the last Add.
        table_.Measure(cells);
        ++rows_;
        // Rows 1 to 2000 stay in memory. Row 2001 opens the file, moves those 2000 into it and
        // follows them; from then on each row goes straight to the file.
        if (rows_ <= kKeptRows) {
            kept_.push_back(std::move(cells));
            return true;
        }
        if (!spill_.isOpen()) {
            if (!spill_.open()) {
                return false;
            }
            // The kept rows are written before the new one to hold the order in which the query
            // gave them.
            for (const QStringList& row : kept_) {
                Spill(row);
            }
            // From here on the rows are in the file alone, so Print shows none of them twice.
            kept_.clear();
        }
        Spill(cells);
        return true;
    }

    // Counts the rows handed to Add, wherever they are now; RunTable uses it to tell an empty
    // result.
    std::size_t Count() const { return rows_; }

    // The rows are either in kept_ or in the file, never in both, so going through the one and
    // then the other prints each once and in order.
    void Print() {
        Write(table_.Line(TableHeading()));
        for (const QStringList& cells : kept_) {
            Write(table_.Line(cells));
        }
        // After the writes the position is at the end of the file, so it has to go back to the
        // start before reading.
        if (!spill_.isOpen() || !spill_.seek(0)) {
            return;
        }
        while (!spill_.atEnd()) {
            QByteArray line = spill_.readLine();
            line.chop(1);
            // The reverse of the join in Spill. split keeps empty parts, so an empty cell, such as
            // that of the changes, holds its column.
            QStringList cells = QString::fromUtf8(line).split(QLatin1Char(kCellEnd));
            Write(table_.Line(cells));
        }
    }

  private:
    // One row is one line of UTF-8. That holds only for cells that have been through CellText, as
    // those of RowCells have.
    void Spill(const QStringList& cells) {
        spill_.write(cells.join(QLatin1Char(kCellEnd)).toUtf8() + '\n');
    }

    TextTable table_;
    std::vector<QStringList> kept_;
    // Opened only when a table outgrows kKeptRows; it is removed together with this object.
    QTemporaryFile spill_;
    std::size_t rows_ = 0;
};

// With --json the failure is an object too, so a program that reads the output has something to
// parse; otherwise it is one line on standard error.
void ReportUnreadable(const QString& command, const QString& message, const QString& path,
                      bool json) {
    if (json) {
        QJsonObject o = FailureJson(command, QStringLiteral("journal-unreadable"), message);
        o.insert(QStringLiteral("journal"), path);
        PrintJson(o);
    } else {
        QTextStream(stderr) << command << ": " << path << ": " << message << ".\n";
    }
}

// The head of the object is held back until the first row or the end of the query. A failure
// before any row can thus be reported as an object of its own, while a later one has to go into
// the closing keys.
int RunJson(const QString& command, journal::Store& store, const JournalRequest& request) {
    std::optional<JsonEntries> json;
    const journal::QueryResult result = store.Query(request.filter, [&](const Row& row) {
        if (!json) {
            json.emplace(command);
        }
        QJsonObject o = RowJson(row, request.showPassword);
        if (!request.showPassword) {
            o.remove(QStringLiteral("prev"));  // the hash of a line with a password in it
        }
        json->Add(o);
    });
    // Nothing has been printed yet, so the failure report can be the whole output.
    if (!result.error.isEmpty() && !json) {
        ReportUnreadable(command, result.error, store.Name(), true);
        return kExitFailure;
    }
    // The query went well but no row matched: the object is still printed, with an empty
    // "entries".
    if (!json) {
        json.emplace(command);
    }
    // If the query broke off after some rows, the closing keys say so, and the output remains one
    // complete object.
    QJsonObject rest =
        result.error.isEmpty()
            ? SuccessJson(command)
            : FailureJson(command, QStringLiteral("journal-unreadable"), result.error);
    // JsonEntries has already written this key at the top.
    rest.remove(QStringLiteral("command"));
    rest.insert(QStringLiteral("journal"), store.Name());
    // size() is unsigned, and a QJsonValue made straight from it would be ambiguous between its
    // number types; hence the cast.
    rest.insert(QStringLiteral("unreadable"), static_cast<qint64>(result.unreadableLines.size()));
    QJsonArray unreadable;
    for (const qint64 number : result.unreadableLines) {
        unreadable.append(number);
    }
    rest.insert(QStringLiteral("unreadable_lines"), unreadable);
    json->Finish(rest);
    // Rows already printed do not make it a success: the status follows the query's error.
    return result.error.isEmpty() ? kExitOk : kExitFailure;
}

// Unlike RunJson it prints nothing until the query has ended, as the column widths depend on the
// last row too. A failure therefore leaves no half table on stdout. `noRow` is the text for a
// journal that has lines of which none was chosen.
int RunTable(const QString& command, journal::Store& store, const JournalRequest& request,
             const QString& noRow = Words::tr("Жоден рядок не підходить.\n"
                                              "")) {
    TableRows rows;
    bool spilled = true;
    const journal::QueryResult result = store.Query(request.filter, [&](const Row& row) {
        // Once Add has failed, `spilled` stays false and further rows are passed over without
        // another try at the file.
        spilled = spilled && rows.Add(RowCells(row, request.showPassword));
    });
    // The message goes by `spilled` first: a table that could not be stored is reported as such
    // even if the query also has an error.
    if (!result.error.isEmpty() || !spilled) {
        ReportUnreadable(
            command,
            spilled ? result.error
                    : Words::tr(
                          "задовга таблиця, щоб її розкласти: тимчасовий файл не вдалося записати"),
            store.Name(), false);
        return kExitFailure;
    }
    if (rows.Count() == 0) {
        // anyLine tells a journal with nothing in it from one whose lines were not chosen.
        Write(!result.anyLine
                  ? Words::tr("Журнал %1 ще не містить жодного рядка.\n").arg(store.Name())
                  : noRow);
    } else {
        rows.Print();
    }
    // Flushed before the note goes to standard error, so that on a terminal the table comes first.
    std::fflush(stdout);
    // Unreadable lines are only named; the rows that could be read are shown and the status stays
    // kExitOk.
    if (!result.unreadableLines.empty()) {
        QTextStream(stderr) << command << ": "
                            << UnreadableNote(result.unreadableLines, store.Name()) << ".\n";
    }
    return kExitOk;
}

// Shared by the file and the server so that a break has the same keys in both; VerifyServer adds
// the chain and the host.
QJsonObject BreakJson(const journal::ChainBreak& broken, const QString& message) {
    return {{QStringLiteral("kind"), journal::ChainBreakKind(broken.kind)},
            {QStringLiteral("line"), broken.place},
            {QStringLiteral("before"), broken.before},
            {QStringLiteral("id"), broken.id},
            {QStringLiteral("message"), message}};
}

// What --verify found, as text lines and as JSON.
struct Verdict {
    // VerifyFile and then VerifyServer add to it, and RunVerify prints either `lines` or `json`.
    QStringList lines;
    QJsonObject json;
    // Only ever goes from true to false: one break anywhere decides the exit status.
    bool whole = true;
};

// Expects a FileChain without an error, which RunVerify has checked. "journal" and "lines" are set
// in either case; "broken" is there only when a break was found.
void VerifyFile(const QString& path, const journal::FileChain& file, Verdict& v) {
    v.json.insert(QStringLiteral("journal"), path);
    v.json.insert(QStringLiteral("lines"), file.lines);
    if (!file.broken) {
        v.lines
            << Words::tr("%1: рядків — %2, кожен називає попередній.").arg(path).arg(file.lines);
        return;
    }
    // ChainBreakText leaves it to the caller to word a place, so that the same break can be a line
    // of the file here and a line of a bench in VerifyServer.
    const QString message = journal::ChainBreakText(
        *file.broken, [](qint64 n) { return QStringLiteral("line %1").arg(n); });
    v.lines << QStringLiteral("%1: %2.").arg(path, message);
    v.json.insert(QStringLiteral("broken"), BreakJson(*file.broken, message));
    v.whole = false;
}

#if DE4_JOURNAL_SERVER
// The server's chains, and this bench's lines there against its file; "" or why the
// server could not be checked.
QString VerifyServer(const QString& url, const QString& path, Verdict& v) {
    journal::ServerStore server(url);
    const journal::ServerCheck check = journal::CheckServer(server, path);
    // Returned before `v` is touched, so an unreachable server adds no findings.
    if (!check.error.isEmpty()) {
        return check.error;
    }
    QJsonObject o{{QStringLiteral("url"), url}, {QStringLiteral("lines"), check.lines}};
    QJsonArray breaks;
    // Each break gets a line of its own, with the host, because the server holds the chains of
    // several benches.
    for (const journal::ServerBreak& b : check.breaks) {
        const QString message = journal::ChainBreakText(b.broken, [](qint64 n) {
            return QStringLiteral("line %1 of the bench on the server").arg(n);
        });
        v.lines << QStringLiteral("%1: the bench %2: %3.").arg(url, b.host, message);
        QJsonObject j = BreakJson(b.broken, message);
        j.insert(QStringLiteral("chain"), b.chain);
        j.insert(QStringLiteral("host"), b.host);
        breaks.append(j);
    }
    o.insert(QStringLiteral("breaks"), breaks);
    // Independent of the breaks above: each chain can hold together while the server's copy of a
    // line still differs from this bench's file.
    if (check.differingLine) {
        v.lines << QStringLiteral("%1: line %2 of %3: %4.")
                       .arg(url)
                       .arg(*check.differingLine)
                       .arg(path, check.difference);
        o.insert(QStringLiteral("differing_line"), *check.differingLine);
        o.insert(QStringLiteral("difference"), check.difference);
    }
    // Said only when both kinds of finding are absent, since the sentence vouches for both.
    if (check.breaks.empty() && !check.differingLine) {
        v.lines << QStringLiteral(
                       "%1: %2 lines, each bench's naming the one before it; this bench's as in "
                       "its file.")
                       .arg(url)
                       .arg(check.lines);
    }
    // Joined with the old value, so that a sound server does not hide a break VerifyFile has
    // found.
    v.whole = v.whole && check.breaks.empty() && !check.differingLine;
    v.json.insert(QStringLiteral("server"), o);
    // Empty means that the check could be made, not that it found nothing; the findings are in
    // `v`.
    return {};
}
#endif

// --verify: the chain of the file, and of the server's lines when there is a server.
int RunVerify(const QString& command, const QString& location, bool json) {
    // The file is checked whether or not the journal is on a server, for it is this bench's own
    // record and what CheckServer compares with.
    const QString path = journal::JournalPath();
    const journal::FileChain file = journal::CheckFileChain(path);
    // A file that cannot be read gives kExitFailure and a broken chain gives kExitMismatch, so a
    // script can tell "not checked" from "checked and broken".
    if (!file.error.isEmpty()) {
        ReportUnreadable(command, file.error, path, json);
        return kExitFailure;
    }
    Verdict v;
    VerifyFile(path, file, v);
#if DE4_JOURNAL_SERVER
    if (journal::IsServerLocation(location)) {
        // A server that cannot be checked ends the run here, and the result for the file is not
        // printed either.
        if (const QString error = VerifyServer(location, path, v); !error.isEmpty()) {
            ReportUnreadable(command,
                             QStringLiteral("the journal server cannot be checked (%1)").arg(error),
                             location, json);
            return kExitFailure;
        }
    }
#else
    (void)location;  // a build without a server reads none
#endif
    if (json) {
        // A failure's message is the same lines as in the text output, joined by spaces.
        QJsonObject o = v.whole ? SuccessJson(command)
                                : FailureJson(command, QStringLiteral("chain-broken"),
                                              v.lines.join(QLatin1Char(' ')));
        // The findings are added to the common keys; a finding under the same name would replace
        // one of them.
        for (auto it = v.json.begin(); it != v.json.end(); ++it) {
            o.insert(it.key(), it.value());
        }
        PrintJson(o);
    } else {
        Write(v.lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
    return v.whole ? kExitOk : kExitMismatch;
}

// The lines the journal's server has not confirmed: this bench's, from its file.
int RunPending(const QString& command, const QString& location, const JournalRequest& request) {
    // Reads this bench's file even when the journal is on a server, as the lines still to be sent
    // are found there.
    const QString path = journal::JournalPath();
    journal::FileStore store(path);
    // Without a server no line can be waiting for one, so the answer is given without a query,
    // with an empty "entries" for --json, and counts as success.
    if (!journal::IsServerLocation(location)) {
        if (request.json) {
            QJsonObject o = SuccessJson(command);
            o.insert(QStringLiteral("journal"), path);
            o.insert(QStringLiteral("entries"), QJsonArray());
            PrintJson(o);
        } else {
            Write(Words::tr("Журнал — це файл %1: жоден рядок не чекає на сервер.\n").arg(path));
        }
        return kExitOk;
    }
#if DE4_JOURNAL_SERVER
    // Must come before the query, which then begins at the place PendingFrom gives instead of at
    // the first line.
    store.StartAt(journal::PendingFrom(path, location));
#endif
    // The usual sentence about no matching row is replaced by one for this question; RunTable
    // still has its own for a journal without any line.
    return request.json ? RunJson(command, store, request)
                        : RunTable(command, store, request,
                                   Words::tr("Кожен рядок %1 дійшов до %2.\n"
                                             "")
                                       .arg(path, location));
}

// Parses first, then settles the time zone and the journal's location, and hands over to one of
// three ways: verify, pending or a plain query. The first two come before OpenStore because they
// go to the file by themselves.
int RunJournal(const QStringList& args) {
    const QString command = args.value(0);
    JournalRequest request;
    if (const auto status = ParseJournal(args, request)) {
        return *status;
    }
    // Every row's time is shown in local time. Without TZ the C library looks at
    // /etc/localtime again at each conversion; with it, once.
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
    }
    const QString location = ReadLocation(command);
    if (request.verify) {
        return RunVerify(command, location, request.json);
    }
    if (request.pending) {
        return RunPending(command, location, request);
    }
    // ReadTheFile lets the listing fall back on this bench's file when the server is down, as the
    // help text promises; --verify takes no such way out, since it would then claim a check it had
    // not made.
    const OpenedStore opened = OpenStore(command, location, ServerDown::ReadTheFile);
    if (!opened.store) {
        ReportUnreadable(command, opened.error, opened.name, request.json);
        return kExitFailure;
    }
    return request.json ? RunJson(command, *opened.store, request)
                        : RunTable(command, *opened.store, request);
}

}  // namespace

// Ties the word typed after the tool's name to RunJournal, whose return value is the exit status.
DE4_COMMAND(journal, "journal",
            QT_TRANSLATE_NOOP(
                "Words",
                "журнал кожного обміну (--since, --label, --device, --user, --bench, --json)"),
            RunJournal);

}  // namespace de4::tool
