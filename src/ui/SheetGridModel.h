// A Qt table model over one grid of the parameter sheet.
//
// The model keeps no text of its own: every read and write goes to the core grid. Row 0
// and column 0 are the grid's fixed headings; they can be neither selected, made current
// nor edited, so their flags are empty (the delegate still draws them as headings).
// For screen readers a cell is named by its row's title, its column's title and its value,
// and a value the range checks would wipe is described as such.
#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "sheet/ParamSheet.h"

namespace de4 {

class SheetGridModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    // `grid` must outlive the model.
    explicit SheetGridModel(TStringGrid& grid, QObject* parent = nullptr);

    TStringGrid& Grid() const { return grid_; }

    static bool IsFixed(const QModelIndex& index) {
        return index.row() == 0 || index.column() == 0;
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The titles a cell is announced with: its row's (column 0) and its column's (row 0),
    // the latter after the corner's title where the corner names the columns
    // ("ЧАСТОТА" over "ПРИЙОМУ" and "ПЕРЕДАЧІ").
    QString RowTitle(int row) const;
    QString ColumnTitle(int col) const;
    void SetCornerNamesColumns(bool names) { cornerNamesColumns_ = names; }

    // The core wrote Cells[col,row]: tell the views (and an open editor) at once.
    void CellChanged(int col, int row);

    // Empty for a cell the range checks keep; otherwise the allowed values, shown as the
    // cell's tooltip, and the cell's text is red.
    std::function<QString(const QModelIndex&)> checkHint;

  private:
    QString SpokenName(const QModelIndex& index) const;
    QString SpokenDescription(const QModelIndex& index) const;

    TStringGrid& grid_;
    bool cornerNamesColumns_ = false;
};

}  // namespace de4
