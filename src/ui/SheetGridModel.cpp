/*
 * Answers a table view's requests by asking the grid afresh each time, turning Qt's (row, column)
 * order into the grid's (column, row). An edit enters through setData and goes straight to the
 * grid. The views learn of a change only when CellChanged is called and raises dataChanged.
 */
#include "ui/SheetGridModel.h"

#include <QColor>

namespace de4 {

SheetGridModel::SheetGridModel(TStringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int SheetGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and a table's cells have no children.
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
        case Qt::EditRole:
            return QString::fromStdString(grid_.Cells(index.column(), index.row()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole:
        case Qt::ToolTipRole: {
            // One hint decides both roles, so a cell is red exactly when it has a tooltip. With no
            // callback set, every cell counts as kept.
            const QString hint = checkHint ? checkHint(index) : QString();
            if (hint.isEmpty()) {
                return {};
            }
            return role == Qt::ToolTipRole ? QVariant(hint) : QVariant(QColor(Qt::red));
        }
        default:
            return {};
    }
}

bool SheetGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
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
    // index() returns an invalid index for a position outside the grid, so such a call raises no
    // signal.
    const QModelIndex cell = index(row, col);
    if (cell.isValid()) {
        emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
    }
}

}  // namespace de4
