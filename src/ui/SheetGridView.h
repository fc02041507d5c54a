// The string grids of the main window: a table view over one grid of the parameter sheet.
//
// What the sheet's cell rules need of the grid, and where it is done:
// - the edit mask is asked for each time an in-place editor opens (CellEditDelegate);
// - the cell takes the editor's text, in the mask's form, at every keystroke, and only
//   then: opening and closing an editor without typing leaves the cell as it was;
// - a program write into the cell under an open editor shows in that editor at once;
// - the select-cell call runs before every move of the current cell, whatever moves it
//   (keys, mouse, code): SelectCellModel catches QItemSelectionModel::setCurrentIndex.
// Besides: row 0 and column 0 are headings, never current; rows and columns keep their
// sizes; Tab leaves the grid for the next control, also from an open editor.
// Keys: Enter or F2 opens the editor on the current cell, a digit opens it with that digit;
// in the editor Escape puts the cell back as it was when the editor opened. Without an
// editor, Delete empties the current cell and Backspace opens the editor on an empty text,
// both as the user would by typing (the mask is asked for, the cell takes the mask's form).
// Looks: the grid with the keyboard draws its current cell in the selection colour; the
// other grid draws no selection colour, only a frame around its current cell. A value the
// range checks would wipe is drawn in red, the allowed values in its tooltip.
#pragma once

#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ParamSheet.h"
#include "ui/SheetGridModel.h"

namespace de4 {

// The Qt input mask for a cell mask of the sheet. In the sheet's masks each '9' is one
// optional decimal digit, which is Qt's '0' (Qt's '9' is a required digit). Empty
// positions show, and reach the cell, as blanks. The empty mask means none.
QString QtInputMask(std::string_view cellMask);

class SheetGridView;

// Calls the view's select-cell handler before the current index changes.
class SelectCellModel : public QItemSelectionModel {
    Q_OBJECT

  public:
    SelectCellModel(QAbstractItemModel* model, SheetGridView* view);

    void setCurrentIndex(const QModelIndex& index,
                         QItemSelectionModel::SelectionFlags command) override;

  private:
    SheetGridView* view_;
};

// Draws the headings, and gives the grid its masked in-place editor.
class CellEditDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    explicit CellEditDelegate(SheetGridView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    SheetGridView* view_;
};

class SheetGridView : public QTableView {
    Q_OBJECT

  public:
    explicit SheetGridView(QWidget* parent = nullptr);

    // Shows `grid`, which must outlive the view. The current cell starts at (1, 1), set
    // without a select-cell call, as a freshly built grid has it.
    void SetGrid(TStringGrid& grid);
    SheetGridModel* GridModel() const { return model_; }

    // Default column width (grid line included) and row height (grid line not included:
    // a row of height 28 takes 29 pixels with the line under it), in the design's pixels.
    void SetDefaultSizes(int colWidth, int rowHeight);
    // A height of 0 takes the row out of sight (and out of the keyboard's way).
    void SetRowHeight(int row, int height);
    // As designed, whatever the zoom.
    int RowHeight(int row) const;

    // Columns and rows at `percent` of their designed sizes; the grid lines stay one pixel.
    void SetZoom(int percent);

    // The grid, or its open editor, has the keyboard.
    bool HasKeyboard() const;

    // An in-place editor is open.
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // The grid's two events, named as the window's handlers see them. GetEditMask hands
    // back the sheet's mask text ("99": two optional digits), SelectCell may clear
    // canSelect to keep the current cell where it is.
    std::function<void(int aCol, int aRow, std::string& mask)> onGetEditMask;
    std::function<void(int col, int row, bool& canSelect)> onSelectCell;
    // What the range checks would make of Cells[col,row] as it stands: empty when they
    // keep it, otherwise the allowed values (the cell's tooltip).
    std::function<QString(int col, int row)> onCheckHint;
    QString CheckHint(const QModelIndex& index) const;

    // Tells the view that the core wrote Cells[col,row].
    void CellChanged(int col, int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void updateGeometries() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    friend class SelectCellModel;
    friend class CellEditDelegate;
    bool BeforeMove(const QModelIndex& target);
    // Delete and Backspace on a cell without an editor.
    void EmptyCurrentCell(bool keepEditing);

    void ApplySizes();

    SheetGridModel* model_ = nullptr;
    int zoom_ = 100;
    int colWidth_ = 0;  // designed, 0 until SetDefaultSizes
    int rowHeight_ = 0;
    std::vector<int> rowHeights_;  // designed, per row; 0 for a hidden one
};

}  // namespace de4
