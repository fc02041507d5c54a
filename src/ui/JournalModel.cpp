/*
 * Turns journal entries into rows of ready-made text, and serves and filters those rows for the
 * table. JournalRowMaker::Row does the formatting once, so data() mostly hands back stored
 * strings, while JournalRow::Line goes the other way with the few fields that opening a line
 * needs. Rows enter the model at its end through Append. The filter reads them by source row
 * number through RowAt, not through data().
 */
#include "ui/JournalModel.h"

namespace de4 {

// Carries over just the id, label, backup, image and hash; the time, user and outcome stay as a
// default Entry has them.
journal::Entry JournalRow::Line() const {
    journal::Entry line;
    line.id = id;
    line.label = label;
    line.backup = backup;
    line.image = image;
    if (recordedSha256) {
        line.recordedSha256 = QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(recordedSha256->data()), 32).toHex());
    }
    return line;
}

// Returns the copy held in texts_, whose buffer QString shares with each row it is assigned to.
// The reference points into the hash and may dangle after the next insertion, so copy it at once.
const QString& JournalRowMaker::Shared(const QString& text) {
    auto it = texts_.find(text);
    if (it == texts_.end()) {
        it = texts_.insert(text, text);
    }
    return *it;
}

JournalRow JournalRowMaker::Row(const journal::Entry& e) {
    JournalRow row;
    // Fixed width with the year first, which the date filter needs for its match from the start of
    // the text.
    row.time = e.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    row.user = Shared(e.context.user);
    row.label = Shared(e.label);
    row.exchange = Shared(ExchangeWords(e));
    row.outcome = Shared(OutcomeWords(e));
    row.file = e.backup.isEmpty() ? Shared(e.file) : e.backup;
    row.device = Shared(e.context.device);
    row.serial = Shared(e.context.serial);
    row.id = e.id;
    row.backup = e.backup;
    row.image = e.image;
    // Kept as its 32 bytes. One that is no SHA-256 in hexadecimal matches no image, and is
    // kept as none, which matches none either.
    const QByteArray hash = QByteArray::fromHex(e.recordedSha256.toLatin1());
    // fromHex skips characters that are no hex digits, so the size alone proves little: 64 digits
    // with a space among them still decode to 32 bytes. Encoding back and comparing catches that,
    // in either case of letters.
    if (hash.size() == 32 && hash.toHex() == e.recordedSha256.toLower().toLatin1()) {
        std::array<std::uint8_t, 32> bytes{};
        std::copy(hash.begin(), hash.end(), bytes.begin());
        row.recordedSha256 = bytes;
    }
    return row;
}

QString ExchangeWords(const journal::Entry& e) {
    switch (e.exchange) {
        case journal::Exchange::Program:
            return JournalModel::tr("програмування");
        case journal::Exchange::Read:
            return e.backup.isEmpty() ? JournalModel::tr("зчитування")
                                      : JournalModel::tr("зчитування (резервна копія)");
        case journal::Exchange::Verify:
            return JournalModel::tr("перевірка");
    }
    return {};
}

QString OutcomeWords(const journal::Entry& e) {
    if (!e.Succeeded()) {
        return e.message.isEmpty() ? journal::OutcomeText(e.outcome) : e.message;
    }
    // An unset `matches` falls through to the plain success below. When it is false, the differing
    // items are listed, joined by commas.
    if (e.matches) {
        return *e.matches ? JournalModel::tr("так, збігається")
                          : JournalModel::tr("не збігається: %1")
                                .arg(e.differs.join(QStringLiteral(", ")));
    }
    return JournalModel::tr("так");
}

// A valid parent is a cell, and cells of a table have no children.
int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

namespace {

QString AdapterText(const JournalRow& row) {
    if (row.serial.isEmpty()) {
        return row.device;
    }
    return row.device.isEmpty() ? row.serial
                                : QStringLiteral("%1 (%2)").arg(row.serial, row.device);
}

}  // namespace

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const JournalRow& row = RowAt(index.row());
    switch (index.column()) {
        case Time:
            return row.time;
        case User:
            return row.user;
        case Label:
            return row.label;
        case Exchange:
            return row.exchange;
        case Outcome:
            return row.outcome;
        case File:
            return row.file;
        case Adapter:
            return AdapterText(row);
        default:
            return {};
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The base class numbers the rows from 1.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case Time:
            return tr("Час");
        case User:
            return tr("Користувач");
        case Label:
            return tr("Позначка");
        case Exchange:
            return tr("Обмін");
        case Outcome:
            return tr("Результат");
        case File:
            return tr("Файл");
        case Adapter:
            return tr("Адаптер");
        default:
            return {};
    }
}

void JournalModel::Append(std::vector<JournalRow>&& rows) {
    // An empty batch would announce a last row before the first, which beginInsertRows does not
    // allow.
    if (rows.empty()) {
        return;
    }
    const int first = static_cast<int>(rows_.size());
    // Both ends are inclusive: with 100 rows held, a batch of 50 is announced as 100 to 149.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    endInsertRows();
}

void JournalFilter::Changed(QString& field, const QString& text) {
    const QString trimmed = text.trimmed();
    // A space typed at either end changes nothing, so the rows are not filtered again.
    if (trimmed == field) {
        return;
    }
    field = trimmed;
    invalidateRowsFilter();
}

void JournalFilter::SetLabel(const QString& text) {
    Changed(label_, text);
}

void JournalFilter::SetDevice(const QString& text) {
    Changed(device_, text);
}

void JournalFilter::SetDate(const QString& text) {
    Changed(date_, text);
}

bool JournalFilter::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
    const auto* journal = static_cast<const JournalModel*>(sourceModel());
    const JournalRow& row = journal->RowAt(sourceRow);
    // The date is a plain prefix: "2026-1" lets October to December through.
    return (label_.isEmpty() || row.label.contains(label_, Qt::CaseInsensitive)) &&
           (device_.isEmpty() || row.device.contains(device_, Qt::CaseInsensitive) ||
            row.serial.contains(device_, Qt::CaseInsensitive)) &&
           (date_.isEmpty() || row.time.startsWith(date_));
}

}  // namespace de4
