/*
 * Presents one core grid to Qt's views and to screen readers, fetching the text from the grid at
 * each request. An edit passes through setData into the grid, and the news of it comes back
 * through CellChanged, which tells the views to read the cell again; a write by the program
 * returns the same way. The hint function set from outside decides the tooltip, the red text and
 * the spoken warning together. The grid is addressed column first and Qt's indexes row first, so
 * the two are swapped at each crossing.
 */
#include "ui/SheetGridModel.h"

#include <QColor>

#include "ui/SheetTitles.h"

namespace de4 {

SheetGridModel::SheetGridModel(TStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int SheetGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent asks for the children of a cell, and a table's cells have none.
    return parent.isValid() ? 0 : grid_.RowCount();
}

int SheetGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant SheetGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
            if (index.row() == 0 || index.column() == 0) {  // a title: in the window's language
                return ShownTitle(grid_.Cells(index.column(), index.row()));
            }
            return QString::fromStdString(grid_.Cells(index.column(), index.row()));
        case Qt::EditRole:
            // The text exactly as the grid holds it, blanks included and titles untranslated,
            // because editors start from it and compare against it.
            return QString::fromStdString(grid_.Cells(index.column(), index.row()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        // Colour and tooltip share one question to the checks, so they cannot disagree. Without a
        // hint the empty variant leaves the view its usual colour and no tooltip.
        case Qt::ForegroundRole:
        case Qt::ToolTipRole: {
            const QString hint = checkHint ? checkHint(index) : QString();
            if (hint.isEmpty()) {
                return {};
            }
            return role == Qt::ToolTipRole ? QVariant(hint) : QVariant(QColor(Qt::red));
        }
        case Qt::AccessibleTextRole:
            return SpokenName(index);
        case Qt::AccessibleDescriptionRole:
            return SpokenDescription(index);
        default:
            return {};
    }
}

// Titles may carry blanks for their place on the sheet: " КАНАЛ 4" is announced as "КАНАЛ 4".
QString SheetGridModel::RowTitle(int row) const {
    return QString::fromStdString(grid_.Cells(0, row)).simplified();
}

QString SheetGridModel::ColumnTitle(int col) const {
    const QString title = QString::fromStdString(grid_.Cells(col, 0)).simplified();
    if (!cornerNamesColumns_) {
        return title;
    }
    // With "ЧАСТОТА" in the corner and "ПРИЙОМУ" over the column, this gives "ЧАСТОТА ПРИЙОМУ".
    return QString::fromStdString(grid_.Cells(0, 0)).simplified() + QLatin1Char(' ') + title;
}

// A cell as a screen reader says it: its row's title, its column's title, its value.
QString SheetGridModel::SpokenName(const QModelIndex& index) const {
    const QString value = QString::fromStdString(grid_.Cells(index.column(), index.row()));
    if (IsFixed(index)) {
        return value.simplified();
    }
    // An emptied cell may hold blanks rather than no text, so it is trimmed before the test and
    // said to be empty; "5 " is read as "5".
    const QString said = value.trimmed().isEmpty() ? tr("порожньо") : value.trimmed();
    return tr("%1, %2: %3").arg(RowTitle(index.row()), ColumnTitle(index.column()), said);
}

// A value the range checks would wipe says so, with the values they allow (the tooltip's
// words); any other cell, how it is edited.
QString SheetGridModel::SpokenDescription(const QModelIndex& index) const {
    if (IsFixed(index)) {
        // The corner lies in both row 0 and column 0; the row is tested first, so it is described
        // as a column's heading.
        return index.row() == 0 ? tr("Заголовок стовпця") : tr("Заголовок рядка");
    }
    const QString hint = checkHint ? checkHint(index) : QString();
    if (!hint.isEmpty()) {
        return hint;
    }
    return tr("Enter або F2 відкриває редагування, Delete стирає значення");
}

bool SheetGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Validity is tested before IsFixed, which looks only at the row and column numbers. Headings
    // are refused here as well as in flags(), since code can call setData directly.
    if (!index.isValid() || role != Qt::EditRole || IsFixed(index)) {
        return false;
    }
    // The sheet reports the write back through CellChanged; no signal here, or the views
    // would hear of it twice.
    grid_.SetCells(index.column(), index.row(), value.toString().toStdString());
    return true;
}

Qt::ItemFlags SheetGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || IsFixed(index)) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void SheetGridModel::CellChanged(int col, int row) {
    const QModelIndex cell = index(row, col);
    // index() gives an invalid index for a place outside the grid, so such a report is dropped.
    if (cell.isValid()) {
        emit dataChanged(
            cell, cell,
            {Qt::DisplayRole, Qt::EditRole, Qt::AccessibleTextRole, Qt::AccessibleDescriptionRole});
    }
}

}  // namespace de4
