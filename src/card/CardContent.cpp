/*
 * Turns the facts about one station image into the finished texts of a card. MakeStationCard loads
 * the image into a ParamSheet, sets its band and reads the sheet view back from it, then adds the
 * hash, the changes and the record, which come from the image and the journal lines in CardFacts.
 * For a journal line the facts come from FactsOfJournalLine, or from FactsOfNewLines, which picks
 * a line and passes it on there. Neither sets the band, the `here` context or `now`, so the caller
 * fills those in before making the card.
 */
#include "card/CardContent.h"

#include <QStringList>
#include <cstdlib>

#include "commands/LinkMessages.h"
#include "commands/RecordDiff.h"
#include "image/Codec.h"
#include "journal/LineLookup.h"
#include "journal/LinkOutcome.h"
#include "sheet/SheetFields.h"

namespace de4::card {
namespace {

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Stands where a value is empty, so that the line keeps its place on the card and shows that
// nothing is known.
const QString kNone = QStringLiteral("—");

// ---- the sheet ----

QString Shown(const ParamSheet& sheet, const SheetField& field, bool showPassword) {
    return Q(ShownValue(field, SheetFieldValue(sheet, field), showPassword));
}

// Finds a field by its row in StringGrid2, where row 0 holds the headings and settings start at 1.
// A row added to the grid needs its entry in kSheetFields too: without a match the first field is
// returned, and its value would stand beside the wrong caption.
const SheetField& SettingField(int row) {
    for (const SheetField& field : kSheetFields) {
        if (field.place == FieldPlace::Setting && field.row == row) {
            return field;
        }
    }
    return kSheetFields[0];  // every settings row has its field
}

// Here the field's row is the channel number, counted from 1, and the column is 1 or 2, as
// SheetViewOf asks for them.
const SheetField& ChannelField(int channel, int col) {
    for (const SheetField& field : kSheetFields) {
        if (field.place == FieldPlace::Channel && field.row == channel && field.col == col) {
            return field;
        }
    }
    return kSheetFields[0];
}

// Takes four boxes in a row from `firstBox`: 1 gives boxes 1 to 4 for transmit, 5 gives 5 to 8 for
// receive. The box number itself is the index into kToneCaptions and kToneLabels, so their entry 0
// is not read here, while the group's own boxes count from 0.
ToneGroup TonesOf(const ParamSheet& sheet, int firstBox) {
    ToneGroup group;
    group.title = Q(firstBox == 1 ? kTxToneGroup : kRxToneGroup);
    for (int i = 0; i < 4; ++i) {
        const int box = firstBox + i;
        const auto at = static_cast<std::size_t>(box);
        group.boxes[static_cast<std::size_t>(i)] = {Q(kToneCaptions[at]), Q(kToneLabels[at]),
                                                    sheet.Checked(box)};
    }
    return group;
}

// ---- the hash ----

HashView HashOf(const CardFacts& f) {
    HashView hash;
    // The caption below must be chosen by the same flag as the hash, since the two hashes of one
    // image are taken over different bytes and a reader can compare them only when told which one
    // this is.
    hash.hex = f.showPassword ? journal::ImageSha256(f.image) : journal::MaskedImageSha256(f.image);
    hash.caption = f.showPassword ? QStringLiteral("SHA-256 усього образу РПЗУ, з паролем")
                                  : QStringLiteral(
                                        "SHA-256 образу РПЗУ з прихованим паролем (пароль і "
                                        "контрольні суми, що від нього залежать, замінено)");
    // An image from a file has no journal line, so there is no recorded hash to hold it against
    // and no warning to give.
    if (!f.line || journal::ImageIntact(*f.line)) {
        return hash;
    }
    hash.trusted = false;
    // Two cases get here: the line has no recorded hash at all, or it has one that the image does
    // not match. The card says which, as only the second shows a disagreement.
    hash.warning = f.line->recordedSha256.isEmpty()
                       ? QStringLiteral(
                             "Рядок журналу не містить SHA-256 свого образу: ці "
                             "цифри нічим не підтверджені.")
                       : QStringLiteral(
                             "Образ у рядку журналу не відповідає записаному в "
                             "ньому SHA-256: ці цифри не підтверджують, що "
                             "містить станція.");
    if (f.showPassword && !f.line->recordedSha256.isEmpty()) {
        // With the password hidden the recorded hash, taken over the whole image, would
        // give it away.
        hash.details.push_back(
            {QStringLiteral("записано в журналі"), f.line->recordedSha256, Mark::Bad});
    }
    return hash;
}

// ---- the changes ----

ChangesView ChangesOf(const CardFacts& f) {
    // Leaves early with only a summary when there is nothing to compare. Otherwise it lists the
    // changed fields first and then the changed bytes, and the summary is filled only for a failed
    // hash check or for no change at all.
    ChangesView changes;
    changes.title = QStringLiteral("Зміни проти резервної копії, зчитаної перед програмуванням");
    changes.headings = {QStringLiteral("ПОЛЕ"), QStringLiteral("БУЛО"), QStringLiteral("СТАЛО")};
    const QString title = QStringLiteral("Зміни");
    if (!f.program) {
        changes.summary = {title, QStringLiteral("не застосовно: картку складено не за "
                                                 "програмуванням")};
        return changes;
    }
    // Both images are dereferenced further down, so a programming without a backup read, or with
    // either image absent, has to end here.
    if (!f.backupRead || !f.backupRead->image || !f.program->image) {
        changes.summary = {title, QStringLiteral("резервної копії перед програмуванням не "
                                                 "зчитано")};
        return changes;
    }
    changes.backup = {QStringLiteral("Резервна копія"), Printable(f.backupRead->backup)};
    // A failed check does not stop the comparison: the rows are still listed, under a summary that
    // marks them as unconfirmed. The text names one image only. When the programming's image is
    // intact the backup must be the one that failed; when both fail, the programming is named.
    if (!journal::ImageIntact(*f.backupRead) || !journal::ImageIntact(*f.program)) {
        changes.summary = {
            title,
            QStringLiteral("не підтверджено: образ %1 в журналі не відповідає "
                           "своєму SHA-256")
                .arg(journal::ImageIntact(*f.program) ? QStringLiteral("резервної копії")
                                                      : QStringLiteral("програмування")),
            Mark::Bad};
    }
    const RecordComparison diff =
        CompareRecords({*f.backupRead->image, std::nullopt}, {*f.program->image, std::nullopt});
    for (const FieldChange& c : diff.fields) {
        changes.rows.push_back({Q(SheetFieldTitle(*c.field)),
                                Q(ShownValue(*c.field, c.before, f.showPassword)),
                                Q(ShownValue(*c.field, c.after, f.showPassword))});
    }
    // Bytes are shown as two upper-case hex digits, padded with a zero: the value 10 becomes "0A".
    for (const ByteChange& c : diff.bytes) {
        changes.rows.push_back(
            {QStringLiteral("%1 (байт %2)").arg(Q(c.field->name)).arg(c.field->offset),
             QStringLiteral("%1").arg(c.before, 2, 16, QChar('0')).toUpper(),
             QStringLiteral("%1").arg(c.after, 2, 16, QChar('0')).toUpper()});
    }
    // The summary is tested as well, so that "no changes" cannot overwrite the warning set above
    // when two unconfirmed images happen to be equal.
    if (diff.Identical() && changes.summary.value.isEmpty()) {
        changes.summary = {title, QStringLiteral("змін немає: станція вже містила це")};
    }
    return changes;
}

// ---- the record ----

Line ExchangeLine(const journal::Entry& e) {
    // The numeric value of Exchange is the index into this list, so the names must stay in the
    // order of its values, and a new kind of exchange needs its name at the matching place.
    static const QStringList kNames = {QStringLiteral("програмування"),
                                       QStringLiteral("зчитування"),
                                       QStringLiteral("перевірка (зчитування після запису)")};
    const QString name = kNames[static_cast<qsizetype>(e.exchange)];
    // For a failed exchange the entry's own message is preferred, and the general text of its
    // outcome is used only when that message is empty.
    if (!e.Succeeded()) {
        const QString why = e.message.isEmpty() ? journal::OutcomeText(e.outcome) : e.message;
        return {QStringLiteral("Обмін"), name + QStringLiteral(": ") + Printable(why), Mark::Bad};
    }
    const std::string_view done =
        e.exchange == journal::Exchange::Program ? kMsgProgrammingDone : kMsgReadDone;
    return {QStringLiteral("Обмін"), name + QStringLiteral(": ") + Q(done)};
}

// Goes from the least known to the most: no programming, no read-back, a read-back that failed,
// then the result of the comparison. The last two steps rely on the earlier ones, since `f.verify`
// is dereferenced and its result is read only after a successful exchange.
Line VerifyLine(const CardFacts& f) {
    const QString title = QStringLiteral("Перевірка");
    if (!f.program) {
        return {title, QStringLiteral("не застосовно")};
    }
    if (!f.verify) {
        return {title, QStringLiteral("не виконувалася: станцію після запису не зчитано")};
    }
    const journal::Entry& v = *f.verify;
    if (!v.Succeeded()) {
        return {title,
                QStringLiteral("зчитування після запису не вдалося: ") +
                    Printable(v.message.isEmpty() ? journal::OutcomeText(v.outcome) : v.message),
                Mark::Bad};
    }
    // `matches` is optional, and only a definite true gives the good line. An unset value takes
    // the same way as false and is marked bad.
    if (v.matches && *v.matches) {
        return {title, QStringLiteral("станція містить записане (рядок журналу %1)").arg(v.id)};
    }
    return {
        title,
        QStringLiteral("станція містить інше: ") + Printable(v.differs.join(QStringLiteral(", "))),
        Mark::Bad};
}

// Builds "device (port), серійний номер serial" and leaves out the port or the serial number when
// empty. Without a device name the whole text is a dash, even if a port is known.
QString AdapterText(const journal::Context& c) {
    if (c.device.isEmpty()) {
        return kNone;
    }
    QString text = Printable(c.device);
    if (!c.port.isEmpty()) {
        text += QStringLiteral(" (%1)").arg(Printable(c.port));
    }
    if (!c.serial.isEmpty()) {
        text += QStringLiteral(", серійний номер ") + Printable(c.serial);
    }
    return text;
}

// The time as it was where the line was written, with that zone's offset from UTC.
QString TimeText(const QDateTime& time) {
    // The offset is in seconds. For -12600 the minutes are 210, which gives "UTC-03:30"; for 0
    // only "UTC" is written. The sign is taken from the offset and not from the hours, because at
    // -1800 the hours are 0 and would lose it.
    const int offset = time.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    QString zone = QStringLiteral("UTC");
    if (offset != 0) {
        zone += QStringLiteral("%1%2:%3")
                    .arg(offset < 0 ? '-' : '+')
                    .arg(minutes / 60, 2, 10, QChar('0'))
                    .arg(minutes % 60, 2, 10, QChar('0'));
    }
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" (") + zone +
           QLatin1Char(')');
}

QString OrNone(const QString& text) {
    return text.isEmpty() ? kNone : Printable(text);
}

// The order of the pushes is the order of the record's lines. A journal line supplies its own
// time, user, machine and program, those of the exchange; without one they come from `here` and
// `now`, those of the making of the card, and the time says so.
std::vector<Line> RecordOf(const CardFacts& f) {
    std::vector<Line> record;
    if (f.line) {
        const journal::Entry& e = *f.line;
        record.push_back(ExchangeLine(e));
        record.push_back(VerifyLine(f));
        record.push_back({QStringLiteral("Дата і час"), TimeText(e.time)});
        record.push_back({QStringLiteral("Користувач"), OrNone(e.context.user)});
        record.push_back({QStringLiteral("Комп’ютер"), OrNone(e.context.host)});
        record.push_back({QStringLiteral("Адаптер"), AdapterText(e.context)});
        // When program and version are both empty the joined text is a single space. Trimming
        // makes it empty, so that OrNone gives the dash.
        record.push_back(
            {QStringLiteral("Програма"),
             OrNone((e.context.program + QLatin1Char(' ') + e.context.version).trimmed())});
        record.push_back({QStringLiteral("Рядок журналу"), OrNone(e.id)});
        if (!e.file.isEmpty()) {
            record.push_back({QStringLiteral("Файл"), Printable(e.file)});
        }
    } else {
        record.push_back(VerifyLine(f));
        record.push_back({QStringLiteral("Дата і час"),
                          TimeText(f.now) + QStringLiteral(", коли складено картку")});
        record.push_back({QStringLiteral("Користувач"), OrNone(f.here.user)});
        record.push_back({QStringLiteral("Комп’ютер"), OrNone(f.here.host)});
        record.push_back({QStringLiteral("Адаптер"), kNone});
        record.push_back({QStringLiteral("Програма"),
                          OrNone((f.here.program + QLatin1Char(' ') + f.here.version).trimmed())});
        record.push_back({QStringLiteral("Рядок журналу"), QStringLiteral("— (не з журналу)")});
    }
    record.push_back({QStringLiteral("Джерело"), Printable(f.source)});
    return record;
}

}  // namespace

