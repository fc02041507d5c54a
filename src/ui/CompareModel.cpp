/*
 * Presents a RecordComparison as a flat, read-only table: differing fields first, then differing
 * bytes. SetRecords stores both records and compares them; data() turns a row number into an entry
 * of one list or the other and has FieldText or ByteText word it. The records are kept beside the
 * comparison because the byte rows read their values from the images. Whether the password is
 * shown is decided when a text is asked for, so switching it needs no new comparison.
 */
#include "ui/CompareModel.h"

#include <utility>

#include "sheet/SheetFields.h"

namespace de4 {
namespace {

QString Text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

}  // namespace

CompareModel::CompareModel(QString otherTitle, QObject* parent)
    : QAbstractTableModel(parent), otherTitle_(std::move(otherTitle)) {}

void CompareModel::SetRecords(const ComparedRecord& sheet, const ComparedRecord& other) {
    // The reset brackets the change of all three members, since the number and the meaning of the
    // rows may both change. Views lose their current index by it, and pointers obtained from
    // FieldAt no longer hold.
    beginResetModel();
    sheet_ = sheet;
    other_ = other;
    comparison_ = CompareRecords(sheet_, other_);
    endResetModel();
}

void CompareModel::SetShowPassword(bool show) {
    if (show == showPassword_) {
        return;
    }
    showPassword_ = show;
    // An empty table has no last row to name. Otherwise only the two value columns are announced,
    // because the titles do not depend on the password switch.
    if (rowCount() > 0) {
        emit dataChanged(index(0, kSheet), index(rowCount() - 1, kOther));
    }
}

const FieldChange* CompareModel::FieldAt(int row) const {
    // The sign is tested before the cast, which would turn -1 into a huge number. With three
    // fields and two bytes, rows 0 to 2 give a field and rows 3 and 4 give nullptr.
    if (row < 0 || static_cast<std::size_t>(row) >= comparison_.fields.size()) {
        return nullptr;
    }
    return &comparison_.fields[static_cast<std::size_t>(row)];
}

int CompareModel::RowOf(std::string_view key) const {
    for (std::size_t i = 0; i < comparison_.fields.size(); ++i) {
        if (comparison_.fields[i].field->key == key) {
            // Fields fill the table from row 0, so the position in the list is the row.
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CompareModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent gets 0 here and in columnCount.
    return parent.isValid()
               ? 0
               : static_cast<int>(comparison_.fields.size() + comparison_.bytes.size());
}

int CompareModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QString CompareModel::FieldText(const FieldChange& change, int column) const {
    switch (column) {
        case kField:
            return Text(SheetFieldTitle(*change.field)).simplified();
        case kSheet:
            return Text(ShownValue(*change.field, change.before, showPassword_));
        default:
            // `after` is the other side's value and `before` the sheet's, the direction in which
            // "На аркуш" would change the sheet.
            return Text(ShownValue(*change.field, change.after, showPassword_));
    }
}

QString CompareModel::ByteText(const ByteChange& change, int column) const {
    // The change names only the place; the two values are looked up at this offset in the stored
    // images.
    const std::size_t offset = change.field->offset;
    switch (column) {
        case kField:
            return tr("байт %1 (%2)").arg(offset).arg(Text(std::string(change.field->name)));
        case kSheet:
            return Text(ShownByteText(sheet_.image, offset, showPassword_));
        default:
            return Text(ShownByteText(other_.image, offset, showPassword_));
    }
}

QVariant CompareModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (row < comparison_.fields.size()) {
        return FieldText(comparison_.fields[row], index.column());
    }
    // Rows past the fields count on into the bytes: with three fields, row 4 is byte entry 1. The
    // test of rowCount() above keeps this index in range.
    return ByteText(comparison_.bytes[row - comparison_.fields.size()], index.column());
}

QVariant CompareModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        // Row headers and other roles, such as alignment, keep Qt's defaults.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (section) {
        case kField:
            return tr("Поле");
        case kSheet:
            return tr("Аркуш");
        default:
            return otherTitle_;
    }
}

}  // namespace de4