// Replaces the characters below 0x20, those from 0x7F to 0x9F, and the line and paragraph
// separators U+2028 and U+2029. Two digits are the least width, not the most: a tab becomes \x09,
// while U+2028 becomes \x2028.
QString Printable(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) {
            out += QStringLiteral("\\x") +
                   QStringLiteral("%1").arg(static_cast<unsigned>(u), 2, 16, QChar('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

// Captions and headings are read from the sheet's own grids, and values through the matching
// SheetField, which is where the password flag takes effect. The sheet must already hold its image
// and band, because ChosenBand decides which rows and which half of the view are filled.
SheetView SheetViewOf(const ParamSheet& sheet, bool showPassword) {
    SheetView view;
    const Band band = sheet.ChosenBand();
    view.band = {Q(kBandGroup), Q(band == Band::VHF ? kBandVhf : kBandHf)};
    view.settingsGroup = Q(kSettingsGroup);
    view.settingsHeadings = {Q(sheet.StringGrid2.Cells(0, 0)), Q(sheet.StringGrid2.Cells(1, 0))};
    // Starts at 1 because row 0 holds the headings. Rows that the band's layout leaves out are
    // skipped, so a position in `view.settings` is not a grid row.
    for (int row = 1; row < sheet.StringGrid2.RowCount(); ++row) {
        if (LayoutShowsSetting(band, row)) {
            view.settings.push_back({Q(sheet.StringGrid2.Cells(0, row)),
                                     Shown(sheet, SettingField(row), showPassword)});
        }
    }
    // Only VHF fills the range and the channels; otherwise the working frequencies are given as
    // one text and the channel list stays empty.
    if (band == Band::VHF) {
        view.rangeTitle = Q(kRangeTitle);
        view.rangeText = Q(kRangeText);
        view.channelHeadings = {Q(sheet.StringGrid1.Cells(0, 0)), Q(sheet.StringGrid1.Cells(1, 0)),
                                Q(sheet.StringGrid1.Cells(2, 0))};
        for (int channel = 1; channel <= kChannelCount; ++channel) {
            view.channels.push_back({Q(sheet.StringGrid1.Cells(0, channel)),
                                     Shown(sheet, ChannelField(channel, 1), showPassword),
                                     Shown(sheet, ChannelField(channel, 2), showPassword)});
        }
    } else {
        view.workingFrequencies = Q(kHfFrequencies);
    }
    view.transmit = TonesOf(sheet, 1);
    view.receive = TonesOf(sheet, 5);
    return view;
}

// An index past the end throws std::out_of_range from `at`. A line without an image does not fail
// here: it gives a value-initialized TParamImage, which is why the caller has to choose a line
// that holds one.
CardFacts FactsOfJournalLine(const std::vector<journal::Entry>& entries, std::size_t index) {
    CardFacts facts;
    const journal::Entry& line = entries.at(index);
    facts.image = line.image.value_or(TParamImage{});
    facts.label = line.label;
    facts.line = line;
    const journal::ProgrammingRun run = journal::RunOfLine(entries, index);
    // The run refers to its entries by pointer. Copying them lets the facts outlive the vector,
    // which FactsOfNewLines needs as its lines end with the call; a null pointer becomes an empty
    // optional.
    const auto copy = [](const journal::Entry* e) {
        return e != nullptr ? std::optional<journal::Entry>(*e) : std::nullopt;
    };
    facts.backupRead = copy(run.backupRead);
    facts.program = copy(run.program);
    facts.verify = copy(run.verify);
    return facts;
}

// Takes the lines by value because it writes a hash into them before the facts are copied.
std::optional<CardFacts> FactsOfNewLines(std::vector<journal::Entry> lines) {
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        journal::Entry& line = lines[i];
        if (!line.image) {
            continue;
        }
        // HashOf and ChangesOf later ask ImageIntact about these lines, so the recorded hash has
        // to be in place before FactsOfJournalLine copies them. It is set on each line with an
        // image, not just the chosen one, because the backup and the read-back are copied too.
        line.recordedSha256 = journal::ImageSha256(*line.image);  // as the journal writes it
        // A later line replaces the choice until a programming is chosen, and then the choice
        // stays. For a read, a programming and a read-back the programming wins; for reads alone,
        // the last one.
        if (!chosen || lines[*chosen].exchange != journal::Exchange::Program) {
            chosen = i;
        }
    }
    if (!chosen) {
        return std::nullopt;
    }
    return FactsOfJournalLine(lines, *chosen);
}

// Needed for a card from a journal line as well, since the footer names the program in `here`
// whatever the record is made from.
void MadeHereAndNow(CardFacts& facts) {
    facts.here = journal::CurrentContext();
    facts.now = QDateTime::currentDateTime();
}

// The label comes from the finished card, so it has already been through Printable, and a card
// without one is titled with the "без мітки" text.
CardDocument DocumentOfCard(const StationCard& card, const QString& program) {
    CardDocument document;
    document.title = card.title + QStringLiteral(" ") + card.label.value;
    document.creator = program;
    document.cards = {card};
    return document;
}

StationCard MakeStationCard(const CardFacts& facts) {
    StationCard card;
    card.title = QStringLiteral("КАРТКА РАДІОСТАНЦІЇ");
    card.continued = QStringLiteral("(продовження)");
    card.label = {QStringLiteral("Мітка"),
                  facts.label.isEmpty() ? QStringLiteral("— (без мітки)") : Printable(facts.label)};
    // The order matters: FormCreate sets up the sheet before the image is loaded into it, and the
    // band must be set before SheetViewOf, which asks the sheet and not the facts for it.
    ParamSheet sheet;
    sheet.FormCreate();
    LoadImage(sheet, facts.image);
    sheet.SetBand(facts.band);
    card.sheet = SheetViewOf(sheet, facts.showPassword);
    card.hash = HashOf(facts);
    card.changes = ChangesOf(facts);
    card.record = RecordOf(facts);
    // Both values go into one `arg` call, which replaces the markers in a single pass, so a "%2"
    // inside the program's name would stay as text.
    card.footer = QStringLiteral("Картку склав %1 %2").arg(facts.here.program, facts.here.version);
    return card;
}

}  // namespace de4::card
